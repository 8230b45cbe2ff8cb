// The help handler and the Help menu's commands: help files by context in a help folder of HTML pages or
// lone files, the support e-mail and web links (only what the program means to open reaches the system),
// and Check for Updates. Everything the program hands to the desktop is observed through the responders.

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/HostUi.h"
#include "core/WideText.h"
#include "fitting/FtnHelp.h"
#include "fitting/FtnLists.h"
#include "fitting/ModuleHost.h"
#include "shell/AppGlobals.h"
#include "shell/HelpSupport.h"
#include "shell/QtHostUi.h"
#include "shell/SingleInstance.h"
#include "shell/VersionInfo.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

void WriteText(const QString& Path, const QByteArray& Text)
{
    // Creates any missing parent folders first, so nested help paths such as "gref/context.map"
    // can be written. The test fails, naming the path, if the file cannot be opened.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
    f.write(Text);
}

// A main window over a program folder of its own, with QtHostUi as the host and every launch recorded.
class HelpCommands : public MainFormFixture {
protected:
    HelpCommands()
    {
        // Saves the global folders before pointing them into Dir; the destructor puts them back.
        // AppFolder ends in '/', so names can be appended directly. Make runs last, after the
        // folders are set.
        SetHostUi(&Host);
        SavedAppFolder = AppFolder;
        SavedHelpFolder = AppHelpFolder;
        AppFolder = Dir.path() + u'/';
        AppHelpFolder = AppFolder + QStringLiteral("Help/");
        HelpFolder = AppHelpFolder.toStdString();
        Make();
    }
    ~HelpCommands() override
    {
        // Undoes the constructor in reverse: the form first, then the host, then the saved
        // folders. It also empties the UDF help list and the help map, so later tests start empty.
        Form.reset();
        SetHostUi(nullptr);
        AppFolder = SavedAppFolder;
        AppHelpFolder = SavedHelpFolder;
        UDFHelpFiles.clear();
        HelpMap.clear();
    }

    // The local files opened, in order.
    std::vector<QString> Opened() const
    {
        std::vector<QString> files;
        // Turns each launched URL into a local path; a URL that is not a file gives an empty
        // string.
        for (const QUrl& url : Launched) files.push_back(url.toLocalFile());
        return files;
    }
    QString Help(const char* Relative) const { return AppHelpFolder + QString::fromUtf8(Relative); }

    QtHostUi Host;
    std::vector<QUrl> Launched;
    // While the fixture lives, every URL launch is recorded and reported as successful, so nothing
    // reaches the desktop.
    ResponderGuard<UrlLauncherResponder> LaunchGuard{Responders().UrlLauncher, [this](const QUrl& Url) {
                                                         Launched.push_back(Url);
                                                         return true;
                                                     }};
    QString SavedAppFolder;
    QString SavedHelpFolder;
};

TEST(HelpFileTable, EveryRangeBoundary)
{
    // Contexts fall into bands of 10000. The band 20000..29999 has no file. From 100000 each band
    // maps to gmdul000..gmdul009; for example, 105000 falls in the 100000 band and gives
    // gmdul000.chm. Negative contexts and contexts from 200000 on give "".
    const std::pair<int32_t, const char*> cases[] = {
        {-1, ""},
        {0, "gmdul015.chm"},
        {9999, "gmdul015.chm"},
        {10000, "ggstarted.chm"},
        {19999, "ggstarted.chm"},
        {20000, ""},
        {29999, ""},
        {30000, "gref.chm"},
        {39999, "gref.chm"},
        {40000, "gprgmmr.chm"},
        {49999, "gprgmmr.chm"},
        {50000, "gmdul010.chm"},
        {59999, "gmdul010.chm"},
        {60000, "gmdul011.chm"},
        {99999, "gmdul014.chm"},
        {100000, "gmdul000.chm"},
        {105000, "gmdul000.chm"},
        {190000, "gmdul009.chm"},
        {199999, "gmdul009.chm"},
        {200000, ""},
        {INT32_MIN, ""},
        {INT32_MAX, ""},
    };
    for (const auto& [context, file] : cases)
        EXPECT_EQ(HelpFileForContext(context).toStdString(), file) << "context " << context;
}

