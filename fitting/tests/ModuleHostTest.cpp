/*
 * Exercises the function-library host. Each test points ModuleFolder at a temporary folder of
 * copied or hand-written files and calls LoadFtnModules or LoadFtnModuleFile. It then checks which
 * modules land in FtnModules, which are listed by LastModuleRejections, what the fake UI and
 * stderr show, and how often the list rebuilder ran. CountingModuleLoader tallies library opens
 * and closes so a test can demand they balance. Resident asks the dynamic loader whether a path is
 * still mapped after unloading. The fixture starts analysis state before the host and shuts them
 * down in reverse order.
 */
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
    // RTLD_NOLOAD returns a handle only when the library is already mapped and never loads it.
    // That handle still adds a reference, so it is closed at once to leave the count as it was.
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
        // Overrides the default folder that StartupModuleHost sets, so each test sees only the
        // files it wrote into its own temporary folder.
        ModuleFolder = folder.Folder();
        // Every list rebuild bumps rebuilds, so tests can check how many times loads and unloads
        // rebuilt the function lists. The lambda captures this fixture, which is why TearDown
        // clears it again.
        SetFtnListsRebuilder([this] { ++rebuilds; });
    }
    void TearDown() override
    {
        // The host is shut down while the rebuilder is still installed, so any rebuild that
        // shutdown triggers still reaches this fixture's counter.
        ShutdownModuleHost();
        SetFtnListsRebuilder(nullptr);
        ShutdownAnalysisState();
    }

    FakeHostUi ui;
    // Write, Copy and Path create files and names inside this folder; SetUp hands its Folder() to
    // ModuleFolder.
    TempModuleFolder folder;
    int rebuilds = 0;
};

// An ELF header of 64 bytes with the given class, byte order, type and machine.
std::string ElfHeader(unsigned char cls, unsigned char data, uint16_t type, uint16_t machine)
{
    std::string h(64, '\0');
    // Bytes 0..3 are the ELF magic. Byte 4 is the class (1 for 32-bit, 2 for 64-bit), byte 5 the
    // byte order (1 little-endian, 2 big-endian) and byte 6 the ELF version.
    h[0] = '\x7f';
    h[1] = 'E';
    h[2] = 'L';
    h[3] = 'F';
    h[4] = static_cast<char>(cls);
    h[5] = static_cast<char>(data);
    h[6] = 1;
    // e_type and e_machine are copied in host byte order. On a little-endian machine, ElfHeader(2,
    // 1, 3, 62) therefore reads as a 64-bit shared object (type 3) for x86-64 (62), while type 2
    // is an executable.
    std::memcpy(&h[16], &type, 2);
    std::memcpy(&h[18], &machine, 2);
    return h;
}

TEST_F(ModuleHostTest, OnlyLittleEndianX8664SharedObjectsAreLoadable)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Only the first case is a valid header; every other case breaks one field. elf32short is cut
    // to 52 bytes and is still judged by its class, while the 4-byte file and the empty file are
    // only reported as not ELF shared objects.
    const std::vector<Case> cases = {
        {"elf64.kxl", ElfHeader(2, 1, 3, 62), ""},
        {"elf32.kxl", ElfHeader(1, 1, 3, 3), "wrong class: a 32-bit object, a 64-bit one is needed"},
        {"aarch64.kxl", ElfHeader(2, 1, 3, 183), "wrong machine: built for machine 183, x86-64 (62) is needed"},
        {"bigendian.kxl", ElfHeader(2, 2, 3, 62), "wrong byte order: big-endian"},
        {"executable.kxl", ElfHeader(2, 1, 2, 62), "not an ELF shared object"},
        {"pe.kxl", std::string("MZ") + std::string(200, '\0'), "not an ELF shared object"},
        {"text.kxl", "not a library\n", "not an ELF shared object"},
        {"short.kxl", "\x7f" "ELF", "not an ELF shared object"},
        {"elf32short.kxl", ElfHeader(1, 1, 3, 3).substr(0, 52), "wrong class: a 32-bit object, a 64-bit one is needed"},
        {"empty.kxl", "", "not an ELF shared object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModuleFileProblem(folder.Write(c.name, c.bytes)), c.problem);
    }
    // A real built module passes the same check. A missing path and a folder both fail as
    // unreadable rather than as foreign files.
    EXPECT_EQ(ModuleFileProblem(KXT_MODULE_PROBE), "");
    EXPECT_EQ(ModuleFileProblem(folder.Path("missing.kxl")), "cannot be read");
    EXPECT_EQ(ModuleFileProblem(folder.Folder()), "cannot be read");
}

