#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/AtomicFile.h"
#include "core/FileError.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::path(::testing::TempDir()) / ("kx-atomic-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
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
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesInOneRenameAndKeepsThePermissions)
{
    const fs::path target = dir_ / "data.dta";
    WriteFileAtomically(target.string(), "old\r\n");
    ::chmod(target.c_str(), 0640);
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
    AtomicFileWriter::FailWritesAfterForTesting(70000);
    {
        AtomicFileWriter w(target.string());
        EXPECT_THROW(
            {
                for (int i = 0; i < 100; ++i) w.Write(std::string(1000, 'y'));
                w.Commit();
            },
            std::runtime_error);
    }
    EXPECT_EQ(Read(target), "previous contents");
    EXPECT_EQ(Entries(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFileTest, UncreatableTargetsThrowFileError)
{
    fs::create_directories(dir_ / "folder.dta");
    std::ofstream(dir_ / "plain") << "x";
    for (const fs::path& p : {dir_ / "folder.dta", dir_ / "plain" / "inside.dta", dir_ / "missing" / "a.dta"}) {
        try {
            AtomicFileWriter w(p.string());
            ADD_FAILURE() << p << " was created";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kx
