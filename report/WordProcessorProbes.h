#pragma once

// Which word processors this machine has for reports. Word and its automation do not exist on Linux: its
// probes answer False and an empty version. LibreOffice counts as installed when its program folder holds
// the office's start program, its bootstrap file, the Writer library and a plug-in that draws its windows
// (an office without one never shows the report), and the program's Writer plug-in lies beside the
// program. Nothing here starts the office.

#include <QString>

#include <string>

namespace kx {

bool IsWordInstalled();
bool IsWordRunning();
void GetWordVersion(std::string& Text);

// The plug-in file that writes reports into LibreOffice Writer, beside the program.
inline constexpr const char* WriterPluginFileName = "libkurvex_lowriter.so";
// The environment variable that names the office's program folder (tests use fake installations).
inline constexpr const char* LibreOfficeDirVariable = "KURVEX_LIBREOFFICE_DIR";
// The office's program folder on Debian.
inline constexpr const char* DebianLibreOfficeDir = "/usr/lib/libreoffice/program";

// The office's program folder: KURVEX_LIBREOFFICE_DIR when set, else the folder of the real file behind a
// "soffice" found on PATH, else the Debian folder.
QString LibreOfficeProgramDir();
// The folder IsLibreOfficeInstalled looks for the plug-in in: the program's folder unless a test set
// another one (empty: the program's folder again).
QString WriterPluginDir();
void SetWriterPluginDir(const QString& Dir);
// The program folder holds soffice, fundamentalrc and libswlo.so.
bool LibreOfficeProgramDirComplete(const QString& ProgramDir);
// The program folder holds a visual-class plug-in (libvclplug_*): the office can show documents.
bool LibreOfficeShowsDocuments(const QString& ProgramDir);
// Tests that read the report back from a headless office of their own accept an office without one.
void SetHeadlessOfficeAccepted(bool Accepted);
// The installation is complete, shows documents (or a test accepts one that does not) and the plug-in file
// is there.
bool IsLibreOfficeInstalled();
// The office's version text read from share/registry/main.xcd of the installation whose program folder is
// ProgramDir: the value of "ooSetupVersionAboutBox" of the Setup component's Product node, else that of
// "ooSetupVersion"; empty when the file or both values are missing or the file is not well-formed.
std::string ReadLibreOfficeVersion(const QString& ProgramDir);

// The start-up probes: WordInstalled, WordVersion, LibreOfficeInstalled and LibreOfficeVersion.
void ProbeWordProcessor(bool LibreOffice);

}  // namespace kx