// Every file of the two patterns that is not loaded is named with its reason, in one box and on stderr.
TEST_F(ModuleHostTest, ForeignFilesAreSkippedWithoutLoadingReportedAndTheModuleBesideThemLoads)
{
    CountingModuleLoader loader;
    const std::string elf32 = folder.Write("a_elf32.kxl", ElfHeader(1, 1, 3, 3));
    folder.Write("b_aarch64.kxl", ElfHeader(2, 1, 3, 183));
    folder.Write("c_pe.kxl", std::string("MZ") + std::string(200, '\0'));
    const std::string text = folder.Write("d_text.so", "text\n");
    // A folder with a module suffix is rejected as unreadable. g_notes.txt matches neither
    // pattern, so it is neither loaded nor listed as rejected.
    std::filesystem::create_directory(folder.Path("e_dir.kxl"));
    const std::string good = folder.Copy(KXT_MODULE_PROBE, "f.kxl");
    folder.Write("g_notes.txt", "not a module file name\n");

    ::testing::internal::CaptureStderr();
    LoadFtnModules();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    // Only the valid copy reaches the dynamic loader; the foreign files are judged from their
    // bytes and never opened.
    EXPECT_EQ(loader.OpenedPaths, std::vector<std::string>{good});
    ASSERT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(FtnModules[0].FileName, good);
    // One rebuild for the whole folder, not one per file.
    EXPECT_EQ(rebuilds, 1);
    const std::vector<TModuleRejection>& rejected = LastModuleRejections();
    ASSERT_EQ(rejected.size(), 5u);  // the .kxl files in name order, then the .so
    EXPECT_EQ(rejected[0], (TModuleRejection{elf32, "wrong class: a 32-bit object, a 64-bit one is needed"}));
    EXPECT_EQ(rejected[3], (TModuleRejection{folder.Path("e_dir.kxl"), "cannot be read"}));
    EXPECT_EQ(rejected[4], (TModuleRejection{text, "not an ELF shared object"}));
    const auto boxes = ui.CallsOf("Error");
    ASSERT_EQ(boxes.size(), 1u);
    // The box starts with a heading line and lists each rejection as "path: reason", joined by
    // CRLF.
    EXPECT_TRUE(boxes[0].Text.starts_with("These function libraries were not loaded:\r\n" + elf32 +
                                          ": wrong class"))
        << boxes[0].Text;
    EXPECT_NE(boxes[0].Text.find("\r\n" + text + ": not an ELF shared object"), std::string::npos);
    // stderr gets the same rejections one per line, each with a program prefix and ending in LF.
    EXPECT_NE(stderrText.find("Kurvex: function library not loaded: " + text + ": not an ELF shared object\n"),
              std::string::npos)
        << stderrText;

    // A load with nothing to reject shows nothing and leaves no rejections behind.
    UnloadFtnModules();
    std::filesystem::remove_all(folder.Path("e_dir.kxl"));
    for (const char* name : {"a_elf32.kxl", "b_aarch64.kxl", "c_pe.kxl", "d_text.so"})
        std::filesystem::remove(folder.Path(name));
    LoadFtnModules();
    EXPECT_TRUE(LastModuleRejections().empty());
    // Still only the one box from the first load, since a load with no rejections shows nothing.
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
    UnloadFtnModules();
    // After the final unload every open has its close, and the module is no longer mapped.
    EXPECT_TRUE(loader.Balanced());
    EXPECT_FALSE(Resident(good));
}

TEST_F(ModuleHostTest, EmptyOrMissingFolderLoadsNothingAndStillRebuildsTheLists)
{
    CountingModuleLoader loader;
    LoadFtnModules();
    // The trailing slash follows the form ModuleFolder takes from StartupModuleHost. The folder
    // does not exist, yet this load also rebuilds, so there are two rebuilds in all.
    ModuleFolder = folder.Path("missing") + "/";
    LoadFtnModules();
    EXPECT_EQ(FtnModules.Count(), 0);
    EXPECT_EQ(loader.TotalOpens(), 0);
    EXPECT_EQ(rebuilds, 2);
}

