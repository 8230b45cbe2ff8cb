/*
 * Builds the info page's label/value lines and the about box's text only from the values passed
 * in, so nothing here reads program state. InfoLines lays out a fixed block for the data set, the
 * function and the program version, then one line per module, then the system and office versions
 * and a closing empty line. BuildAboutText only joins its parts.
 */
#include "windows/logic/InfoText.h"

namespace kx {

namespace {

// Two blanks, the word and ":".
std::string Item(const char* Word)
{
    return std::string("  ") + Word + ":";
}

}  // namespace

std::vector<TInfoLine> InfoLines(const TInfoSnapshot& Info)
{
    // The data file name is split at its last '/': "a/b/c.dat" gives the folder "a/b/" with its
    // slash kept and the file "c.dat". With no '/' the folder is empty and the whole name is the
    // file.
    const std::size_t slash = Info.DataFileName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : Info.DataFileName.substr(0, slash + 1);
    const std::string file =
        slash == std::string::npos ? Info.DataFileName : Info.DataFileName.substr(slash + 1);
    std::vector<TInfoLine> lines = {
        {"Data", ""},
        {Item("Directory"), folder},
        {Item("File"), file},
        {"  Saved?:", Info.DataSaved ? "True" : "False"},
        {Item("Title"), Info.DataTitle},
        {Item("Sub-Title"), Info.DataSubTitle},
        {Item("Points"), std::to_string(Info.NPts)},
        {Item("Max. Points"), std::to_string(Info.MaxPts)},
        {Item("Columns"), std::to_string(Info.NC)},
        {Item("Max. Columns"), std::to_string(Info.MaxNC)},
        {"", ""},
        {"Function:", ""},
        {Item("Name"), Info.FtnName},
        {Item("Parameters"), std::to_string(Info.NTerms)},
        {Item("Constants"), std::to_string(Info.NKonsts)},
        {Item("Variables"), std::to_string(Info.NIV)},
        {"", ""},
        {Item("Version"), Info.ProgramVersion + Info.ProgramBitness},
    };
    for (std::size_t i = 0; i < Info.Modules.size(); ++i) {
        const TInfoModule& m = Info.Modules[i];
        // Only the first module's line carries the "Libraries" label; later ones get an empty
        // label so they read as its continuation. Without modules no such line appears.
        lines.emplace_back(i == 0 ? Item("Libraries") : std::string(),
                           m.Description + "  " + m.FileVersion + m.Bitness);
    }
    std::string os = Info.OSText;
    if (!Info.KernelText.empty()) os += " (" + Info.KernelText + ")";
    os += Info.OS64 ? " [64 Bit]" : " [32 Bit]";
    lines.emplace_back("OS version: ", os);
    lines.emplace_back("MS Word Version:", Info.WordVersion);
    lines.emplace_back("LibreOffice Version: ", Info.LibreOfficeVersion);
    lines.emplace_back("", "");
    return lines;
}

std::string BuildAboutText(const std::string& ProductName, const std::string& Version, const std::string& Bitness,
                           const std::string& Copyright, const std::string& Contact)
{
    // Two CR LF pairs end one part and leave one empty line before the next.
    const std::string gap = "\r\n\r\n";
    return ProductName + "\u2122" + gap + "Version: " + Version + " " + Bitness + gap + Copyright + gap + Contact;
}

}  // namespace kx
