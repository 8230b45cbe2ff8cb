// The word-processor probes on fake installation trees: where the office is looked for, what makes it
// installed, the version read from its registry file, and start-up with only LibreOffice.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitting/ModuleHost.h"
#include "report/ReportRegistration.h"
#include "report/tests/FakeOffice.h"
#include "core/testing/FakeHostUi.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

// A folder for PATH with a "soffice" that records being run, linked to the fake office's program.
QString RecordingSofficeOnPath(const QTemporaryDir& Folder, const QString& Target, const QString& Marker)
{
    // The script only touches the marker, so the marker existing afterwards shows whether this
    // soffice was ever run; it overwrites the fake office's own program file.
    WriteFile(Target, QByteArray("#!/bin/sh\ntouch '") + Marker.toUtf8() + "'\n");
    // Execute bits are added to the existing permissions so the script can be started through the
    // link.
    QFile::setPermissions(Target, QFile::permissions(Target) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const QString bin = Folder.filePath("bin");
    QDir().mkpath(bin);
    // PATH holds the link, not the file, so an office found through PATH has to be traced back to
    // the fake office's program folder.
    QFile::link(Target, bin + "/soffice");
    return bin;
}

TEST(WordProcessorProbes, WordIsNeverThereOnLinux)
{
    // Seeded with a non-empty value so the last expectation shows that GetWordVersion clears it.
    std::string version = "x";
    GetWordVersion(version);
    EXPECT_FALSE(IsWordInstalled());
    EXPECT_FALSE(IsWordRunning());
    EXPECT_EQ(version, "");
}

TEST(WordProcessorProbes, FolderSearchOrderIsVariableThenSofficeOnPathThenDebian)
{
    FakeOffice office;
    QTemporaryDir pathDir;
    const QString bin = RecordingSofficeOnPath(pathDir, office.ProgramDir() + "/soffice", pathDir.filePath("ran"));
    const EnvScope path("PATH", bin.toUtf8());
    // Before the variable is cleared, the folder comes back as the ProgramDir string itself, even
    // though PATH also leads to it.
    EXPECT_EQ(LibreOfficeProgramDir(), office.ProgramDir());
    {
        // The real folder behind the link, not the link's.
        const EnvScope none(LibreOfficeDirVariable, QByteArray());
        EXPECT_EQ(LibreOfficeProgramDir(), QFileInfo(office.ProgramDir()).canonicalFilePath());
        // The installed check also holds for the folder found through PATH.
        EXPECT_TRUE(IsLibreOfficeInstalled());
        // A PATH folder that does not exist leaves neither the variable nor soffice, so only the
        // Debian folder is left.
        const EnvScope emptyPath("PATH", pathDir.filePath("nothing").toUtf8());
        EXPECT_EQ(LibreOfficeProgramDir(), QString::fromLatin1(DebianLibreOfficeDir));
    }
    // Finding the office on PATH and checking it installed never ran soffice.
    EXPECT_FALSE(QFile::exists(pathDir.filePath("ran")));
}

TEST(WordProcessorProbes, InstalledNeedsTheProgramFilesAWindowPluginAndThePlugin)
{
    // Files lists what the fake office is built with, Plugin whether it gets its plug-in, and
    // Installed the expected answer.
    struct Case {
        std::initializer_list<const char*> Files;
        bool Plugin;
        bool Installed;
    };
    // Each failing row drops one of soffice, fundamentalrc, libswlo.so, any window plug-in or the
    // plug-in flag from a passing set; the two passing rows show that the gtk3 or the gen plug-in
    // will do.
    const Case cases[] = {
        {{"soffice", "fundamentalrc", "libswlo.so", "libvclplug_gtk3lo.so"}, true, true},
        {{"soffice", "fundamentalrc", "libswlo.so", "libvclplug_genlo.so"}, true, true},
        {{"soffice", "fundamentalrc", "libswlo.so"}, true, false},  // the office without a user interface
        {{"fundamentalrc", "libswlo.so", "libvclplug_gtk3lo.so"}, true, false},
        {{"soffice", "libswlo.so", "libvclplug_gtk3lo.so"}, true, false},
        {{"soffice", "fundamentalrc", "libvclplug_gtk3lo.so"}, true, false},
        {{"soffice", "fundamentalrc", "libswlo.so", "libvclplug_gtk3lo.so"}, false, false},
    };
    for (const Case& c : cases) {
        FakeOffice office(c.Files, c.Plugin);
        std::string files;
        // The file names are joined so that a failing case prints which set it was.
        for (const char* f : c.Files) files += std::string(f) + " ";
        EXPECT_EQ(IsLibreOfficeInstalled(), c.Installed) << files << "plug-in " << c.Plugin;
        // The version is read as before wherever the office is found.
        EXPECT_EQ(ReadLibreOfficeVersion(office.ProgramDir()), "7.6.4.1");
    }
    {
        // A test that reads the report back from a headless office of its own accepts one without a window
        // plug-in.
        FakeOffice office({"soffice", "fundamentalrc", "libswlo.so"});
        // Headless acceptance is global, so it is switched back off at once and cannot reach the
        // checks that follow.
        SetHeadlessOfficeAccepted(true);
        EXPECT_TRUE(IsLibreOfficeInstalled());
        SetHeadlessOfficeAccepted(false);
    }
    FakeOffice office;
    // Removing and recreating the folder leaves it present but empty, which must still count as
    // not installed.
    QDir(office.ProgramDir()).removeRecursively();
    QDir().mkpath(office.ProgramDir());
    EXPECT_FALSE(IsLibreOfficeInstalled());  // an empty folder
}

TEST(WordProcessorProbes, VersionComesFromTheProductNodeOfTheSetupComponent)
{
    // A null Xcd has main.xcd generated by MainXcd from the about-box and version strings; a
    // non-null one is written as it stands.
    struct Case {
        const char* AboutBox;
        const char* Version;
        QByteArray Xcd;
        const char* Expected;
    };
    // The about-box value wins when present, the version is used when it is empty, both empty give
    // "", and XML cut short gives "".
    const Case cases[] = {
        {"24.2.7.2", "24.2", {}, "24.2.7.2"},
        {"", "7.4", {}, "7.4"},
        {"", "", {}, ""},
        {"", "", "<oor:data><oor:component-data oor:name=\"Setup\">", ""},  // cut short
    };
    for (const Case& c : cases) {
        FakeOffice office;
        WriteFile(office.Root.filePath("office/share/registry/main.xcd"),
                  c.Xcd.isNull() ? MainXcd(c.AboutBox, c.Version) : c.Xcd);
        EXPECT_EQ(ReadLibreOfficeVersion(office.ProgramDir()), c.Expected) << c.AboutBox << "/" << c.Version;
    }
    QTemporaryDir nothing;
    // A program folder that was never created gives an empty version, not an error.
    EXPECT_EQ(ReadLibreOfficeVersion(nothing.filePath("program")), "");
}

using WordProcessorStartup = MainFormFixture;

TEST_F(WordProcessorStartup, OnlyLibreOfficeChoosesItAndNeverRunsTheOffice)
{
    FakeOffice office;
    QTemporaryDir pathDir;
    const QString marker = pathDir.filePath("ran");
    const QString bin = RecordingSofficeOnPath(pathDir, office.ProgramDir() + "/soffice", marker);
    const EnvScope path("PATH", bin.toUtf8());
    // With the variable cleared, the office can be found only through the soffice link on PATH.
    const EnvScope none(LibreOfficeDirVariable, QByteArray());

    FakeHostUi host;
    StartupModuleHost();
    RegisterReport();
    // The splash texts and the probes in the order start-up runs them.
    std::vector<std::string> log;
    // The hook records the splash calls made since the last probe, then clears them, so the log
    // interleaves splash texts and probes in the order start-up reaches them; then it runs the
    // real probe.
    SetWordProcessorProbe([&](TWordProcessorProbe Which) {
        for (const UiCall& call : host.CallsOf("Splash")) log.push_back(call.Text);
        log.push_back(Which == TWordProcessorProbe::Word ? "probe Word" : "probe LibreOffice");
        host.ClearCalls();
        ProbeWordProcessor(Which == TWordProcessorProbe::LibreOffice);
    });
    // The modules folder does not exist, which is why the scripted message box below is needed.
    ModuleFolder = pathDir.filePath("modules/").toStdString();
    // Word is preset as installed with an old version, and RptKind as 0, so the results show that
    // start-up overwrites all three.
    WordInstalled = true;
    WordVersion = "old";
    RptKind = 0;
    {
        ScriptedMsgBoxes boxes;  // "No valid function libraries loaded."
        TMainFormHooks hooks = Hooks();
        hooks.LoadModules = [] { StartupLoadModules(); };
        Form = std::make_unique<TKxMainForm>(hooks);
        Form->FormCreate();
    }
    // "Funtion" is matched exactly as start-up shows it.
    const std::vector<std::string> expected{"Loading Funtion Libraries...", "Checking for MSWord...", "probe Word",
                                            "Checking for LibreOffice...", "probe LibreOffice"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(WordInstalled);
    EXPECT_EQ(WordVersion, "");
    EXPECT_TRUE(LibreOfficeInstalled);
    EXPECT_EQ(LibreOfficeVersion, "7.6.4.1");
    // With only LibreOffice installed, start-up sets the report kind to 2.
    EXPECT_EQ(RptKind, 2);
    EXPECT_FALSE(QFile::exists(marker));

    // The form goes first, then queued deletions run, then the hooks are cleared before the host
    // shuts down; the LibreOffice globals are reset so later tests do not see this test's result.
    Form.reset();
    RunDeferredDeletes();
    SetWordProcessorProbe(nullptr);
    MainFormCommandHooks().GenerateReport = {};
    ShutdownModuleHost();
    LibreOfficeInstalled = false;
    LibreOfficeVersion.clear();
}

}  // namespace
}  // namespace kx::testing
