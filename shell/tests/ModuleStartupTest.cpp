// The main window's creation with the real module loading over a folder that holds Mdul001 beside faulty
// function libraries: the window comes up with Mdul001's functions, and the faulty ones are named in one box.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "fitting/FtnLists.h"
#include "fitting/ModuleHost.h"
#include "shell/QtHostUi.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

using ModuleStartup = MainFormFixture;

TEST_F(ModuleStartup, TheWindowComesUpWhateverTheFaultyModulesBesideMdul001Do)
{
    QTemporaryDir modules;
    ASSERT_TRUE(modules.isValid());
    const auto place = [&](const char* source, const char* name) {
        const QString target = modules.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(QString::fromLatin1(source), target)) << name;
        return target.toStdString();
    };
    place(KX_MDUL001, "Mdul001.kxl");
    const std::string initThrows = place(KXE_MODULE_INIT_THROWS, "x1_init_throws.kxl");
    const std::string nameError = place(KXE_MODULE_NAME_ERROR, "x2_name_error.kxl");
    const std::string traps = place(KXE_MODULE_UNMASKS_TRAPS, "x3_traps.kxl");
    const std::string number17 = place(KXE_MODULE_NUMBER_17, "x4_number_17.kxl");

    QtHostUi host;
    SetHostUi(&host);
    StartupModuleHost();
    ModuleFolder = modules.path().toStdString() + "/";
    {
        ScriptedMsgBoxes boxes;
        TMainFormHooks hooks = Hooks();
        hooks.LoadModules = [] { StartupLoadModules(); };
        hooks.BuildCategories = [] { BuildCategoryList(); };
        Form = std::make_unique<TKxMainForm>(hooks);
        Form->FormCreate();
        Form->show();
        EXPECT_TRUE(Form->isVisible());

        ASSERT_EQ(boxes.Requests().size(), 1u);  // no "No valid function libraries loaded."
        const std::string text = boxes.Requests()[0].Text.toStdString();
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_TRUE(text.starts_with("These function libraries were not loaded:\r\n")) << text;
        for (const std::string& file : {initThrows, nameError, number17})
            EXPECT_NE(text.find("\r\n" + file + ": "), std::string::npos) << file;
        EXPECT_EQ(text.find(traps), std::string::npos);
        EXPECT_EQ(FtnModules.Count(), 2);  // Mdul001 and the module whose controls were undone
        EXPECT_EQ(FtnNames->Count(), 28);
        EXPECT_EQ(fegetexcept(), 0);
        Form.reset();
    }
    ShutdownModuleHost();
    SetHostUi(nullptr);
}

}  // namespace
}  // namespace kx::testing
