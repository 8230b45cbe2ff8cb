#include "fitting/ModuleHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/HeaderCaptions.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/HostTable.h"
#include "CountingModuleLoader.h"
#include "TestModules.h"

namespace kx {
namespace {

using testing::CountingModuleLoader;
using testing::FakeHostUi;
using testing::TempModuleFolder;

bool Resident(const std::string& path)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) return false;
    dlclose(h);
    return true;
}

class ModuleHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        StartupModuleHost();
        ModuleFolder = folder.Folder();
        SetFtnListsRebuilder([this] { ++rebuilds; });
    }
    void TearDown() override
    {
        ShutdownModuleHost();
        SetFtnListsRebuilder(nullptr);
        ShutdownAnalysisState();
    }

    FakeHostUi ui;
    TempModuleFolder folder;
    int rebuilds = 0;
};

// An ELF header of 64 bytes with the given class, byte order, type and machine.
std::string ElfHeader(unsigned char cls, unsigned char data, uint16_t type, uint16_t machine)
{
    std::string h(64, '\0');
    h[0] = '\x7f';
    h[1] = 'E';
    h[2] = 'L';
    h[3] = 'F';
    h[4] = static_cast<char>(cls);
    h[5] = static_cast<char>(data);
    h[6] = 1;
    std::memcpy(&h[16], &type, 2);
    std::memcpy(&h[18], &machine, 2);
    return h;
}

TEST_F(ModuleHostTest, OnlyLittleEndianX8664SharedObjectsAreLoadable)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool loadable;
    };
    const std::vector<Case> cases = {
        {"elf64.kxl", ElfHeader(2, 1, 3, 62), true},
        {"elf32.kxl", ElfHeader(1, 1, 3, 3), false},
        {"aarch64.kxl", ElfHeader(2, 1, 3, 183), false},
        {"bigendian.kxl", ElfHeader(2, 2, 3, 62), false},
        {"executable.kxl", ElfHeader(2, 1, 2, 62), false},
        {"pe.kxl", std::string("MZ") + std::string(200, '\0'), false},
        {"text.kxl", "not a library\n", false},
        {"short.kxl", "\x7f" "ELF", false},
        {"empty.kxl", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsLoadableModuleFile(folder.Write(c.name, c.bytes)), c.loadable);
    }
    EXPECT_TRUE(IsLoadableModuleFile(KXT_MODULE_PROBE));
    EXPECT_FALSE(IsLoadableModuleFile(folder.Path("missing.kxl")));
    EXPECT_FALSE(IsLoadableModuleFile(folder.Folder()));
}

TEST_F(ModuleHostTest, ForeignFilesAreSkippedWithoutLoadingAndTheModuleBesideThemLoads)
{
    CountingModuleLoader loader;
    folder.Write("a_elf32.kxl", ElfHeader(1, 1, 3, 3));
    folder.Write("b_aarch64.kxl", ElfHeader(2, 1, 3, 183));
    folder.Write("c_pe.kxl", std::string("MZ") + std::string(200, '\0'));
    folder.Write("d_text.so", "text\n");
    std::filesystem::create_directory(folder.Path("e_dir.kxl"));
    const std::string good = folder.Copy(KXT_MODULE_PROBE, "f.kxl");

    LoadFtnModules();

    EXPECT_EQ(loader.OpenedPaths, std::vector<std::string>{good});
    ASSERT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(FtnModules[0].FileName, good);
    EXPECT_EQ(rebuilds, 1);
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
    EXPECT_FALSE(Resident(good));
}

TEST_F(ModuleHostTest, EmptyOrMissingFolderLoadsNothingAndStillRebuildsTheLists)
{
    CountingModuleLoader loader;
    LoadFtnModules();
    ModuleFolder = folder.Path("missing") + "/";
    LoadFtnModules();
    EXPECT_EQ(FtnModules.Count(), 0);
    EXPECT_EQ(loader.TotalOpens(), 0);
    EXPECT_EQ(rebuilds, 2);
}

// Each module alone in the folder: accepted or rejected, and its library closed exactly once either way.
TEST_F(ModuleHostTest, IdentityChecksAcceptOrRejectEachModule)
{
    struct Case {
        const char* name;
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"probe", KXT_MODULE_PROBE, true},
        {"no KxLib_Type", KXT_MODULE_NO_TYPE, false},
        {"type in lower case", KXT_MODULE_LOWER_TYPE, true},
        {"another library type", KXT_MODULE_OTHER_TYPE, false},
        {"no KxLib_Number", KXT_MODULE_NO_NUMBER, false},
        {"no first number", KXT_MODULE_NO_FIRST, false},
        {"no last number", KXT_MODULE_NO_LAST, false},
        {"first after last", KXT_MODULE_FIRST_AFTER_LAST, false},
        {"no kxl_FtnName", KXT_MODULE_NO_FTNNAME, false},
        {"all names empty", KXT_MODULE_UNNAMED, false},
        {"first name at 100", KXT_MODULE_NAMED_AT_100, true},
        {"InitCBFuncs refuses", KXT_MODULE_INIT_REFUSES, false},
        {"other interface version", KXT_MODULE_ABI_MISMATCH, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingModuleLoader loader;
        TempModuleFolder own;
        ModuleFolder = own.Folder();
        const std::string path = own.Copy(c.path, "m.kxl");

        LoadFtnModules();

        EXPECT_EQ(loader.TotalOpens(), 1);
        EXPECT_EQ(FtnModules.Count(), c.accepted ? 1 : 0);
        EXPECT_EQ(loader.TotalCloses(), c.accepted ? 0 : 1);
        UnloadFtnModules();
        EXPECT_TRUE(loader.Balanced());
        EXPECT_FALSE(Resident(path));
    }
}

