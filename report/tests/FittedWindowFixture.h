#pragma once

// The program's main window offscreen over a data set fitted with Mdul001's function 1: the real data page,
// result and graph pages and the real fit, with the seam of the Qt user interface.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/DataFileCommands.h"
#include "core/Preferences.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FitDriver.h"
#include "fitting/ModuleHost.h"
#include "results/pages/ResultPages.h"
#include "shell/QtHostUi.h"
#include "shell/tests/FunctionOneSetup.h"
#include "shell/tests/MainFormTestSupport.h"
#include "windows/PgData.h"

namespace kx::testing {

class FittedWindowFixture : public MainFormFixture {
protected:
    void SetUp() override
    {
        SetHostUi(&Ui);
        StartupModuleHost();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        ASSERT_GE(FindFtnModule(1), 0);
        RegisterResultPages();
        ViewPageClasses()[2308].Factory = PageFactory<TPgData>();
        ASSERT_TRUE(OpenDataFile(WriteDataSet()));
        ASSERT_EQ(GlobalVars.NPts, 20);
        UseFunction1();
        UseAllDataInFit = true;
        GlobalVars.FirstPt = 1;
        GlobalVars.LastPt = GlobalVars.NPts;
    }
    void TearDown() override
    {
        Form.reset();
        RunDeferredDeletes();
        UnloadFtnModules();
        ShutdownModuleHost();
        SetHostUi(nullptr);
    }

    std::string WriteDataSet()
    {
        // 10 exp(-0.5 X) + 1 with a small wobble, function 1's shape.
        std::string text = "3\r\nT\r\nX\r\nY\r\nSigmaY\r\n";
        for (int i = 0; i < 20; ++i) {
            const double x = i * 0.5;
            text += std::to_string(x) + " " +
                    std::to_string(10 * std::exp(-0.5 * x) + 1 + 0.01 * std::sin(i)) + " 1\r\n";
        }
        const std::string name = Dir.filePath("report.dta").toStdString();
        std::ofstream(name, std::ios::binary) << text;
        return name;
    }

    // The shown window with the real fit; FitOk false makes every fit fail.
    TKxMainForm& FittedWindow(bool Fit = true, bool FitOk = true)
    {
        TMainFormHooks hooks = Hooks();
        hooks.OpenDataFile = [](const QString& Name) { return kx::OpenDataFile(Name.toStdString()); };
        hooks.FtnAutoEstimates = kx::FtnAutoEstimates;
        hooks.RunFit = kx::RunFit;
        if (!FitOk) hooks.RunFit = [](auto&&...) { return false; };
        Form = std::make_unique<TKxMainForm>(hooks);
        Form->resize(1000, 700);
        Form->show();
        if (Fit) {
            EXPECT_TRUE(Form->DoOneAnalysis());
        }
        Form->FormUpdateMenu();
        return *Form;
    }

    QtHostUi Ui;
};

}  // namespace kx::testing