// gref.chm as a folder of HTML with a map, gprgmmr.chm as a lone file; everything else missing.
TEST_F(HelpCommands, ContextsOpenMappedPagesFilesOrTheContentsOfGref)
{
    WriteText(Help("gref/index.html"), "<html>contents</html>");
    WriteText(Help("gref/setup.html"), "<html>setup</html>");
    WriteText(AppFolder + QStringLiteral("x.html"), "outside");
    // The map tolerates spaces around '='. A line without '=' is skipped. Entries that leave the
    // folder, are absolute or name a missing file all fall back to index.html.
    WriteText(Help("gref/context.map"),
              "30165 = setup.html\n30170=../../x.html\n30175=/etc/passwd\n30180=missing.html\nrubbish\n");
    WriteText(Help("gprgmmr.chm"), "a compiled file");
    // Canonical paths are used, because the opened local files are compared with them.
    const QString index = QFileInfo(Help("gref/index.html")).canonicalFilePath();
    const QString setup = QFileInfo(Help("gref/setup.html")).canonicalFilePath();

    const std::pair<int32_t, QString> cases[] = {
        {30165, setup},                // the mapped page
        {30170, index},                // a page outside the folder
        {30175, index},                // an absolute page
        {30180, index},                // a page that is not there
        {31000, index},                // no map line
        {40000, Help("gprgmmr.chm")},  // a lone file: its contents
        {105000, index},               // gmdul000.chm missing: the contents of gref.chm
        {25000, index},                // no file for the context
        {-5, index},
    };
    for (const auto& [context, file] : cases) {
        Launched.clear();
        bool callHelp = true;
        // The handler reports that it dealt with the context and sets callHelp to false. Each
        // context opens exactly one file.
        EXPECT_TRUE(Form->ApplicationHelpHandler(context, callHelp));
        EXPECT_FALSE(callHelp);
        EXPECT_EQ(Opened(), std::vector<QString>{file}) << "context " << context;
    }
    bool callHelp = true;
    Form->ApplicationHelpHandler(105000, callHelp);
    // The help file name is recorded even when the file is missing, and it is emptied for a
    // context that has no file.
    EXPECT_EQ(ApplicationHelpFile, QStringLiteral("gmdul000.chm"));
    Form->ApplicationHelpHandler(25000, callHelp);
    EXPECT_TRUE(ApplicationHelpFile.isEmpty());

    // Contents, and the same reached through HostUi (function help, dialogs' F1).
    Launched.clear();
    Form->ExecuteCommand(2165);
    Ui().ShowHelpContext(30165);
    // The contents page and the mapped page open in the order asked.
    EXPECT_EQ(Opened(), (std::vector<QString>{index, setup}));
}

TEST_F(HelpCommands, NothingOpensWithoutGref)
{
    // A folder named like a help file but without index.html does not count. With no gref folder,
    // nothing opens for any of these contexts or for the command.
    WriteText(Help("gmdul015.chm/readme.txt"), "a folder named like the file, without index.html");
    bool callHelp = true;
    for (int32_t context : {0, 30165, 25000}) Form->ApplicationHelpHandler(context, callHelp);
    Form->ExecuteCommand(2165);
    EXPECT_TRUE(Launched.empty());  // and no box: the test main fails on one
}

TEST_F(HelpCommands, F1OnAControlReachesTheHandler)
{
    WriteText(Help("gref/index.html"), "contents");
    WriteText(Help("gref/setup.html"), "setup");
    WriteText(Help("gref/context.map"), "30165=setup.html\n");
    // The context comes from the "HelpContext" property of the focused widget. The test waits for
    // focus before triggering F1, because the handler works from the focused widget.
    auto* edit = new QLineEdit(Form.get());
    edit->setProperty("HelpContext", 30165);
    Form->setCentralWidget(edit);
    Form->show();
    QApplication::setActiveWindow(Form.get());
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
    Form->findChild<QAction*>(QStringLiteral("actF1"))->trigger();
    const QString setup = QFileInfo(Help("gref/setup.html")).canonicalFilePath();
    EXPECT_EQ(Opened(), std::vector<QString>{setup});

    // A dialog's F1 reaches the same handler through HostUi; the dialog's own context serves its controls.
    Launched.clear();
    TPgCtrlDialogext dialog(Form.get());
    dialog.setProperty("HelpContext", 30165);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // btnOK has no context of its own, so the dialog's property supplies 30165.
    dialog.btnOK->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dialog.btnOK; }));
    dialog.findChild<QAction*>(QStringLiteral("actF1"))->trigger();
    EXPECT_EQ(Opened(), std::vector<QString>{setup});
    dialog.hide();
}

TEST_F(HelpCommands, CurrentFunctionOpensTheDocumentOfAUserDefinedFunction)
{
    // A document whose name contains kxHelpUDF-<number> opens when that number is the current
    // function.
    WriteText(Help("my kxHelpUDF-4901.pdf"), "pdf");
    GlobalVars.FtnNum = 4901;
    Form->ExecuteCommand(2168);
    EXPECT_EQ(Opened(), std::vector<QString>{Help("my kxHelpUDF-4901.pdf")});
}

