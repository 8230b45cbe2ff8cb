/*
 * Holds the general settings as program-wide variables with their built-in values and moves them
 * to and from one settings section by key name. Reading uses each variable's current value as the
 * default, so a missing key changes nothing; writing stores every key and then flushes the file.
 * UpdateCheckLast is a fractional day count in memory but is stored as a whole day, so both
 * directions pass through DateTimeToWholeDay. CurrentDateTime reads a clock that a test can
 * replace.
 */
#include "shell/GeneralSettings.h"

#include <cmath>
#include <limits>
#include <utility>

namespace kx {

bool DisplaySplashScreen = true;
bool UpdateCheckAuto = true;
int32_t UpdateCheckFrequency = 30;
TDateTime UpdateCheckLast = 0;
QString AppWebLink = QString::fromLatin1(DefaultAppWebLink);
QString AppWebLinkForums;
QString AppSupportEmail = QString::fromLatin1(DefaultAppSupportEmail);

namespace {

constexpr const char* KeyDisplaySplashScreen = "DisplaySplashScreen";
constexpr const char* KeyUpdateCheckAuto = "UpdateCheckAuto";
constexpr const char* KeyUpdateCheckFrequency = "UpdateCheckFrequency";
constexpr const char* KeyUpdateCheckLast = "UpdateCheckLast";
constexpr const char* KeyAppWebLink = "AppWebLink";
constexpr const char* KeyAppWebLinkForums = "AppWebLinkForums";
constexpr const char* KeyAppSupportEmail = "AppSupportEmail";

constexpr int64_t MsecsPerDay = 24 * 60 * 60 * 1000;

// Empty unless SetCurrentDateTimeClock assigns it; while set, CurrentDateTime returns its value
// instead of the system time.
std::function<TDateTime()> Clock;

// Day 0 of the count.
QDate DayZero()
{
    return QDate(1899, 12, 30);
}

// Goes through std::string in both directions because the settings object reads and writes
// std::string; toStdString produces UTF-8.
QString ReadQString(const TqvrIniFile& Ini, std::string_view Section, std::string_view Key,
                    const QString& Default)
{
    return QString::fromStdString(Ini.ReadString(Section, Key, Default.toStdString()));
}

}  // namespace

void ResetGeneralSettings()
{
    DisplaySplashScreen = true;
    UpdateCheckAuto = true;
    UpdateCheckFrequency = 30;
    UpdateCheckLast = 0;
    AppWebLink = QString::fromLatin1(DefaultAppWebLink);
    AppWebLinkForums.clear();
    AppSupportEmail = QString::fromLatin1(DefaultAppSupportEmail);
}

void ReadGeneralSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                         std::string_view Section)
{
    EnsureIniFile(Ini, FileName);
    const TqvrIniFile& ini = *Ini;
    DisplaySplashScreen = ini.ReadBool(Section, KeyDisplaySplashScreen, DisplaySplashScreen);
    UpdateCheckAuto = ini.ReadBool(Section, KeyUpdateCheckAuto, UpdateCheckAuto);
    UpdateCheckFrequency = ini.ReadInteger(Section, KeyUpdateCheckFrequency, UpdateCheckFrequency);
    // The stored value is a whole day, so any time of day is lost: a last check at 45000.75 reads
    // back as 45001.
    UpdateCheckLast = ini.ReadInteger(Section, KeyUpdateCheckLast, DateTimeToWholeDay(UpdateCheckLast));
    AppWebLink = ReadQString(ini, Section, KeyAppWebLink, AppWebLink);
    AppWebLinkForums = ReadQString(ini, Section, KeyAppWebLinkForums, AppWebLinkForums);
    AppSupportEmail = ReadQString(ini, Section, KeyAppSupportEmail, AppSupportEmail);
}

void WriteGeneralSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                          std::string_view Section)
{
    EnsureIniFile(Ini, FileName);
    TqvrIniFile& ini = *Ini;
    try {
        ini.WriteBool(Section, KeyDisplaySplashScreen, DisplaySplashScreen);
        ini.WriteBool(Section, KeyUpdateCheckAuto, UpdateCheckAuto);
        ini.WriteInteger(Section, KeyUpdateCheckFrequency, UpdateCheckFrequency);
        ini.WriteInteger(Section, KeyUpdateCheckLast, DateTimeToWholeDay(UpdateCheckLast));
        ini.WriteString(Section, KeyAppWebLink, AppWebLink.toStdString());
        ini.WriteString(Section, KeyAppWebLinkForums, AppWebLinkForums.toStdString());
        ini.WriteString(Section, KeyAppSupportEmail, AppSupportEmail.toStdString());
    } catch (...) {
        // What was written still reaches the disk; the first error is the one reported.
        try {
            ini.UpdateFile();
        } catch (...) {
        }
        throw;
    }
    ini.UpdateFile();
}

// Examples: 2.5 gives 2, 3.5 gives 4 and 45000.75 gives 45001.
int32_t DateTimeToWholeDay(TDateTime Value)
{
    if (std::isnan(Value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // nearbyint rounds halves to the even neighbour under the default rounding mode.
    const double day = std::nearbyint(Value);
    // Clamping is done on the rounded double before the cast, because casting an out-of-range
    // double to int32_t is undefined; infinities land here too.
    if (day <= lo) return std::numeric_limits<int32_t>::min();
    if (day >= hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(day);
}

bool UpdateCheckDue(bool Auto, int32_t FrequencyDays, TDateTime Last, TDateTime Now)
{
    // With the built-in 30 days and Last at 45000, a Now of 45030.0 is due and 45029.9 is not. The
    // Last of 0 makes any present-day Now due.
    return Auto && Now - Last >= FrequencyDays;
}

bool UpdateCheckDue(TDateTime Now)
{
    return UpdateCheckDue(UpdateCheckAuto, UpdateCheckFrequency, UpdateCheckLast, Now);
}

TDateTime DateTimeFromQDateTime(const QDateTime& Value)
{
    const QDateTime local = Value.toLocalTime();
    const double days = static_cast<double>(DayZero().daysTo(local.date()));
    // Example: 1900-01-01 at 12:00 gives days 2 and fraction 43,200,000 / 86,400,000 = 0.5, so
    // 2.5. 1899-12-29 at 06:00 gives -1 - 0.25 = -1.25.
    const double fraction = static_cast<double>(local.time().msecsSinceStartOfDay()) / MsecsPerDay;
    // Before day 0 the count runs backwards while the time of day still counts forwards from midnight.
    return days >= 0 ? days + fraction : days - fraction;
}

TDateTime CurrentDateTime()
{
    if (Clock) return Clock();
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

void SetCurrentDateTimeClock(std::function<TDateTime()> Clock_)
{
    Clock = std::move(Clock_);
}

}  // namespace kx
