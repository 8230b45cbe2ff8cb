/*
 * Gives each main-window test a freshly started analysis state, a settings file inside its own
 * temporary folder and a page registry whose factories all build recording pages; the destructor
 * destroys the window, runs deferred deletions and only then puts the original factories back and
 * shuts the state down. Hooks() supplies outside routines that append to Events instead of loading
 * modules or reading files, and OpenSucceeds, ConfirmAnswer and FailingPts steer their answers.
 * Every MsgPage writes to one shared Log, so a test clears it before the messages it wants to
 * count.
 */
#pragma once

// Fixture of the main-window tests: a fresh analysis state and settings file per test, and a main window
// built without modules whose outside routines are recorded.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/IniFile.h"
#include "fitting/FitDriver.h"
#include "shell/GeneralSettings.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormState.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/ResponderGuard.h"

namespace kx::testing {

// A page that records the program messages it receives as "<number>/<WParam>/<LParam>".
// It is a placeholder page otherwise.
class MsgPage : public TPgPlaceholder {
public:
    MsgPage(TFormSheet* Sheet, void* TransferRec) : TPgPlaceholder(Sheet, TransferRec) {}
    static std::vector<std::string>& Log()
    {
        // A function-local static shared by every MsgPage of every test; the fixture clears it on
        // construction, and readers clear it after each check so earlier messages are not counted
        // again.
        static std::vector<std::string> log;
        return log;
    }

protected:
    bool HandleKxMsg(KxMsgEvent& Msg) override
    {
        // A page without a sheet logs tag 0; with the sheet tag prefixed an entry reads e.g.
        // "2308:2231/0/1".
        const int tag = Sheet() != nullptr ? Sheet()->Tag : 0;
        Log().push_back(std::to_string(tag) + ":" + std::to_string(Msg.Msg) + "/" +
                        std::to_string(Msg.WParam) + "/" + std::to_string(Msg.LParam));
        // The entry is pushed before the placeholder handles the message, so it is logged whatever
        // that handling returns.
        return TPgPlaceholder::HandleKxMsg(Msg);
    }
};

class MainFormFixture : public ::testing::Test {
protected:
    MainFormFixture()
    {
        StartupAnalysisState();
        ResetDataSetGlobals();
        ResetGeneralSettings();
        UpdateCheckAuto = false;
        ClearRunFlags();
        FitRunning = false;
        FitAbortRequested = false;
        RunStatusDlg = nullptr;
        TabImagesShow = true;
        TabsAtTop = true;
        DisplayStatusLine = true;
        MruFileOpenOnStart = true;
        IniFile.reset();
        // Settings are dropped and then pointed at a file in Dir, so nothing read or written by
        // the window leaves the per-test folder.
        IniFileName = Dir.filePath(QStringLiteral("kurvex.ini")).toStdString();
        MsgPage::Log().clear();
        // Every registered page class is switched to MsgPage; the original factories are kept in
        // SavedFactories for the destructor to restore.
        for (auto& [id, row] : ViewPageClasses()) {
            SavedFactories.emplace_back(id, row.Factory);
            row.Factory = PageFactory<MsgPage>();
        }
    }
    ~MainFormFixture() override
    {
        // The window and anything it scheduled with deleteLater go before the factories are
        // restored and the analysis state is shut down.
        Form.reset();
        RunDeferredDeletes();
        for (auto& [id, factory] : SavedFactories) ViewPageClasses()[id].Factory = factory;
        ClearRunFlags();
        FitRunning = false;
        IniFile.reset();
        SetCurrentDateTimeClock({});
        ShutdownAnalysisState();
    }

    TMainFormHooks Hooks()
    {
        TMainFormHooks hooks;
        hooks.LoadModules = [this] { Events.push_back("LoadModules"); };
        hooks.BuildCategories = [] {};
        hooks.Arguments = [this] { return Arguments; };
        hooks.RecreateTables = [this](int32_t Pts, int32_t NC) {
            Events.push_back("Recreate " + std::to_string(Pts) + " " + std::to_string(NC));
            // A table size equal to FailingPts reports failure without touching the tables; with
            // the default -1 no point count matches.
            return Pts == FailingPts ? false : RecreateDataTables(Pts, NC);
        };
        hooks.OpenDataFile = [this](const QString& Name) {
            Events.push_back("Open " + Name.toStdString());
            // A failing open leaves NPts as it was; a successful one claims 5 points whatever the
            // named file holds.
            if (!OpenSucceeds) return false;
            GlobalVars.NPts = 5;
            return true;
        };
        hooks.ConfirmSaveCurrentData = [this] {
            Events.push_back("ConfirmSave");
            return ConfirmAnswer;
        };
        hooks.CloseInstance = [this] { Events.push_back("CloseInstance"); };
        hooks.UnloadModules = [this] { Events.push_back("UnloadModules"); };
        return hooks;
    }

    // The window, constructed only (no FormCreate).
    TKxMainForm& Make()
    {
        // Only the constructor runs; a test that needs the start-up steps calls FormCreate itself.
        Form = std::make_unique<TKxMainForm>(Hooks());
        return *Form;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TKxMainForm> Form;
    std::vector<std::string> Events;
    QStringList Arguments;
    bool OpenSucceeds = true;
    bool ConfirmAnswer = true;
    int32_t FailingPts = -1;
    std::vector<std::pair<int32_t, TPageFactory>> SavedFactories;
};

}  // namespace kx::testing