TEST_F(HelpCommands, UserDefinedFunctionsIsVisibleOnlyWithDocumentsAndRunsItsDialog)
{
    Form->UpdateMenu();
    // The action is hidden until UDFHelpFiles lists at least one document.
    EXPECT_FALSE(Form->Action(2169)->isVisible());
    UDFHelpFiles = {"x kxHelpUDF-4901.txt"};
    Form->UpdateMenu();
    EXPECT_TRUE(Form->Action(2169)->isVisible());

    std::vector<QString> titles;
    // Records each modal dialog's title and returns 2 instead of showing the dialog.
    ResponderGuard modal(Responders().ModalDialog, [&](QDialog& Shown) {
        titles.push_back(Shown.windowTitle());
        return int32_t{2};
    });
    // The scripted-functions file is placed inside Dir before the module host starts. The host is
    // shut down before the titles are checked.
    SetWstr(GlobalVars.ScriptFtnsFile, Dir.filePath(QStringLiteral("KxScriptFtns.cfg")).toStdString());
    StartupModuleHost();
    EXPECT_TRUE(Form->ExecuteCommand(2169));
    EXPECT_TRUE(Form->ExecuteCommand(2117));
    ShutdownModuleHost();
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("User Defined Function Help Documents"),
                                            QStringLiteral("Edit Scripted Functions")}));
}

TEST(SupportMail, TheUrlDecodesToTheAddressSubjectAndBody)
{
    // The body mixes CR LF with characters that have meaning in URLs ('&', '?', '#', '%', '=') and
    // a non-ASCII letter. Fully decoded, it must come back unchanged.
    const QString body = QStringLiteral("\r\n\r\nVersion: 1 [64 Bit]\r\nLib & Co? #1 100% é=x\r\nend");
    const QUrl url = SupportMailUrl(QStringLiteral("support@kurvex.example.org"), body);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@kurvex.example.org"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Kurvex Support: "));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    // CR LF reaches the encoded URL as "%0D%0A".
    EXPECT_TRUE(url.toEncoded().contains("%0D%0A"));

    // Each address here gives an empty URL: query or fragment characters, extra or missing '@', an
    // empty part, a space, a comma, a percent sign, a newline, or an empty string.
    for (const char* address :
         {"a?b@c.example", "a@b@c.example", "@c.example", "a@", "a b@c.example", "a@b,c.example",
          "a%40@c.example", "a&cc=x@c.example", "a#@c.example", "a\n@c.example", "", "no-at.example"})
        EXPECT_TRUE(SupportMailUrl(QString::fromUtf8(address), body).isEmpty()) << address;
}

TEST(WebLinks, OnlyHttpAndHttpsWithAHost)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://kurvex.example.org", true},
        {"http://x.example/a?b=1", true},
        {"HTTPS://X.EXAMPLE", true},
        {"file:///etc/passwd", false},
        {"javascript:x", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"mailto:a@b.example", false},
        {"", false},
        {"ftp://x.example", false},
    };
    for (const auto& [link, web] : cases) EXPECT_EQ(IsWebLink(QString::fromUtf8(link)), web) << link;
}

