#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileError.h"
#include "core/IniFile.h"
#include "core/NumberText.h"
#include "core/testing/Unprivileged.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::path(::testing::TempDir()) / ("kx-ini-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "kurvex.ini").string();
    }
    void TearDown() override
    {
        SetDecimalSeparator('.');
        fs::remove_all(dir_);
    }
    std::string Read() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

    fs::path dir_;
    std::string path_;
};

TEST_F(IniFileTest, ValuesRoundTripThroughTheFile)
{
    {
        TqvrIniFile ini(path_);
        ini.WriteString("All Instances", "Analysis Type", "a b, c = d");
        ini.WriteInteger("All Instances", "Min", INT32_MIN);
        ini.WriteInteger("1", "Max", INT32_MAX);
        ini.WriteBool("1", "On", true);
        ini.WriteBool("1", "Off", false);
        IniWriteFloat(ini, "1", "Real", 1.0L / 3);
        IniWriteFloat(ini, "1", "Tiny", 3.3e-4932L);
        ini.UpdateFile();
    }
    EXPECT_EQ(Read(), "[All Instances]\nAnalysis Type=a b, c = d\nMin=-2147483648\n\n"
                      "[1]\nMax=2147483647\nOn=1\nOff=0\nReal=0.33333333333333333\nTiny=3.3E-4932\n");
    const TqvrIniFile ini(path_);
    EXPECT_EQ(ini.ReadString("all instances", "ANALYSIS TYPE", "x"), "a b, c = d");
    EXPECT_EQ(ini.ReadInteger("ALL INSTANCES", "min", 0), INT32_MIN);
    EXPECT_EQ(ini.ReadInteger("1", "max", 0), INT32_MAX);
    EXPECT_TRUE(ini.ReadBool("1", "ON", false));
    EXPECT_FALSE(ini.ReadBool("1", "off", true));
    EXPECT_EQ(IniReadFloat(ini, "1", "Real", 0), Str2Float("0.33333333333333333"));
    EXPECT_EQ(IniReadFloat(ini, "1", "Tiny", 0), 3.3e-4932L);
    EXPECT_EQ(ini.ReadString("1", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("2", "Max", "dflt"), "dflt");
}

// Unusable texts read as the value the caller holds.
TEST_F(IniFileTest, MalformedValuesGiveTheDefault)
{
    Write("[S]\nInt=12a\nHex=0x10\nBig=2147483648\nPlusMinus=+-3\nEmpty=\nPlus=+7\nNeg= -7 \n"
          "Bool=yes\nBool2=True\nReal=2.5x\nRealEmpty=\nRealComma=1,5\n");
    const TqvrIniFile ini(path_);
    for (const char* key : {"Int", "Hex", "Big", "PlusMinus", "Empty", "Bool"})
        EXPECT_EQ(ini.ReadInteger("S", key, 42), 42) << key;
    EXPECT_EQ(ini.ReadInteger("S", "Plus", 42), 7);
    EXPECT_EQ(ini.ReadInteger("S", "Neg", 42), -7);
    EXPECT_TRUE(ini.ReadBool("S", "Bool", true));
    EXPECT_FALSE(ini.ReadBool("S", "Bool2", false));
    EXPECT_EQ(IniReadFloat(ini, "S", "Real", 4.25L), 4.25L);
    EXPECT_EQ(IniReadFloat(ini, "S", "RealEmpty", 4.25L), 4.25L);
    EXPECT_EQ(IniReadFloat(ini, "S", "RealComma", 4.25L), 4.25L);
}

TEST_F(IniFileTest, RealsUseThePointWhateverTheDecimalSeparator)
{
    SetDecimalSeparator(',');
    TqvrIniFile ini(path_);
    IniWriteFloat(ini, "S", "R", 1.5L);
    EXPECT_EQ(ini.ReadString("S", "R", ""), "1.5");
    EXPECT_EQ(IniReadFloat(ini, "S", "R", 0), 1.5L);
}

// Comments, lines without '=', keys before the first section and the byte-order mark survive a rewrite;
// CR LF and Windows-1252 lines are read; blank lines are dropped and one separates the sections.
TEST_F(IniFileTest, RewriteKeepsWhatItDoesNotUnderstand)
{
    Write("\xEF\xBB\xBF; top comment\r\norphan=1\r\n[A]\r\n  key = v 1  \r\n; note\r\nno equals sign\r\n\r\n\r\n"
          "[B]\r\nname=Stra\xDF"
          "e\r\n[a]\r\nlate=2\r\n");
    TqvrIniFile ini(path_);
    EXPECT_EQ(ini.ReadString("A", "KEY", ""), "v 1");
    EXPECT_EQ(ini.ReadString("b", "name", ""), "Stra\xC3\x9F" "e");
    EXPECT_EQ(ini.ReadString("A", "late", ""), "2");  // a repeated header continues its section
    EXPECT_EQ(ini.ReadString("A", "; note", "none"), "none");
    ini.WriteString("A", "added", "3");
    ini.WriteString("C", "new", "4");
    ini.WriteString("b", "NAME", "x");
    ini.UpdateFile();
    EXPECT_EQ(Read(), "\xEF\xBB\xBF; top comment\norphan=1\n\n[A]\nkey=v 1\n; note\nno equals sign\nlate=2\nadded=3\n\n"
                      "[B]\nname=x\n\n[C]\nnew=4\n");
}

// A file name may hold a line break: written as it stands it cut its line, and the rest read back as a
// section and a key of their own.
TEST_F(IniFileTest, ALineBreakInANameOrValueIsWrittenAsASpace)
{
    {
        TqvrIniFile ini(path_);
        ini.WriteString("1-a\nb", "MRU1", "/data/x\n[All Instances]\r\nInstanceCount=99");
        EXPECT_EQ(ini.ReadString("1-a\nb", "MRU1", ""), "/data/x [All Instances]\r InstanceCount=99");
        ini.UpdateFile();
    }
    // A CR inside a line is text of the line, read back as it was written.
    EXPECT_EQ(Read(), "[1-a b]\nMRU1=/data/x [All Instances]\r InstanceCount=99\n");
    const TqvrIniFile ini(path_);
    EXPECT_EQ(ini.ReadString("1-a\nb", "MRU1", ""), "/data/x [All Instances]\r InstanceCount=99");
    EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"1-a b"});
}

