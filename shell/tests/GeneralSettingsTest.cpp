/*
 * Tests reading and writing the general settings in the all-instances section of an ini file, the
 * rule that decides when an update check is due, and the conversion of a QDateTime to a day count.
 * The fixture gives each test its own settings file in a temporary folder and restores the
 * built-in settings before and after each test. Read drops the cached ini object before reading,
 * so each read starts from the file that WriteFile left on disk. OnDisk opens a separate ini
 * object on the same file, so it shows only what a write actually stored there.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <string>

#include "core/FileError.h"
#include "core/IniFile.h"
#include "shell/GeneralSettings.h"
#include "shell/SingleInstance.h"

namespace kx {
namespace {

// A settings file of its own in a temporary folder, and the built-in general settings.
class GeneralSettingsTest : public ::testing::Test {
protected:
    // ASSERT here stops the test before it runs, so no test can touch a settings file outside the
    // temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        fileName_ = dir_.filePath("kurvex.ini").toStdString();
        // Settings are globals, so a previous test's values would otherwise carry over into this
        // one.
        ResetGeneralSettings();
    }
    void TearDown() override
    {
        ResetGeneralSettings();
        // Passes an empty clock so that a clock injected by one test does not stay set for the
        // next.
        SetCurrentDateTimeClock({});
    }

    // Replaces the whole file each time. A failed ASSERT returns only from this helper, not from
    // the test.
    void WriteFile(const char* text)
    {
        QFile f(QString::fromStdString(fileName_));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void Read()
    {
        // Drops any ini object kept from an earlier read or write, so the read sees the file as
        // written.
        ini_.reset();
        ReadGeneralSettings(ini_, fileName_, AllInstancesSection);
    }
    // A key as it stands in the file on disk.
    std::string OnDisk(const char* key) const
    {
        // "<absent>" tells a missing key apart from a key written as an empty value.
        return TqvrIniFile(fileName_).ReadString(AllInstancesSection, key, "<absent>");
    }

    QTemporaryDir dir_;
    std::string fileName_;
    // Passed by reference to the read and write functions. The failed-write test checks that it is
    // set afterwards.
    std::unique_ptr<TqvrIniFile> ini_;
};

// The file's only section is "[1]", so every setting must keep its built-in value: splash and auto
// check on, 30 days, last check 0.
TEST_F(GeneralSettingsTest, BuiltInValuesStayWhenTheFileHasNoKeys)
{
    WriteFile("[1]\nDisplaySplashScreen=0\n");  // another section's keys are not read
    Read();
    EXPECT_TRUE(DisplaySplashScreen);
    EXPECT_TRUE(UpdateCheckAuto);
    EXPECT_EQ(UpdateCheckFrequency, 30);
    EXPECT_EQ(UpdateCheckLast, 0.0);
    EXPECT_EQ(AppWebLink, QString::fromLatin1(DefaultAppWebLink));
    EXPECT_TRUE(AppWebLinkForums.isEmpty());
    EXPECT_EQ(AppSupportEmail, QString::fromLatin1(DefaultAppSupportEmail));
}

TEST_F(GeneralSettingsTest, ReadsEveryKeyOfAllInstances)
{
    WriteFile(
        "[All Instances]\nDisplaySplashScreen=0\nUpdateCheckAuto=0\nUpdateCheckFrequency=7\n"
        "UpdateCheckLast=46000\nAppWebLink=https://a.example/\nAppWebLinkForums=https://f.example/\n"
        "AppSupportEmail=help@a.example\n");
    Read();
    EXPECT_FALSE(DisplaySplashScreen);
    EXPECT_FALSE(UpdateCheckAuto);
    EXPECT_EQ(UpdateCheckFrequency, 7);
    EXPECT_EQ(UpdateCheckLast, 46000.0);
    EXPECT_EQ(AppWebLink, QStringLiteral("https://a.example/"));
    EXPECT_EQ(AppWebLinkForums, QStringLiteral("https://f.example/"));
    EXPECT_EQ(AppSupportEmail, QStringLiteral("help@a.example"));
}

// Absent and malformed keys keep the current values, not the built-in ones; UpdateCheckLast keeps its
// value rounded to a whole day, halves to the even day.
TEST_F(GeneralSettingsTest, AbsentOrMalformedKeysKeepTheCurrentValues)
{
    // "yes", "3.5" and "x" cannot be read as a bool, an integer or a date, and the auto-check and
    // link keys are missing.
    WriteFile("[All Instances]\nDisplaySplashScreen=yes\nUpdateCheckFrequency=3.5\nUpdateCheckLast=x\n");
    DisplaySplashScreen = false;
    UpdateCheckAuto = false;
    UpdateCheckFrequency = 12;
    AppWebLink = QStringLiteral("kept");
    AppWebLinkForums = QStringLiteral("kept too");
    struct Case {
        TDateTime Current;
        TDateTime Read;
    };
    // 45000.5 lies halfway and goes to the even 45000; 45001.5 goes to the even 45002; 45001.25
    // goes to 45001.
    for (const Case c : {Case{45000.5, 45000}, Case{45001.5, 45002}, Case{45001.25, 45001}}) {
        UpdateCheckLast = c.Current;
        Read();
        EXPECT_EQ(UpdateCheckLast, c.Read) << "current " << c.Current;
    }
    EXPECT_FALSE(DisplaySplashScreen);
    EXPECT_FALSE(UpdateCheckAuto);
    EXPECT_EQ(UpdateCheckFrequency, 12);
    EXPECT_EQ(AppWebLink, QStringLiteral("kept"));
    EXPECT_EQ(AppWebLinkForums, QStringLiteral("kept too"));
}

TEST_F(GeneralSettingsTest, WritesTheKeysToDiskWithTheLastCheckAsAWholeDay)
{
    // The existing key lets the test check that writing replaces only the general keys. Resetting
    // ini_ makes the write start from this file.
    WriteFile("[All Instances]\nInstanceCount=2\n");
    ini_.reset();
    DisplaySplashScreen = false;
    UpdateCheckFrequency = 14;
    // A non-ASCII character checks that the text survives both the write and the read back.
    AppWebLinkForums = QStringLiteral("https://f.example/Föra");
    struct Case {
        TDateTime Last;
        const char* Written;
    };
    // 46000.49 rounds down to 46000, -0.5 is written as 0, and 1e12 is clamped to 2147483647, the
    // largest int32.
    for (const Case c : {Case{46000.5, "46000"}, Case{46001.5, "46002"}, Case{46000.49, "46000"},
                         Case{-0.5, "0"}, Case{1e12, "2147483647"}}) {
        UpdateCheckLast = c.Last;
        WriteGeneralSettings(ini_, fileName_, AllInstancesSection);
        EXPECT_EQ(OnDisk("UpdateCheckLast"), c.Written) << "last " << c.Last;
    }
    EXPECT_EQ(OnDisk("DisplaySplashScreen"), "0");
    EXPECT_EQ(OnDisk("UpdateCheckAuto"), "1");
    EXPECT_EQ(OnDisk("UpdateCheckFrequency"), "14");
    EXPECT_EQ(OnDisk("AppWebLink"), DefaultAppWebLink);
    EXPECT_EQ(OnDisk("AppWebLinkForums"), "https://f.example/Föra");
    EXPECT_EQ(OnDisk("AppSupportEmail"), DefaultAppSupportEmail);
    EXPECT_EQ(OnDisk("InstanceCount"), "2");  // the section's other keys stay

    // What was written reads back.
    ResetGeneralSettings();
    // The reset beforehand restores the built-in values, so anything read now must have come from
    // the file.
    Read();
    EXPECT_FALSE(DisplaySplashScreen);
    EXPECT_EQ(UpdateCheckFrequency, 14);
    EXPECT_EQ(AppWebLinkForums, QStringLiteral("https://f.example/Föra"));
}

TEST_F(GeneralSettingsTest, AFailedDiskWriteThrowsAndKeepsTheKeysInMemory)
{
    // The folder does not exist, so the file cannot be created and the write to disk must fail.
    const std::string missingFolder = dir_.filePath("no such folder/kurvex.ini").toStdString();
    UpdateCheckFrequency = 9;
    EXPECT_THROW(WriteGeneralSettings(ini_, missingFolder, AllInstancesSection), FileError);
    ASSERT_TRUE(ini_);
    EXPECT_EQ(ini_->ReadInteger(AllInstancesSection, "UpdateCheckFrequency", 0), 9);
}

// The test expects a check to be due when it is automatic and at least Frequency days have passed
// since the last one. Exactly 30 of 30 days is due, 29.5 is not, a disabled check is never due, a
// frequency of 0 is due at once, and a last check in the future is not due.
TEST(UpdateCheckDue, AtLeastTheFrequencyInDaysSinceTheLastCheck)
{
    const TDateTime now = 46000.25;
    struct Case {
        bool Auto;
        int32_t Frequency;
        TDateTime DaysAgo;
        bool Due;
    };
    const Case cases[] = {
        {true, 30, 30, true},    {true, 30, 29.5, false}, {true, 30, 400, true},
        {false, 30, 400, false}, {true, 0, 0, true},      {true, 1, -5, false},  // a last check in the future
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateCheckDue(c.Auto, c.Frequency, now - c.DaysAgo, now), c.Due)
            << "auto " << c.Auto << ", every " << c.Frequency << " days, last " << c.DaysAgo << " days ago";
}

// Frequency stays at the reset value of 30, so 46030 - 46000 = 30 days is due and 29.5 days is
// not.
TEST_F(GeneralSettingsTest, DueFromTheSettingsAndTheInjectedClock)
{
    UpdateCheckLast = 46000;
    SetCurrentDateTimeClock([] { return 46030.0; });
    EXPECT_TRUE(UpdateCheckDue(CurrentDateTime()));
    SetCurrentDateTimeClock([] { return 46029.5; });
    EXPECT_FALSE(UpdateCheckDue(CurrentDateTime()));
}

TEST(DateTimeFromQDateTime, CountsDaysFrom30December1899InLocalTime)
{
    // Day 0 is midnight on 30 December 1899. Noon on 1 January 1900 is 2 days plus 0.5, which
    // gives 2.5.
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(2000, 1, 1), QTime(6, 0))), 36526.25);
    // Before day 0 the time of day still counts forwards: 29 December 1899, 06:00 is -1.25.
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // The real clock: today's date as the whole part (read around it, in case midnight passes).
    const QDate before = QDate::currentDate();
    // Reading the date before and after the clock brackets the clock value, even if midnight
    // passes between the two reads.
    const TDateTime now = CurrentDateTime();
    const QDate after = QDate::currentDate();
    EXPECT_GE(now, QDate(1899, 12, 30).daysTo(before));
    EXPECT_LT(now, QDate(1899, 12, 30).daysTo(after) + 1);
}

}  // namespace
}  // namespace kx