TEST_F(HelpCommands, WebAndMailCommandsOpenOnlyWhatTheProgramMeans)
{
    // None of these links, nor the address with "?cc=", launches anything.
    for (const char* link : {"file:///etc/passwd", "javascript:x", "/usr/bin/xterm"}) {
        AppWebLink = QString::fromUtf8(link);
        Form->ExecuteCommand(2171);
    }
    AppSupportEmail = QStringLiteral("x?cc=y@example.org");
    Form->ExecuteCommand(2167);
    EXPECT_TRUE(Launched.empty());

    AppWebLink = QStringLiteral("https://kurvex.example.org/start");
    Form->ExecuteCommand(2171);
    AppSupportEmail = QString::fromLatin1(DefaultAppSupportEmail);
    Form->ExecuteCommand(2167);
    // The valid link and the default address launch exactly twice, in that order. The mail body is
    // the system information text.
    ASSERT_EQ(Launched.size(), 2u);
    EXPECT_EQ(Launched[0], QUrl(QStringLiteral("https://kurvex.example.org/start")));
    EXPECT_EQ(Launched[1].path(), QString::fromLatin1(DefaultAppSupportEmail));
    EXPECT_EQ(QUrlQuery(Launched[1]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              BuildSystemInfoText());
}

class SystemInfo : public ::testing::Test {
protected:
    SystemInfo()
    {
        // Fixed values for every field the system information text reads, so the expected string
        // can be written out in full. An empty Word version leaves "MS Word version: " with
        // nothing after it.
        AppVersion = QStringLiteral("9.8.7");
        AppExeName = QString::fromLatin1(KX_MDUL001);
        WinVersionText = "Debian GNU/Linux 12";
        ServicePackText = "6.1.0";
        OnWindows64 = true;
        WordVersion.clear();
        LibreOfficeVersion = "7.4";
    }
    // Stops the module host that each test starts, so modules do not carry over.
    ~SystemInfo() override { ShutdownModuleHost(); }
    const QString Tail = QStringLiteral(
        "\r\n\r\nOS version: Debian GNU/Linux 12 6.1.0 (64 Bit)\r\nMS Word version: \r\nLibreOffice version: "
        "7.4");
};

TEST_F(SystemInfo, WithoutModulesTheVersionLineIsFollowedByTheOsLine)
{
    StartupModuleHost();
    // The version line has two spaces before "[64 Bit]". Without modules, the OS lines follow it
    // directly.
    EXPECT_EQ(BuildSystemInfoText(), QStringLiteral("\r\n\r\nVersion: 9.8.7  [64 Bit]\r\n") + Tail);
    OnWindows64 = false;
    // When OnWindows64 is false, the OS line says "(32 Bit)".
    EXPECT_TRUE(BuildSystemInfoText().contains(QStringLiteral("6.1.0 (32 Bit)\r\n")));
}

TEST_F(SystemInfo, EachModuleOnItsOwnLine)
{
    StartupModuleHost();
    // One loaded module adds a libraries heading line, then its description, file version and "[64
    // Bit]", separated by two spaces each.
    LoadFtnModuleFile(KX_MDUL001);
    ASSERT_EQ(FtnModules.Count(), 1);
    const std::string description = FtnModules[0].LibDescription;
    const std::string version = GetFileVersionString(KX_MDUL001);
    ASSERT_FALSE(description.empty());
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(BuildSystemInfoText(),
              QStringLiteral("\r\n\r\nVersion: 9.8.7  [64 Bit]\r\nKurvex Function Libraries:\r\n") +
                  QString::fromStdString(description + "  " + version + "  [64 Bit]") + Tail);
}

class UpdateCheck : public HelpCommands {
protected:
    UpdateCheck()
    {
        // Every check records this fixed value from the clock.
        SetCurrentDateTimeClock([] { return 46000.25; });
    }

    // UpdateCheckLast as the settings file on disk holds it.
    std::string LastOnDisk() const
    {
        TqvrIniFile file(IniFileName);
        // "none" is returned when the key is missing, so a check that never writes the file cannot
        // match "46000".
        return file.ReadString(AllInstancesSection, "UpdateCheckLast", "none");
    }
    QString Checker() const { return AppFolder + QStringLiteral("CheckForUpdates"); }
};

TEST_F(UpdateCheck, NothingStartsWithoutAnExecutableCheckerYetTheCheckIsRecorded)
{
    // The set-ups build on each other: no checker, then a folder at the checker's path, then a
    // non-executable file once the folder is removed.
    const std::vector<std::function<void()>> setups = {
        [] {},
        [this] { QDir().mkpath(Checker()); },
        [this] {
            QDir(Checker()).removeRecursively();
            WriteText(Checker(), "#!/bin/sh\n");
            QFile::setPermissions(Checker(), QFile::ReadOwner | QFile::WriteOwner);
        },
    };
    for (std::size_t i = 0; i < setups.size(); ++i) {
        setups[i]();
        // Clears the value in memory and the settings file before each run, so what is read back
        // comes from this run alone. The value in memory stays 46000.25, while the file is
        // expected to hold "46000".
        UpdateCheckLast = 0;
        IniFile.reset();
        QFile::remove(QString::fromStdString(IniFileName));
        Form->ExecuteCommand(2164);  // the test main fails on any start
        EXPECT_EQ(UpdateCheckLast, 46000.25) << "set-up " << i;
        EXPECT_EQ(LastOnDisk(), "46000") << "set-up " << i;
    }
}

TEST_F(UpdateCheck, AnExecutableCheckerStartsOnceByItsPathWithoutArguments)
{
    WriteText(Checker(), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(Checker(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<std::pair<QString, QStringList>> starts;
    QString folder;
    ResponderGuard guard(
        Responders().ProgramStarter,
        [&](const QString& Program, const QStringList& Arguments, const QString& WorkingFolder) {
            starts.emplace_back(Program, Arguments);
            folder = WorkingFolder;
            return true;
        });
    Form->ExecuteCommand(2164);
    // The checker starts once, by absolute path, with no arguments and with the program folder as
    // its working folder. The check is recorded as before.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].first, QFileInfo(Checker()).absoluteFilePath());
    EXPECT_TRUE(QDir::isAbsolutePath(starts[0].first));
    EXPECT_TRUE(starts[0].second.isEmpty());
    EXPECT_EQ(QDir(folder), QDir(AppFolder));
    EXPECT_EQ(LastOnDisk(), "46000");
}

}  // namespace
}  // namespace kx::testing
