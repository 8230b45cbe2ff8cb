#pragma once

// The general settings: the keys shared by all running copies, kept in section "All Instances" of the
// settings file, each feeding the program-wide variable of the same name. Read at start-up before the
// single-instance rule; written on close, at creation and after an automatic update check.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/IniFile.h"

namespace kx {

// A date and time as the settings file counts it: days since 1899-12-30 00:00 local time, the time of day
// as the fraction (noon of 1900-01-01 is 2.5).
using TDateTime = double;

// The product's web site, the built-in value of AppWebLink.
inline constexpr const char* DefaultAppWebLink = "https://kurvex.example.org";
// The support desk's e-mail address, the built-in value of AppSupportEmail.
inline constexpr const char* DefaultAppSupportEmail = "support@kurvex.example.org";

extern bool DisplaySplashScreen;      // show the start-up screen; built-in True
extern bool UpdateCheckAuto;          // check for updates automatically; built-in True
extern int32_t UpdateCheckFrequency;  // days between automatic update checks; built-in 30
extern TDateTime UpdateCheckLast;     // the last update check; built-in 0 (never)
extern QString AppWebLink;            // opened by the web-site command; built-in DefaultAppWebLink
extern QString AppWebLinkForums;      // opened by the forums command; built-in empty
extern QString AppSupportEmail;       // the address of the support e-mail; built-in DefaultAppSupportEmail

// Returns the variables above to their built-in values (for tests; the program starts with them).
void ResetGeneralSettings();

// Reads the keys in the order above from Section, each with the variable's current value as its default
// (UpdateCheckLast with its current value rounded to a whole day); an absent or malformed key keeps the
// value. Opens the settings object with EnsureIniFile first; nothing reaches the disk.
void ReadGeneralSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                         std::string_view Section);
// Writes the keys (Booleans "1"/"0"; UpdateCheckLast as a whole day, halves to the even day) and then the
// file to disk, also when writing a key failed; a failing disk write throws FileError with the in-memory
// copy updated.
void WriteGeneralSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                          std::string_view Section);

// A date-time as the whole day written to the settings file: rounded, halves to the even day; clamped to
// the 32-bit range, NaN gives 0.
int32_t DateTimeToWholeDay(TDateTime Value);

// The automatic update check is due when it is on and at least FrequencyDays have passed since Last:
// Now - Last >= FrequencyDays.
bool UpdateCheckDue(bool Auto, int32_t FrequencyDays, TDateTime Last, TDateTime Now);
// The same from the variables above.
bool UpdateCheckDue(TDateTime Now);

// A date and time (taken in local time) as a TDateTime.
TDateTime DateTimeFromQDateTime(const QDateTime& Value);

// "Now" of the program: the local clock, or the clock a test sets; an empty function restores the real one.
TDateTime CurrentDateTime();
void SetCurrentDateTimeClock(std::function<TDateTime()> Clock);

}  // namespace kx
