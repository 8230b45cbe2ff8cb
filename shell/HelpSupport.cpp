/*
 * Finds and opens help pages, builds the system-information text, checks and opens web and mail
 * links, and starts the external update checker. A help context number selects a help file name by
 * range. HelpTopicPath prefers a folder of that name holding index.html, where context.map may
 * point to a page, and falls back to the file itself; ShowHelpForContext opens the contents when
 * nothing is found. CheckForUpdates records and writes the check time before starting the checker.
 */
#include "shell/HelpSupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/AnalysisState.h"
#include "core/HostUi.h"
#include "fitting/FtnHelp.h"
#include "fitting/ModuleHost.h"
#include "shell/AppGlobals.h"
#include "shell/GeneralSettings.h"
#include "shell/Responders.h"
#include "shell/SingleInstance.h"
#include "shell/VersionInfo.h"

namespace kx {

// Each ShowHelpForContext call sets it to the file chosen for the context, or to empty when the
// range has none.
QString ApplicationHelpFile;

namespace {

const QString ContentsFile = QStringLiteral("gref.chm");
const QString CrLf = QStringLiteral("\r\n");

// The page that context.map of Dir names for HelpContext, when it is a file inside Dir; else empty.
QString MappedPage(const QString& Dir, int32_t HelpContext)
{
    QFile map(Dir + QStringLiteral("context.map"));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // Canonical folder plus '/', so that a sibling folder whose name begins the same way does not
    // count as inside.
    const QString inside = QDir(Dir).canonicalPath() + u'/';
    // The first line with a matching number decides: either its page is returned or the search
    // ends empty, and later lines are not read.
    while (!map.atEnd()) {
        const QString line = QString::fromUtf8(map.readLine());
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        bool ok = false;
        // Lines look like "1234 = topics/page.html", trimmed on both sides; a line without '=' or
        // with a non-numeric left side is skipped.
        const int32_t context = line.left(eq).trimmed().toInt(&ok);
        if (!ok || context != HelpContext) continue;
        // The map is outside input: the page must stay inside the help folder after resolving.
        const QString page = line.mid(eq + 1).trimmed();
        // A NUL character names no file (Qt would warn of a broken file name on every lookup).
        if (page.isEmpty() || page.contains(QChar(u'\0')) || !QDir::isRelativePath(page)) return {};
        const QString resolved = QFileInfo(Dir + page).canonicalFilePath();
        if (resolved.isEmpty() || !resolved.startsWith(inside) || !QFileInfo(resolved).isFile()) return {};
        return resolved;
    }
    return {};
}

}  // namespace

// Each range covers 10000 numbers. 50000..99999 count from module 10, so 65000 gives 10 + 15000 /
// 10000 = 11, i.e. "gmdul011.chm". 100000..199999 count from 0, so 123456 gives "gmdul002.chm".
// Negatives, 20000..29999 and anything above 199999 give empty.
QString HelpFileForContext(int32_t HelpContext)
{
    const int32_t c = HelpContext;
    if (c < 0) return {};
    if (c <= 9999) return QStringLiteral("gmdul015.chm");
    if (c <= 19999) return QStringLiteral("ggstarted.chm");
    if (c <= 29999) return {};
    if (c <= 39999) return ContentsFile;
    if (c <= 49999) return QStringLiteral("gprgmmr.chm");
    if (c <= 99999)
        return QStringLiteral("gmdul%1.chm").arg(10 + (c - 50000) / 10000, 3, 10, QLatin1Char('0'));
    if (c <= 199999) return QStringLiteral("gmdul%1.chm").arg((c - 100000) / 10000, 3, 10, QLatin1Char('0'));
    return {};
}

QString HelpTopicPath(const QString& Folder, const QString& FileName, int32_t HelpContext, bool Contents)
{
    QString base = FileName;
    if (base.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive)) base.chop(4);
    const QString dir = Folder + base + u'/';
    const QString index = dir + QStringLiteral("index.html");
    if (!base.isEmpty() && QFileInfo(index).isFile()) {
        if (!Contents) {
            const QString page = MappedPage(dir, HelpContext);
            if (!page.isEmpty()) return page;
        }
        return index;
    }
    if (!FileName.isEmpty() && QFileInfo(Folder + FileName).isFile()) return Folder + FileName;
    return {};
}

