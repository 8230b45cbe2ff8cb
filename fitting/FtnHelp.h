#pragma once

// Function help. Functions 4901..6000 are user-defined: their help is a document that the user puts into the
// help folder, named "...kxHelpUDF-<Num>.<ext>", opened with the system's default application. Every other
// number, and a user-defined number without a document, is looked up in kxh.cfg ("<Num>=<help context>"
// lines, Num with at least four digits) and shown as a help context. Both lists are filled once at start-up;
// documents added later are seen at the next start.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {

// The help folder, ending in '/' (the program folder + "Help/"), and the full name of kxh.cfg (in the
// program folder). Set by StartupFtnHelp.
extern std::string HelpFolder;
extern std::string FtnHelpConfigFile;

// The lines of kxh.cfg, as read.
extern std::vector<std::string> HelpMap;
// The names (without folder) of the regular files of the help folder whose names contain "kxHelpUDF-" in any
// letter case and do not start with '.'; sorted without regard to case.
extern std::vector<std::string> UDFHelpFiles;

// A kxh.cfg line whose value is not an integer.
class FtnHelpConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads kxh.cfg into HelpMap; a missing or unreadable file leaves HelpMap as it was.
void LoadFtnHelpConfig();
// Fills UDFHelpFiles; a missing or unreadable help folder gives an empty list.
void ListUDFHelpFiles();

// The analysis state's help start-up: HelpFolder := ProgramFolder + "Help/", FtnHelpConfigFile :=
// ProgramFolder + "kxh.cfg", then LoadFtnHelpConfig and ListUDFHelpFiles. Never throws for missing files.
void StartupFtnHelp(const std::string& ProgramFolder);
// Empties both lists.
void ShutdownFtnHelp();

// FtnNum with at least four digits, zero-padded: 7 gives "0007".
std::string FtnHelpNum(int32_t FtnNum);

// Shows the help of a function: for 4901..6000 the first document found by the patterns "*kxHelpUDF-<Num>"
// + .rtf, .doc, .docx, .pdf, .odt, .txt in that order (matches of one pattern sorted by name), opened
// through HostUi; otherwise, or when there is none, the help context of the first HelpMap line named Num
// through HostUi; nothing when there is no such line. A value that is not an integer throws
// FtnHelpConfigError naming the line.
void ShowFtnHelp(int32_t FtnNum);

// Opens HelpFolder + FileName (an entry of UDFHelpFiles) with the system's default application.
void OpenUDFHelpFile(const std::string& FileName);

// "file://" and the absolute path with every byte other than letters, digits, '-', '.', '_', '~' and '/'
// percent-encoded.
std::string FileUrlFromPath(const std::string& Path);

}  // namespace kx
