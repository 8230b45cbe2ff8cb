#pragma once

// The multi-fit configuration file (one TAB-separated line per configuration, written while a module
// enumerates the configurations of a function) and the title and header of the multi-fit results file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Extended.h"
#include "modules/kxl_abi.h"

namespace kx {

class StatusDialog;

// Settings MultiFit_Configs_FileName, MultiFit_ResultsDataSet_FileName, _Title and _SubTitle.
extern std::string MultiFit_Configs_FileName;
extern std::string MultiFit_ResultsDataSet_FileName;
extern std::string MultiFit_ResultsDataSet_Title;
extern std::string MultiFit_ResultsDataSet_SubTitle;
// The configuration being written or fitted, and the range of numbers a generation saves.
extern int32_t MFConfigNumber;
extern int32_t MFConfigNumberFirst;
extern int32_t MFConfigNumberLast;

inline constexpr const char* rscfmt_appendresults = "Append results to: %s?";
inline constexpr const char* rscfmt_configexistsoverwrite = "Configuration file '%s' already exists.\r\nOverwrite it?";
inline constexpr const char* rscerrwritingconfigfile = "Error while writing to configuration file.";
inline constexpr const char* rscsavingconfignumber = "Saving config. number: ";

// Opens the configuration file for a generation (MultiFit_Configs_FileName; when empty, the current folder
// + "/MultiFit_Configs.fmc"). An existing file is appended to (its last line first given the line end it
// lacks) or, after a second question, replaced; a new or replaced file only takes the place of the target
// when CloseMFConfigFile completes it. False when the user cancels. Throws FileError when the file cannot be opened or created.
bool OpenMFConfigFile();
// Completes the configuration file. A failure shows "Error while writing to configuration file." (unless
// that was already shown for this file); a replaced file then stays as it was.
void CloseMFConfigFile();
bool MFConfigFileOpen();
// The configuration lines written since the file was last opened.
int32_t MFConfigLinesWritten();

// Writes the configuration now in the record as one line (the callback of the module's enumeration). A line
// that cannot be written shows the error once and clears the record's MFGenerateFlag; a failed flush at the
// first number or a multiple of 100, counts outside 0..126 or a closed file throw. Always False.
bool WriteMFConfig();

// The stop requests of a running generation. While Active, each message processing that the module's
// enumeration asks for clears the record's MFGenerateFlag once GeneratingMFConfigs was cleared (Exit) or
// StatusDlg (when set) was cancelled.
struct TMFGenerationWatch {
    bool Active = false;
    const StatusDialog* StatusDlg = nullptr;
};
extern TMFGenerationWatch MFGenerationWatch;
void PollMFGenerationStop();

// Lower First to the smallest, raise Last to the largest configuration number in the file. Throw FileError
// when the file cannot be read and std::invalid_argument for a line that does not begin with an integer.
bool MFConfigFirstNumber(const std::string& FileName, int32_t& First);
bool MFConfigLastNumber(const std::string& FileName, int32_t& Last);

// The first MaxLines lines of a text file without their line ends (CR LF or LF; no empty line after a final
// line end). Throws FileError when the file cannot be opened or read.
std::vector<std::string> ReadTextLines(const std::string& FileName, size_t MaxLines = SIZE_MAX);

// A configuration line that cannot be used; the message begins with the field it names.
class MFConfigError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The fields of a configuration line: the first line of the file is split at TABs only, the other lines at
// runs of TABs and blanks. Leading separators are skipped; a run of separators separates once.
std::vector<std::string_view> MFConfigFields(std::string_view Line, bool BlanksSeparate);

// The ten leading integers of a configuration line.
struct TMFConfigHead {
    int32_t Number = 0;
    int32_t MF_NFVS = 0, NFVS = 0, MF_NKonsts = 0, NKonsts = 0, MF_NTerms = 0, NTerms = 0, MF_NIV = 0, NIV = 0;
    int32_t FtnNum = 0;
};
// Reads the ten leading fields as decimal integers. Throws MFConfigError naming the first field that is
// missing or no integer.
TMFConfigHead ParseMFConfigHead(const std::vector<std::string_view>& Fields);
// The head of a configuration file's first line. Throws MFConfigError for a head that does not read and
// FileError for a file that cannot be read.
TMFConfigHead ReadMFConfigHead(const std::string& FileName);
// The name and value of the first of the eight counts outside 0..126; nullptr when all lie within.
const char* MFConfigCountOutOfRange(const TMFConfigHead& Head, int32_t& Value);

// One whole configuration: its head and the FVS, K and P values it carries.
struct TMFConfigLine {
    TMFConfigHead Head;
    std::array<int32_t, KXL_NVALS> FVS{};
    std::array<Extended, KXL_NVALS> K{};
    std::array<Extended, KXL_NVALS> P{};
};
// Reads a configuration line (fields at runs of TABs and blanks): the head, then MF_NFVS integers, MF_NKonsts
// and MF_NTerms reals (Str2Float). Every count must lie in 0..126, NIV also within MaxNIV, FtnNum must be
// positive and the line must hold every value its counts announce; otherwise MFConfigError naming the field.
TMFConfigLine ParseMFConfigLine(std::string_view Line, int32_t MaxNIV);
// Puts a configuration that was read into the record (its counts, function number and the values it
// carries) and makes its number MFConfigNumber, as the multi-fit loop does before each fit.
void LoadMFConfigLine(const TMFConfigLine& Config);

// Loads the counts and function number of the configuration file's first line into the record, sets
// CurFtnIsLinear for that function and writes the results file's title and header (".tdf" with TABs, ".sdf"
// in columns of 25 characters; any other extension becomes ".tdf"; an iterations column unless the function
// is linear). False with a message when the configuration file is missing or a count lies
// outside 0..126. Throws for an unreadable number or a results file that cannot be written.
bool ReadMFConfig(std::string& ResultsFileName);

}  // namespace kx