// U+FEFF after blanks or a blank line is the text of an ignored line, not a byte-order mark. Written at
// the start of a file it turned into one, and the next read took "[General]" for a section.
TEST_F(IniFileTest, ReadSaveReadIsAFixedPointWithUFeffAfterBlanks)
{
    const auto fixture = [](const std::string& name) {
        std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/settings/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    struct Case {
        std::string bytes;
        std::string saved;
        bool general;  // [General] is a section
    };
    const std::vector<Case> cases = {
        {fixture("indented_bom.ini"), "\t\xEF\xBB\xBF[General]\nKey=1\n", false},
        {fixture("indented_bom_min.ini"), "\t\xEF\xBB\xBF\n", false},
        {"\r\n\xEF\xBB\xBF[General]\r\nKey=1\r\n", "\t\xEF\xBB\xBF[General]\nKey=1\n", false},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[General]\nKey=1\n", "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nKey=1\n", false},
        {"\xEF\xBB\xBF[General]\nKey=1\n", "\xEF\xBB\xBF[General]\nKey=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        Write(c.bytes);
        for (int pass = 1; pass <= 2; ++pass) {
            TqvrIniFile ini(path_);
            EXPECT_EQ(ini.SectionExists("General"), c.general) << "read " << pass;
            ini.UpdateFile();
            EXPECT_EQ(Read(), c.saved) << "save " << pass;
        }
    }
}

TEST_F(IniFileTest, SectionExistsOnlyWithAKey)
{
    Write("[105]\n; only a comment\n[106]\nk=\n");
    TqvrIniFile ini(path_);
    EXPECT_FALSE(ini.SectionExists("105"));
    EXPECT_TRUE(ini.SectionExists("106"));
    EXPECT_FALSE(ini.SectionExists("107"));
    ini.WriteInteger("105", "k", 1);
    EXPECT_TRUE(ini.SectionExists("105"));
}

TEST_F(IniFileTest, EraseThenWriteLeavesNoEarlierKey)
{
    Write("[1]\nold=1\nkeep=2\n[2]\nother=3\n");
    std::unique_ptr<TqvrIniFile> ini;
    IniEraseSection(ini, path_, "1");
    ASSERT_TRUE(ini);
    EXPECT_FALSE(ini->SectionExists("1"));
    ini->WriteInteger("1", "keep", 5);
    EXPECT_EQ(ini->ReadInteger("1", "old", -1), -1);
    ini->UpdateFile();
    EXPECT_EQ(Read(), "[2]\nother=3\n\n[1]\nkeep=5\n");
}

TEST_F(IniFileTest, NothingReachesTheDiskBeforeUpdateFile)
{
    std::unique_ptr<TqvrIniFile> ini;
    ASSERT_TRUE(EnsureIniFile(ini, path_));
    TqvrIniFile* first = ini.get();
    ASSERT_TRUE(EnsureIniFile(ini, (dir_ / "other.ini").string()));
    EXPECT_EQ(ini.get(), first);  // an open object is kept
    ini->WriteString("S", "k", "v");
    EXPECT_FALSE(fs::exists(path_));
    ini->UpdateFile();
    EXPECT_EQ(Read(), "[S]\nk=v\n");

    Write("[S]\nk=disk\n");
    ini->WriteString("S", "k", "memory");
    EXPECT_EQ(Read(), "[S]\nk=disk\n");
}

TEST_F(IniFileTest, UnwritablePathsRaiseWithThePathAndKeepTheCopy)
{
    for (const fs::path& target : {dir_ / "missing" / "kurvex.ini", dir_ / "adir"}) {
        SCOPED_TRACE(target.string());
        fs::remove_all(dir_ / "adir");
        TqvrIniFile ini(target.string());
        ini.WriteInteger("S", "k", 7);
        fs::create_directories(dir_ / "adir");  // a directory appears in the file's place
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no exception";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ini.ReadInteger("S", "k", 0), 7);
    }
    // The folder appears: the same object now succeeds.
    TqvrIniFile ini((dir_ / "later" / "kurvex.ini").string());
    ini.WriteInteger("S", "k", 7);
    EXPECT_THROW(ini.UpdateFile(), FileError);
    fs::create_directories(dir_ / "later");
    ini.UpdateFile();
    EXPECT_TRUE(fs::exists(dir_ / "later" / "kurvex.ini"));
}

TEST_F(IniFileTest, AnUnreadableFileRaisesOnCreation)
{
    fs::create_directories(dir_ / "adir");
    EXPECT_THROW(TqvrIniFile((dir_ / "adir").string()), FileError);
    // A missing file, also below a missing folder, is an empty object.
    EXPECT_FALSE(TqvrIniFile((dir_ / "no" / "such.ini").string()).SectionExists("S"));
}

// The text of the FileError in Error, empty for none or another kind.
std::string FileErrorText(const std::exception_ptr& Error)
{
    try {
        if (Error) std::rethrow_exception(Error);
    } catch (const FileError& e) {
        return e.what();
    } catch (...) {
    }
    return {};
}

// A settings file that exists but cannot be read is reported by its first opening; the program runs on an
// empty object, and nothing it writes replaces the file, whose settings would be lost to the defaults.
TEST_F(IniFileTest, AFileThatCannotBeReadIsReportedOnceAndNeverReplaced)
{
    // A folder in the file's place (root cannot read it either).
    const fs::path folder = dir_ / "adir";
    fs::create_directories(folder);
    std::unique_ptr<TqvrIniFile> ini;
    const std::string failure = FileErrorText(EnsureIniFileKeepingUnreadable(ini, folder.string()));
    EXPECT_EQ(failure, "Cannot open file \"" + folder.string() + "\": " + std::strerror(EISDIR));
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(ini->SectionNames().empty());
    EXPECT_EQ(EnsureIniFileKeepingUnreadable(ini, folder.string()), nullptr);  // the object stands
    ini->WriteInteger("All Instances", "InstanceCount", 1);
    EXPECT_EQ(ini->ReadInteger("All Instances", "InstanceCount", 0), 1);
    try {
        ini->UpdateFile();
        ADD_FAILURE() << "the file was written";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), failure);  // the same text: shown once at start-up
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    // A file the user may write but not read, in his own folder: a write would succeed and must not happen.
    // As root this runs in a child process that has become an unprivileged user.
    const fs::path own = dir_ / "own";
    fs::create_directories(own);
    const fs::path file = own / "kurvex.ini";
    std::ofstream(file, std::ios::binary) << "[All Instances]\nInstanceCount=7\n";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    ASSERT_TRUE(testing::HandToUnprivileged(own));
    enum : int { KeptAndReported = 0, Replaced = 1, OtherOutcome = 2 };
    const int result = testing::RunAsUnprivilegedChild([&]() -> int {
        if (::access(file.c_str(), R_OK) == 0 || ::access(own.c_str(), W_OK) != 0) return testing::CannotRunAsUser;
        const std::string denied = "Cannot open file \"" + file.string() + "\": " + std::strerror(EACCES);
        std::unique_ptr<TqvrIniFile> mine;
        if (FileErrorText(EnsureIniFileKeepingUnreadable(mine, file.string())) != denied) return OtherOutcome;
        mine->WriteInteger("All Instances", "InstanceCount", 1);
        try {
            mine->UpdateFile();
        } catch (const FileError& e) {
            return e.what() == denied ? KeptAndReported : OtherOutcome;
        }
        return Replaced;
    });
    if (result == testing::CannotRunAsUser)
        GTEST_SKIP() << "cannot run as an unprivileged user (uid " << testing::UnprivilegedUser << ") in " << own;
    EXPECT_EQ(result, KeptAndReported);
    ::chmod(file.c_str(), 0600);
    path_ = file.string();
    EXPECT_EQ(Read(), "[All Instances]\nInstanceCount=7\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(own), {}), 1);  // no temporary file left
}

}  // namespace
}  // namespace kx
