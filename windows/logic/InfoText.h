#pragma once

// The texts of the info page and of the about box as pure functions of what they show, so that every line
// and label can be checked without a window, a module or a program file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx {

// One loaded function library as the info page shows it.
struct TInfoModule {
    std::string Description;
    std::string FileVersion;  // empty when the module file carries no version block
    std::string Bitness;      // " [64 Bit]", " [32 Bit]" or " [Unknown Bitness]"
};

// Everything the info page shows, taken from the program state at one moment.
struct TInfoSnapshot {
    std::string DataFileName;  // empty for a new data set
    bool DataSaved = true;
    std::string DataTitle;
    std::string DataSubTitle;
    int32_t NPts = 0;
    int32_t MaxPts = 0;
    int32_t NC = 0;
    int32_t MaxNC = 0;
    std::string FtnName;
    int32_t NTerms = 0;
    int32_t NKonsts = 0;
    int32_t NIV = 0;
    std::string ProgramVersion;
    std::string ProgramBitness;
    std::vector<TInfoModule> Modules;
    std::string OSText;
    std::string KernelText;  // empty when the system gives none
    bool OS64 = true;
    std::string WordVersion;
    std::string LibreOfficeVersion;
};

using TInfoLine = std::pair<std::string, std::string>;  // label, value

// The 22 + Modules.size() lines of the info page in order; the last one is empty.
std::vector<TInfoLine> InfoLines(const TInfoSnapshot& Info);
// The number of lines InfoLines gives for that many modules.
inline int32_t InfoLineCount(std::size_t ModuleCount) { return static_cast<int32_t>(ModuleCount) + 22; }

// The about box's text: the product name with the trade mark sign, the version with the bitness text (which
// starts with a blank), the copyright text and the contact text, the parts joined by empty lines ("\r\n").
std::string BuildAboutText(const std::string& ProductName, const std::string& Version, const std::string& Bitness,
                           const std::string& Copyright, const std::string& Contact);

}  // namespace kx
