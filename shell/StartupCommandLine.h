#pragma once

// The data file named on the command line for the program to open at start-up.

#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// Params are the command-line parameters without the program name.
// - None: no file is named (the newest recent file may be opened instead).
// - One: it names the file as it stands (the shell already keeps a name with blanks in one parameter).
// - Two or more: parameters 1 to N-1, each followed by one blank, joined and trimmed of leading and
//   trailing characters up to the blank (control characters included); the last parameter is never part
//   of the name. ("My", "Data.dta", "x" name "My Data.dta"; "a.dta", "b.dta" name "a.dta".)
// A name that comes out empty opens nothing, and the recent file is not opened either.
std::optional<QString> StartupFileFromCommandLine(const QStringList& Params);

// The folder the program was started in. The preferences make the data folder the current one before the
// start-up file is opened, so a relative name from the command line is resolved against this folder.
void RememberStartFolder(const QString& Folder);

// Name made absolute against the remembered start folder; an absolute or empty name, or any name while no
// folder is remembered, comes back as it is.
QString StartupFilePath(const QString& Name);

}  // namespace kx