bool ShowHelpForContext(int32_t HelpContext, bool& CallHelp)
{
    ApplicationHelpFile = HelpFileForContext(HelpContext);
    // The return value and CallHelp do not depend on whether a page was found.
    CallHelp = false;
    QString path;
    if (!ApplicationHelpFile.isEmpty())
        path = HelpTopicPath(AppHelpFolder, ApplicationHelpFile, HelpContext, false);
    // A context without a file, or whose folder and file are both missing, opens the contents
    // instead; when those are missing too, nothing opens.
    if (path.isEmpty()) path = HelpTopicPath(AppHelpFolder, ContentsFile, 0, true);
    if (!path.isEmpty()) Ui().OpenDocument(FileUrlFromPath(path.toStdString()));
    return true;
}

void ShowHelpContents()
{
    const QString path = HelpTopicPath(AppHelpFolder, ContentsFile, 0, true);
    if (!path.isEmpty()) Ui().OpenDocument(FileUrlFromPath(path.toStdString()));
}

QString BuildSystemInfoText()
{
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    QString text = CrLf + CrLf + QStringLiteral("Version: ") + AppVersion + u' ' +
                   q(GetBitnessText(AppExeName.toStdString())) + CrLf;
    if (FtnModules.Count() > 0) {
        text += QStringLiteral("Kurvex Function Libraries:");
        for (int32_t i = 0; i < FtnModules.Count(); ++i) {
            const TkxlFtnModulesItem& module = FtnModules[i];
            text += CrLf + q(module.LibDescription) + QStringLiteral("  ") +
                    q(GetFileVersionString(module.FileName)) + u' ' + q(GetBitnessText(module.FileName));
        }
    }
    text += CrLf + CrLf + QStringLiteral("OS version: ") + q(WinVersionText) + u' ' + q(ServicePackText) +
            (OnWindows64 ? QStringLiteral(" (64 Bit)") : QStringLiteral(" (32 Bit)"));
    text += CrLf + QStringLiteral("MS Word version: ") + q(WordVersion) + CrLf +
            QStringLiteral("LibreOffice version: ") + q(LibreOfficeVersion);
    return text;
}

bool IsWebLink(const QString& Link)
{
    const QUrl url(Link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

bool IsPlainMailAddress(const QString& Address)
{
    const qsizetype at = Address.indexOf(u'@');
    // Exactly one '@', neither first nor last: "a@b" passes, while "@b", "a@" and "a@b@c" fail.
    if (at <= 0 || at == Address.size() - 1 || Address.indexOf(u'@', at + 1) >= 0) return false;
    for (const QChar c : Address) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
        // '?', '&', '#' and '%' carry meaning in a URL and ',' separates mailto addresses, so an
        // address containing any of them is rejected.
        if (QStringLiteral("?&#%,").contains(c)) return false;
    }
    return true;
}

QUrl SupportMailUrl(const QString& Address, const QString& Body)
{
    if (!IsPlainMailAddress(Address)) return {};
    // The address keeps '@' and '+' unencoded, while subject and body are fully percent-encoded,
    // so the body's CR LF breaks become %0D%0A.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(Address, "@+") +
                               "?subject=" + QUrl::toPercentEncoding(QStringLiteral("Kurvex Support: ")) +
                               "&body=" + QUrl::toPercentEncoding(Body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool OpenExternalUrl(const QUrl& Url)
{
    if (Url.isEmpty() || !Url.isValid()) return false;
    if (Responders().UrlLauncher) return Responders().UrlLauncher(Url);
    return QDesktopServices::openUrl(Url);
}

void OpenWebLink(const QString& Link)
{
    if (IsWebLink(Link)) OpenExternalUrl(QUrl(Link, QUrl::StrictMode));
}

bool StartUpdateChecker(const QString& ProgramFolder)
{
    const QFileInfo checker(ProgramFolder + QStringLiteral("CheckForUpdates"));
    if (!checker.isFile() || !checker.isExecutable()) return false;
    const QString program = checker.absoluteFilePath();
    const QString folder = checker.absolutePath();
    if (Responders().ProgramStarter) return Responders().ProgramStarter(program, {}, folder);
    return QProcess::startDetached(program, {}, folder);
}

void CheckForUpdates()
{
    // The settings first: the checker finds the check already recorded, and whoever watches for the
    // checker knows that the settings are written.
    UpdateCheckLast = CurrentDateTime();
    try {
        WriteGeneralSettings(IniFile, IniFileName, AllInstancesSection);
    } catch (...) {
        // The checker still starts when writing the settings fails, and the error is rethrown
        // after it.
        StartUpdateChecker(AppFolder);
        throw;
    }
    StartUpdateChecker(AppFolder);
}

}  // namespace kx