TEST_F(ModuleHostTest, AcceptedModuleKeepsItsIdentityAndEntryPoints)
{
    const std::string path = folder.Copy(KXT_MODULE_NAMED_AT_100, "m.kxl");
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 1);
    const TkxlFtnModulesItem& m = FtnModules[0];
    EXPECT_EQ(m.FileName, path);
    EXPECT_EQ(m.LibType, "KXFTNLIB");
    EXPECT_EQ(m.LibDescription, "KXT test module");
    EXPECT_EQ(m.LibNumber, 903);
    EXPECT_EQ(m.FtnFirstNum, 1);
    EXPECT_EQ(m.FtnLastNum, 100);
    EXPECT_NE(m.EntryFtnName, nullptr);
    EXPECT_NE(m.EntryFtnIsLinear, nullptr);
    EXPECT_NE(m.EntryAbortKxFtnU, nullptr);
    EXPECT_EQ(m.EntryFTN, nullptr);
    EXPECT_EQ(GetFtnName(100), "KXT test module");
    EXPECT_EQ(GetFtnName(99), "");
}

TEST_F(ModuleHostTest, RefusedInitialisationRejectsOnlyThatModule)
{
    CountingModuleLoader loader;
    folder.Copy(KXT_MODULE_INIT_REFUSES, "a.kxl");
    folder.Copy(KXT_MODULE_ABI_MISMATCH, "b.kxl");
    const std::string good = folder.Copy(KXT_MODULE_SECOND, "c.kxl");
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(FtnModules[0].FileName, good);
    EXPECT_EQ(loader.TotalCloses(), 2);
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
}

TEST_F(ModuleHostTest, DuplicateNumberKeepsTheFirstEnumeratedKxlBeforeSo)
{
    CountingModuleLoader loader;
    const std::string so = folder.Copy(KXT_MODULE_PROBE, "a.so");
    const std::string kxl = folder.Copy(KXT_MODULE_DUPLICATE, "z.kxl");
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(FtnModules[0].FileName, kxl);
    EXPECT_EQ(FtnModules[0].LibDescription, "duplicate");
    EXPECT_EQ(loader.OpenedPaths, (std::vector<std::string>{kxl, so}));
    EXPECT_FALSE(Resident(so));
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
}

TEST_F(ModuleHostTest, ListIsOrderedByPathWithoutRegardToCaseAndRoutesOverlapsByIt)
{
    folder.Copy(KXT_MODULE_PROBE, "B.kxl");   // serves 1..10, function 1 "KXT test module"
    folder.Copy(KXT_MODULE_SECOND, "a.kxl");  // serves 1..10, function 1 "second"
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 2);
    EXPECT_EQ(FtnModules[0].FileName, folder.Path("a.kxl"));
    EXPECT_EQ(FindFtnModule(1), 0);
    EXPECT_EQ(GetFtnName(1), "second");
}

TEST_F(ModuleHostTest, UnloadByNumberClosesThatModuleAndAlwaysRebuilds)
{
    CountingModuleLoader loader;
    folder.Copy(KXT_MODULE_PROBE, "a.kxl");
    const std::string second = folder.Copy(KXT_MODULE_SECOND, "b.kxl");
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 2);
    rebuilds = 0;

    EXPECT_EQ(UnloadFtnModuleByNumber(901), second);
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_FALSE(Resident(second));
    EXPECT_EQ(UnloadFtnModuleByNumber(4711), "");
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(rebuilds, 2);

    UnloadFtnModules();
    EXPECT_EQ(FtnModules.Count(), 0);
    EXPECT_TRUE(loader.Balanced());
    EXPECT_EQ(loader.TotalCloses(), 2);
}

TEST_F(ModuleHostTest, LoadingOneFileSkipsEmptyNamesAndForeignFiles)
{
    CountingModuleLoader loader;
    LoadFtnModuleFile("");
    LoadFtnModuleFile(folder.Write("text.kxl", "text"));
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(loader.TotalOpens(), 0);

    const std::string path = folder.Copy(KXT_MODULE_PROBE, "one.kxl");
    LoadFtnModuleFile(path);
    LoadFtnModuleFile(path);  // the same number again: refused, its extra reference closed
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(rebuilds, 2);
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
    EXPECT_FALSE(Resident(path));
}

using ReceivedFn = int32_t (*)(kxl_global_vars**, int32_t**, kxl_host_table*, int32_t*);

