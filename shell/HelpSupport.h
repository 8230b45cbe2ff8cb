#pragma once

// The program's help, the support e-mail, the web links and the update checker.
//
// Help: windows, pages, dialogs and commands carry numeric help contexts; a context chooses a help file
// name by a fixed table ("gref.chm" and its kin). A help file "x.chm" is looked for in the help folder
// either as a folder "x/" of HTML pages (with "index.html" and an optional "context.map" of "context=page"
// lines) or as the file itself. A topic opens its mapped page, else "index.html"; a lone file opens as a
// document (its contents only). Everything opens through HostUi's open-document call.
//
// Links and mail open only when they are what the program means them to be: an http or https URL with a
// host, or a mailto URL built here from a plain address with its subject and body percent-encoded.

#include <QString>
#include <QUrl>

#include <cstdint>

namespace kx {

// The help file of a help context ("gref.chm", ...); empty when the context has none.
QString HelpFileForContext(int32_t HelpContext);

// The file name chosen by the last help request (empty when its context had none).
extern QString ApplicationHelpFile;

// The path that shows FileName (a "x.chm" name) of Folder (ending in '/') at HelpContext, or its contents
// when Contents is set: the mapped page or "index.html" of the folder "x/", else the file itself; empty
// when neither exists. A map line naming a page outside the folder opens "index.html".
QString HelpTopicPath(const QString& Folder, const QString& FileName, int32_t HelpContext, bool Contents);

// The application's help handler: chooses the file by the table (ApplicationHelpFile), clears CallHelp (no
// other help runs) and opens the topic; a file that does not exist, or a context without one, shows the
// contents of "gref.chm" instead; when that is missing too nothing happens. Answers True.
bool ShowHelpForContext(int32_t HelpContext, bool& CallHelp);
// The contents of "gref.chm" (nothing when it is missing).
void ShowHelpContents();

// The system information of the support e-mail, lines ended by CR LF.
QString BuildSystemInfoText();

// An http or https URL with a host.
bool IsWebLink(const QString& Link);
// One '@' with text on both sides; no blank, '?', '&', '#', '%', ',' or control character.
bool IsPlainMailAddress(const QString& Address);
// "mailto:" Address "?subject=Kurvex Support: &body=" Body, subject and body percent-encoded; an empty URL
// when Address is not a plain address.
QUrl SupportMailUrl(const QString& Address, const QString& Body);

// Hands Url to the system (through the URL-launcher responder when one is set). An invalid or empty URL
// opens nothing. True when it was handed over.
bool OpenExternalUrl(const QUrl& Url);
// The web-site link when it is a web link; nothing otherwise.
void OpenWebLink(const QString& Link);

// Starts "CheckForUpdates" of ProgramFolder (ending in '/') when it is a regular executable file: by absolute
// path, without arguments or shell, in ProgramFolder (through the program-starter responder when one is
// set). True when it started; failures are not reported.
bool StartUpdateChecker(const QString& ProgramFolder);
// Check for Updates: UpdateCheckLast := now and the general settings are written to "All Instances", then
// StartUpdateChecker in AppFolder (also when the settings could not be written; that error goes on).
void CheckForUpdates();

}  // namespace kx
