/*
 * Checks the atomic file writer in a temporary folder that each test process owns. A save must
 * replace the target in full or not at all, keep its permission bits, follow links to the file
 * they name, and leave no temporary file. Failures must come as FileError naming the path. A fault
 * hook on the writer class makes writes fail partway. When the tests run as root, the permission
 * test runs its save in a child process as the unprivileged user.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/AtomicFile.h"
#include "core/FileError.h"
#include "core/testing/Unprivileged.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the folders of test runs that share TempDir apart.
        dir_ = fs::path(::testing::TempDir()) / ("kx-atomic-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The write limit is set on the class, not on one writer, so it is reset after every test,
        // including one that stopped at a failed assertion.
        AtomicFileWriter::FailWritesAfterForTesting(-1);
        fs::remove_all(dir_);
    }
    std::string Read(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts the entries in dir_, to show that no temporary file was left beside the target.
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesInOneRenameAndKeepsThePermissions)
{
    const fs::path target = dir_ / "data.dta";
    WriteFileAtomically(target.string(), "old\r\n");
    ::chmod(target.c_str(), 0640);
    // The second save is much larger than the first, yet it must keep the 0640 mode set on the
    // file it replaces.
    WriteFileAtomically(target.string(), std::string(200000, 'x'));
    EXPECT_EQ(Read(target), std::string(200000, 'x'));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesThePreviousFile)
{
    const fs::path target = dir_ / "data.dta";
    WriteFileAtomically(target.string(), "previous contents");
    // The loop below writes 100 blocks of 1000 bytes, more than the 70000 given here, so the error
    // comes before Commit.
    AtomicFileWriter::FailWritesAfterForTesting(70000);
    {
        // The writer lives in its own block, so it is destroyed before the checks below, which see
        // only what its destruction left behind.
        AtomicFileWriter w(target.string());
        try {
            for (int i = 0; i < 100; ++i) w.Write(std::string(1000, 'y'));
            w.Commit();
            ADD_FAILURE() << "the write did not fail";
        } catch (const FileError& e) {
            // The message says which save failed.
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write file \"" + target.string() + "\": " + std::strerror(ENOSPC));
        }
    }
    EXPECT_EQ(Read(target), "previous contents");
    EXPECT_EQ(Entries(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFileTest, ASaveThroughLinksReplacesTheFileTheyPointToAndKeepsTheLinks)
{
    // data.dta -> links/hop.dta -> ../real/data.dta: each relative link is read from its own folder.
    fs::create_directories(dir_ / "real");
    fs::create_directories(dir_ / "links");
    const fs::path real = dir_ / "real" / "data.dta";
    WriteFileAtomically(real.string(), "old\r\n");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("../real/data.dta", dir_ / "links" / "hop.dta");
    const fs::path link = dir_ / "data.dta";
    fs::create_symlink("links/hop.dta", link);

    WriteFileAtomically(link.string(), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "hop.dta"));
    EXPECT_EQ(Read(real), "new\r\n");
    struct stat st {};
    // lstat, not stat: the saved file must itself be a regular file and not a link.
    ASSERT_EQ(::lstat(real.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), {}), 1);  // no temporary file left
    // real, links and data.dta: the chain of links stays in place and is not replaced by a regular
    // file.
    EXPECT_EQ(Entries(), 3u);

    // A link that leads round in a circle names the link in its error.
    fs::create_symlink("loop.dta", dir_ / "loop.dta");
    try {
        WriteFileAtomically((dir_ / "loop.dta").string(), "x");
        ADD_FAILURE() << "a loop of links was saved";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (dir_ / "loop.dta").string() + "\": " +
                                             std::strerror(ELOOP));
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop.dta"));
}

TEST_F(AtomicFileTest, UncreatableTargetsThrowFileError)
{
    fs::create_directories(dir_ / "folder.dta");
    std::ofstream(dir_ / "plain") << "x";
    // A folder where a file is wanted, a path under a plain file, and a path in a missing folder.
    // Each must already fail in the constructor, with the path in the message.
    for (const fs::path& p : {dir_ / "folder.dta", dir_ / "plain" / "inside.dta", dir_ / "missing" / "a.dta"}) {
        try {
            AtomicFileWriter w(p.string());
            ADD_FAILURE() << p << " was created";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    // The save must fail as a write in place would, although the folder allows the rename. Root may write
    // every file: as root the save runs in a child process that has become an unprivileged user, in a folder
    // of that user's own.
    const fs::path folder = dir_ / "own";
    fs::create_directories(folder);
    const fs::path target = folder / "data.dta";
    WriteFileAtomically(target.string(), "kept\r\n");
    // Lets the unprivileged user pass through dir_ to reach the folder it is handed below.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_TRUE(testing::HandToUnprivileged(folder));

    enum : int { Refused = 0, Replaced = 1, OtherError = 2 };
    const int result = testing::RunAsUnprivilegedChild([&]() -> int {
        // The folder must be the user's to write in, or the refusal would prove nothing.
        const std::string probe = (folder / "probe").string();
        // O_EXCL creates a new file, so success proves the user may create files here and a rename
        // would be allowed.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return testing::CannotRunAsUser;
        ::close(fd);
        ::unlink(probe.c_str());
        try {
            WriteFileAtomically(target.string(), "new contents\r\n");
        } catch (const FileError& e) {
            // Only a FileError naming the target counts as a refusal; any other error is told
            // apart so the test can fail on it.
            return std::string(e.what()).starts_with("Cannot create file \"" + target.string() + "\"") ? Refused
                                                                                                     : OtherError;
        } catch (...) {
            return OtherError;
        }
        return Replaced;
    });
    // The child could not become the user, or could not create files in the folder.
    if (result == testing::CannotRunAsUser)
        GTEST_SKIP() << "cannot save as an unprivileged user (uid " << testing::UnprivilegedUser << ") in "
                     << folder;
    EXPECT_EQ(result, Refused);
    EXPECT_EQ(Read(target), "kept\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // Only data.dta remains: the probe was removed and no temporary file is left.
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})), 1u);
}

}  // namespace
}  // namespace kx