TEST_F(ModuleHostTest, ProbeReceivesTheHostTableTheRecordAndThePointLimit)
{
    const std::string path = folder.Copy(KXT_MODULE_PROBE, "probe.kxl");
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 1);
    const auto received = reinterpret_cast<ReceivedFn>(dlsym(FtnModules[0].Handle, "kxt_Received"));
    ASSERT_NE(received, nullptr);
    kxl_global_vars* vars = nullptr;
    int32_t* limit = nullptr;
    kxl_host_table table;
    int32_t calls = 0;
    received(&vars, &limit, &table, &calls);

    EXPECT_EQ(vars, &GlobalVars);
    EXPECT_EQ(limit, &MaxPtsLimit);
    EXPECT_EQ(calls, 1);
    const kxl_host_table& host = HostTable();
    EXPECT_EQ(table.size, sizeof(kxl_host_table));
    EXPECT_EQ(table.abi_version, KXL_ABI_VERSION);
    EXPECT_EQ(std::memcmp(&table, &host, sizeof table), 0);

    // Positions 3..107 are 105 distinct routines; 108..146 all hold the one empty routine.
    std::vector<void*> slots(144);
    std::memcpy(slots.data(), reinterpret_cast<const char*>(&table) + 8, 144 * sizeof(void*));
    for (int p = 3; p <= 146; ++p) EXPECT_NE(slots[p - 3], nullptr) << "position " << p;
    for (int p = 3; p <= 107; ++p)
        for (int q = p + 1; q <= 107; ++q) EXPECT_NE(slots[p - 3], slots[q - 3]) << p << " and " << q;
    for (int p = 108; p <= 146; ++p) EXPECT_EQ(slots[p - 3], slots[108 - 3]) << "position " << p;
    EXPECT_NE(slots[108 - 3], slots[107 - 3]);
}

// A string the host allocated is freed by the module that replaces it, and the module's string by the
// host (the leak-checking run of these tests sees both).
TEST_F(ModuleHostTest, WideStringsAreFreedAcrossTheInterface)
{
    folder.Copy(KXT_MODULE_PROBE, "probe.kxl");
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 1);
    const auto type = reinterpret_cast<kxl_KxLib_Type_fn>(dlsym(FtnModules[0].Handle, "KxLib_Type"));
    ASSERT_NE(type, nullptr);
    kxl_wstr s = WstrFromUtf8("a host string the module frees");
    ASSERT_EQ(type(&s), KXL_S_OK);
    EXPECT_EQ(WstrToUtf8(s), "KXFTNLIB");
    kxl_wstr_free(s);
}

TEST_F(ModuleHostTest, StartupSetsDefaultNamesAndLimitsAndLoadsWithSplashTexts)
{
    folder.Copy(KXT_MODULE_PROBE, "probe.kxl");
    SetWstr(at1(GlobalVars.PNames, 127), "kept");
    StartupLoadModules();

    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.PNames, 1)), "P1");
    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.PNames, 126)), "P126");
    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.PNames, 127)), "kept");
    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.KNames, 126)), "K126");
    EXPECT_EQ(at1(GlobalVars.K, 126), 1.0L);
    EXPECT_EQ(at1(GlobalVars.PLL, 1), -GlobalVars.MaxParamValue);
    EXPECT_EQ(at1(GlobalVars.PUL, 126), GlobalVars.MaxParamValue);
    EXPECT_GT(GlobalVars.MaxParamValue, 1e4899L);
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_FALSE(WordInstalled);
    EXPECT_FALSE(LibreOfficeInstalled);

    std::vector<std::string> splash;
    for (const auto& c : ui.CallsOf("Splash")) splash.push_back(c.Text);
    EXPECT_EQ(splash, (std::vector<std::string>{"Loading Funtion Libraries...", "Checking for MSWord...",
                                                "Checking for LibreOffice..."}));
}

TEST_F(ModuleHostTest, ModuleHostStartupSetsTheFolderAndTheFunctionNameProvider)
{
    StartupModuleHost();
    EXPECT_TRUE(ModuleFolder.ends_with("/KXL/")) << ModuleFolder;
    ModuleFolder = folder.Folder();
    folder.Copy(KXT_MODULE_PROBE, "probe.kxl");
    LoadFtnModules();
    GlobalVars.FtnNum = 1;
    EXPECT_EQ(GetFitHeaderText(2, 4), "KXT test module");
    ShutdownModuleHost();
    EXPECT_EQ(FtnModules.Count(), 0);
    EXPECT_EQ(GetFitHeaderText(2, 4), "");
}

#ifdef KX_MDUL001
// Mdul001 takes the table; until its function groups answer names it is rightly not kept.
TEST_F(ModuleHostTest, DeliveredModuleIsClosedCompletelyWhateverTheOutcome)
{
    CountingModuleLoader loader;
    const std::string path = folder.Copy(KX_MDUL001, "Mdul001.kxl");
    LoadFtnModules();
    EXPECT_EQ(loader.TotalOpens(), 1);
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
    EXPECT_FALSE(Resident(path));
}
#endif

}  // namespace
}  // namespace kx