// Each module alone in the folder: accepted or rejected with its reason, and its library closed exactly once
// either way.
TEST_F(ModuleHostTest, IdentityChecksAcceptOrRejectEachModule)
{
    struct Case {
        const char* name;
        const char* path;
        const char* reason;  // nullptr: accepted
    };
    // Each case copies one test module to m.kxl in a fresh folder. A rejected module is opened and
    // closed once by the host, while an accepted one stays open until UnloadFtnModules. The
    // library type is accepted in lower case. First-after-last yields an empty range 10..1, which
    // is reported like a range without names.
    const Case cases[] = {
        {"probe", KXT_MODULE_PROBE, nullptr},
        {"no KxLib_Type", KXT_MODULE_NO_TYPE, "missing export KxLib_Type"},
        {"type in lower case", KXT_MODULE_LOWER_TYPE, nullptr},
        {"another library type", KXT_MODULE_OTHER_TYPE, "library type \"KXOTHERLIB\" is not KXFTNLIB"},
        {"no KxLib_Number", KXT_MODULE_NO_NUMBER, "missing export KxLib_Number"},
        {"no first number", KXT_MODULE_NO_FIRST, "missing export kxl_FtnFirstNum"},
        {"no last number", KXT_MODULE_NO_LAST, "missing export kxl_FtnLastNum"},
        {"first after last", KXT_MODULE_FIRST_AFTER_LAST, "no function of 10..1 has a name"},
        {"no kxl_FtnName", KXT_MODULE_NO_FTNNAME, "missing export kxl_FtnName"},
        {"all names empty", KXT_MODULE_UNNAMED, "no function of 1..100 has a name"},
        {"first name at 100", KXT_MODULE_NAMED_AT_100, nullptr},
        {"InitCBFuncs refuses", KXT_MODULE_INIT_REFUSES, "InitCBFuncs refused the host table (status FFFFFFFF)"},
        {"other interface version", KXT_MODULE_ABI_MISMATCH,
         "InitCBFuncs refused the host table (status FFFFFFFF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new loader and folder per case keep open and close counts and rejections from leaking
        // between cases.
        CountingModuleLoader loader;
        TempModuleFolder own;
        ModuleFolder = own.Folder();
        const std::string path = own.Copy(c.path, "m.kxl");

        LoadFtnModules();

        EXPECT_EQ(loader.TotalOpens(), 1);
        EXPECT_EQ(FtnModules.Count(), c.reason == nullptr ? 1 : 0);
        EXPECT_EQ(loader.TotalCloses(), c.reason == nullptr ? 0 : 1);
        if (c.reason == nullptr)
            EXPECT_TRUE(LastModuleRejections().empty());
        else
            EXPECT_EQ(LastModuleRejections(), (std::vector<TModuleRejection>{{path, c.reason}}));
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
    // NAMED_AT_100 names only function 100, so GetFtnName returns its name there and an empty
    // string for 99.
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
    // Both refusals close their own libraries (two closes), and loading carries on to c.kxl.
    ASSERT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(FtnModules[0].FileName, good);
    EXPECT_EQ(loader.TotalCloses(), 2);
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
}

TEST_F(ModuleHostTest, DuplicateNumberKeepsTheFirstEnumeratedKxlBeforeSoAndNamesBothFiles)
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
    EXPECT_EQ(LastModuleRejections(),
              (std::vector<TModuleRejection>{{so, "library number 900 is already used by " + kxl}}));
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
}

// A range that shares even one number with a module loaded before is refused; the load order is the byte
// order of the file names, the list order the path without regard to case.
TEST_F(ModuleHostTest, OverlappingRangeIsRefusedNamingBothFilesAndTheListIsOrderedWithoutRegardToCase)
{
    CountingModuleLoader loader;
    const std::string first = folder.Copy(KXT_MODULE_PROBE, "B.kxl");       // 900, 1..10, loaded first
    const std::string overlap = folder.Copy(KXT_MODULE_SECOND, "a.kxl");    // 901, 1..10
    const std::string other = folder.Copy(KXT_MODULE_CATALOGUE_MORE, "c.kxl");  // 911, 201..210
    LoadFtnModules();
    // B.kxl loads before a.kxl because 'B' sorts before 'a' by byte, so a.kxl is the one refused.
    // The list still puts B before c by case-insensitive path.
    ASSERT_EQ(FtnModules.Count(), 2);
    EXPECT_EQ(FtnModules[0].FileName, first);
    EXPECT_EQ(FtnModules[1].FileName, other);
    EXPECT_EQ(LastModuleRejections(),
              (std::vector<TModuleRejection>{{overlap, "function numbers 1..10 overlap 1..10 of " + first}}));
    EXPECT_FALSE(Resident(overlap));
    EXPECT_EQ(GetFtnName(1), "KXT test module");

    // One shared number at either end is enough.
    UnloadFtnModules();
    std::filesystem::remove(overlap);
    std::filesystem::remove(other);
    const std::string atTen = folder.Copy(KXT_MODULE_NAMED_AT_100, "C.kxl");  // 903, 1..100
    LoadFtnModules();
    // C.kxl sorts after B.kxl by byte, so it loads second, and its range 1..100 shares 1..10 with
    // B.
    EXPECT_EQ(LastModuleRejections(),
              (std::vector<TModuleRejection>{{atTen, "function numbers 1..100 overlap 1..10 of " + first}}));
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
}

TEST_F(ModuleHostTest, UnloadByNumberClosesThatModuleAndAlwaysRebuilds)
{
    CountingModuleLoader loader;
    folder.Copy(KXT_MODULE_PROBE, "a.kxl");                                   // 900, 1..10
    const std::string second = folder.Copy(KXT_MODULE_CATALOGUE_MORE, "b.kxl");  // 911, 201..210
    LoadFtnModules();
    ASSERT_EQ(FtnModules.Count(), 2);
    // Reset so that only the rebuilds caused by the two unload calls below are counted.
    rebuilds = 0;

    EXPECT_EQ(UnloadFtnModuleByNumber(911), second);
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_FALSE(Resident(second));
    // An unknown number returns an empty path and changes nothing, but still rebuilds; two calls
    // give two rebuilds.
    EXPECT_EQ(UnloadFtnModuleByNumber(4711), "");
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(rebuilds, 2);

    UnloadFtnModules();
    EXPECT_EQ(FtnModules.Count(), 0);
    EXPECT_TRUE(loader.Balanced());
    // Two closes in all: one for 911 above and one for 900 at the full unload.
    EXPECT_EQ(loader.TotalCloses(), 2);
}

TEST_F(ModuleHostTest, LoadingOneFileSkipsEmptyNamesAndReportsForeignFiles)
{
    CountingModuleLoader loader;
    // An empty name is ignored: no box, no rejection.
    LoadFtnModuleFile("");
    EXPECT_TRUE(ui.CallsOf("Error").empty());
    const std::string text = folder.Write("text.kxl", "text");
    LoadFtnModuleFile(text);
    // A foreign file is rejected from its bytes, before any open and without a rebuild.
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(loader.TotalOpens(), 0);
    EXPECT_EQ(LastModuleRejections(), (std::vector<TModuleRejection>{{text, "not an ELF shared object"}}));

    const std::string path = folder.Copy(KXT_MODULE_PROBE, "one.kxl");
    LoadFtnModuleFile(path);
    EXPECT_TRUE(LastModuleRejections().empty());
    LoadFtnModuleFile(path);  // the same number again: refused, its extra reference closed
    EXPECT_EQ(LastModuleRejections(),
              (std::vector<TModuleRejection>{{path, "library number 900 is already used by " + path}}));
    EXPECT_EQ(FtnModules.Count(), 1);
    // Two rebuilds, from the accepted load and from the refused duplicate; the foreign file caused
    // none.
    EXPECT_EQ(rebuilds, 2);
    // One box for the foreign text file and one for the duplicate; the successful load shows none.
    EXPECT_EQ(ui.CallsOf("Error").size(), 2u);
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
    // The export is looked up through the handle the host kept for the loaded module.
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
    // A byte comparison shows that the module's copy of the table equals the host's own table.
    EXPECT_EQ(std::memcmp(&table, &host, sizeof table), 0);

    // Positions 3..107 are 105 distinct routines; 108..146 all hold the one empty routine.
    std::vector<void*> slots(144);
    // The 8-byte offset skips the leading fields. The next 144 pointers are positions 3..146, so
    // position p is slots[p - 3].
    std::memcpy(slots.data(), reinterpret_cast<const char*>(&table) + 8, 144 * sizeof(void*));
    for (int p = 3; p <= 146; ++p) EXPECT_NE(slots[p - 3], nullptr) << "position " << p;
    for (int p = 3; p <= 107; ++p)
        for (int q = p + 1; q <= 107; ++q) EXPECT_NE(slots[p - 3], slots[q - 3]) << p << " and " << q;
    for (int p = 108; p <= 146; ++p) EXPECT_EQ(slots[p - 3], slots[108 - 3]) << "position " << p;
    // The shared empty routine differs from the last real routine at position 107.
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
    // KxLib_Type replaces the host string through the pointer and returns the type name in its own
    // allocation.
    ASSERT_EQ(type(&s), KXL_S_OK);
    EXPECT_EQ(WstrToUtf8(s), "KXFTNLIB");
    kxl_wstr_free(s);
}

TEST_F(ModuleHostTest, StartupSetsDefaultNamesAndLimitsAndLoadsWithSplashTexts)
{
    folder.Copy(KXT_MODULE_PROBE, "probe.kxl");
    // Slot 127 is set before startup. The checks below show the defaults reaching only 126 and
    // leaving 127 as it was.
    SetWstr(at1(GlobalVars.PNames, 127), "kept");
    StartupLoadModules();

    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.PNames, 1)), "P1");
    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.PNames, 126)), "P126");
    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.PNames, 127)), "kept");
    EXPECT_EQ(WstrToUtf8(at1(GlobalVars.KNames, 126)), "K126");
    // Each default K is 1, and each parameter's limits are minus and plus MaxParamValue.
    EXPECT_EQ(at1(GlobalVars.K, 126), 1.0L);
    EXPECT_EQ(at1(GlobalVars.PLL, 1), -GlobalVars.MaxParamValue);
    EXPECT_EQ(at1(GlobalVars.PUL, 126), GlobalVars.MaxParamValue);
    // A bound beyond 1e4899 needs long double's extended range, which double cannot hold.
    EXPECT_GT(GlobalVars.MaxParamValue, 1e4899L);
    EXPECT_EQ(FtnModules.Count(), 1);
    EXPECT_FALSE(WordInstalled);
    EXPECT_FALSE(LibreOfficeInstalled);

    std::vector<std::string> splash;
    // Splash texts are collected in call order, so the comparison also checks the order of the
    // three startup steps.
    for (const auto& c : ui.CallsOf("Splash")) splash.push_back(c.Text);
    EXPECT_EQ(splash, (std::vector<std::string>{"Loading Funtion Libraries...", "Checking for MSWord...",
                                                "Checking for LibreOffice..."}));
}

TEST_F(ModuleHostTest, ModuleHostStartupSetsTheFolderAndTheFunctionNameProvider)
{
    // Called again so ModuleFolder returns to its default, which ends in /KXL/.
    StartupModuleHost();
    EXPECT_TRUE(ModuleFolder.ends_with("/KXL/")) << ModuleFolder;
    ModuleFolder = folder.Folder();
    folder.Copy(KXT_MODULE_PROBE, "probe.kxl");
    LoadFtnModules();
    GlobalVars.FtnNum = 1;
    // With FtnNum 1, header text (2, 4) gives the probe's name for function 1 through the provider
    // StartupModuleHost installs. Once shutdown has unloaded every module, the same call gives an
    // empty string.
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
    // The module is opened exactly once. After unloading, the opens and closes balance and the
    // library is unmapped, whether it was kept or refused.
    EXPECT_EQ(loader.TotalOpens(), 1);
    UnloadFtnModules();
    EXPECT_TRUE(loader.Balanced());
    EXPECT_FALSE(Resident(path));
}
#endif

}  // namespace
}  // namespace kx
