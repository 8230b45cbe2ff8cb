/*
 * Finds module files in ModuleFolder, binds each one into the name-sorted FtnModules list, and
 * reports the files that were turned down. A loading routine opens a ModuleRejectionReport and a
 * RebuildOnExit. LoadAndBind then opens the library, and BindFtnModule hands over the host table
 * before CheckAndBind reads the module's identity, checks for collisions and fetches its entry
 * points. Rejections gather in PendingRejections until the outermost report closes. An item closes
 * its library when it is destroyed, except when the list's destructor has already cleared its
 * handle at program exit. The start-up routines install the list rebuilder, the default names and
 * the module folder.
 */
#include "fitting/ModuleHost.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "core/AnalysisState.h"
#include "core/AppPaths.h"
#include "core/HeaderCaptions.h"
#include "core/HostUi.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FtnHelp.h"
#include "fitting/FtnLists.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleCall.h"

namespace kx {

TFtnModuleList FtnModules;
std::string ModuleFolder;

bool WordInstalled = false;
std::string WordVersion;
bool LibreOfficeInstalled = false;
std::string LibreOfficeVersion;

namespace {

// Both stay empty until their setters run, and every call site tests them first, so an empty one
// does nothing.
std::function<void()> FtnListsRebuilder;
std::function<void(TWordProcessorProbe)> WordProcessorProbe;

// Compares case-insensitively through std::tolower in the current C locale, and a prefix sorts
// first: "abc" against "ABCd" gives -1. The unsigned char cast keeps negative char values out of
// tolower.
int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

template <class Fn>
Fn Lookup(void* Handle, ModuleLoader& Loader, const char* Name)
{
    // Callers take a null result as a missing export: a required one rejects the module, an
    // optional one leaves its entry null.
    return reinterpret_cast<Fn>(Loader.Symbol(Handle, Name));
}

// The text result of one export call: NULL before the call, freed after it.
struct WstrOut {
    kxl_wstr s = nullptr;
    WstrOut() = default;
    // Frees the text on every way out, including when CallModuleExport throws after the module has
    // already written s.
    ~WstrOut() { kxl_wstr_free(s); }
    WstrOut(const WstrOut&) = delete;
    WstrOut& operator=(const WstrOut&) = delete;
};

// A text export of the identity: status checked, the text converted and freed.
std::string CallText(const std::string& Module, const char* Export, kxl_KxLib_Type_fn fn)
{
    WstrOut text;
    // A negative status throws, and any other status is ignored; the text is converted before
    // WstrOut frees it.
    CallModuleExport(Module, Export, NoFtnNum, fn, &text.s);
    return WstrToUtf8(text.s);
}

int32_t CallInt(const std::string& Module, const char* Export, kxl_KxLib_Number_fn fn)
{
    int32_t value = 0;
    CallModuleExport(Module, Export, NoFtnNum, fn, &value);
    return value;
}

// A library error the module recorded during the export just called: cleared, and its text as a reason.
std::string TakeLibraryError(const std::string& During)
{
    // The flag is cleared before the text is built, so the next check after a later export starts
    // clean.
    if (GlobalVars.LibError == 0) return {};
    GlobalVars.LibError = 0;
    return During + " recorded a library error: " + WstrToUtf8(GlobalVars.LibErrorMsg);
}

// Range(3, 7) gives "3..7".
std::string Range(int32_t First, int32_t Last) { return std::to_string(First) + ".." + std::to_string(Last); }

// Steps 2 to 9 of binding, and the collision checks; the reason of a rejection, empty when the module is
// accepted. Exceptions (failed calls) reach the caller, which rejects.
std::string CheckAndBind(TkxlFtnModulesItem& item, void* Handle, ModuleLoader& Loader, const std::string& FileName)
{
    // The checks run in this order, and the first failure returns its reason. The type comes
    // first, and FileName is stored only once the type is KXFTNLIB.
    const std::string missing = "missing export ";
    const std::string& label = FileName;
    const auto type = Lookup<kxl_KxLib_Type_fn>(Handle, Loader, "KxLib_Type");
    if (type == nullptr) return missing + "KxLib_Type";
    item.LibType = CallText(label, "KxLib_Type", type);
    if (!SameText(item.LibType, "KXFTNLIB")) return "library type \"" + item.LibType + "\" is not KXFTNLIB";

    item.FileName = FileName;

    if (const auto description = Lookup<kxl_KxLib_Description_fn>(Handle, Loader, "KxLib_Description"))
        item.LibDescription = CallText(label, "KxLib_Description", description);

    const auto number = Lookup<kxl_KxLib_Number_fn>(Handle, Loader, "KxLib_Number");
    if (number == nullptr) return missing + "KxLib_Number";
    item.LibNumber = CallInt(label, "KxLib_Number", number);
    // The type is compared case-insensitively, but the description is matched exactly, so only
    // number 17 described as "KXL: Basic" gets both flags.
    item.EvaluationsTestFlags = item.LibNumber == 17 && item.LibDescription == "KXL: Basic";
    item.EvaluationsReadArgumentsInPlace = item.EvaluationsTestFlags;
    // Library numbers must be unique across FtnModules, which is why UnloadFtnModuleByNumber can
    // stop at the first match.
    for (int32_t i = 0; i < FtnModules.Count(); ++i)
        if (FtnModules[i].LibNumber == item.LibNumber)
            return "library number " + std::to_string(item.LibNumber) + " is already used by " +
                   FtnModules[i].FileName;

    // The offset export is optional; without it FtnOffSet stays 0.
    if (const auto offset = Lookup<kxl_FtnOffSet_fn>(Handle, Loader, "kxl_FtnOffSet"))
        item.FtnOffSet = CallInt(label, "kxl_FtnOffSet", offset);
    const auto first = Lookup<kxl_FtnFirstNum_fn>(Handle, Loader, "kxl_FtnFirstNum");
    const auto last = Lookup<kxl_FtnLastNum_fn>(Handle, Loader, "kxl_FtnLastNum");
    // Both exports are looked up before either is called, so a module missing one of them runs no
    // range export.
    if (first == nullptr) return missing + "kxl_FtnFirstNum";
    if (last == nullptr) return missing + "kxl_FtnLastNum";
    item.FtnFirstNum = CallInt(label, "kxl_FtnFirstNum", first);
    item.FtnLastNum = CallInt(label, "kxl_FtnLastNum", last);
    for (int32_t i = 0; i < FtnModules.Count(); ++i) {
        const TkxlFtnModulesItem& m = FtnModules[i];
        // Two closed ranges overlap when each starts no later than the other ends. For example,
        // 5..10 and 10..12 share 10 and are refused, while 5..9 and 10..12 pass.
        if (item.FtnFirstNum <= m.FtnLastNum && m.FtnFirstNum <= item.FtnLastNum)
            return "function numbers " + Range(item.FtnFirstNum, item.FtnLastNum) + " overlap " +
                   Range(m.FtnFirstNum, m.FtnLastNum) + " of " + m.FileName;
    }

    // Every entry except kxl_FtnName is optional and stays null when the module lacks it.
    item.EntryFtnName = Lookup<kxl_FtnName_fn>(Handle, Loader, "kxl_FtnName");
    item.EntryFtnCategory = Lookup<kxl_FtnCategory_fn>(Handle, Loader, "kxl_FtnCategory");
    item.EntryFtnIsLinear = Lookup<kxl_FtnIsLinear_fn>(Handle, Loader, "kxl_FtnIsLinear");
    item.EntryFTN = Lookup<kxl_FTN_fn>(Handle, Loader, "kxl_FTN");
    item.EntryAnalyticalDerivatives =
        Lookup<kxl_AnalyticalDerivatives_fn>(Handle, Loader, "kxl_AnalyticalDerivatives");
    item.EntryAutoEstimates = Lookup<kxl_AutoEstimates_fn>(Handle, Loader, "kxl_AutoEstimates");
    item.EntrySelectFTN = Lookup<kxl_SelectFTN_fn>(Handle, Loader, "kxl_SelectFTN");
    item.EntryAbortKxFtnU = Lookup<kxl_AbortKxFtnU_fn>(Handle, Loader, "kxl_AbortKxFtnU");
    item.EntryMultiFitPermitted = Lookup<kxl_MultiFitPermitted_fn>(Handle, Loader, "kxl_MultiFitPermitted");
    item.EntryMultiFitGenerateConfigs =
        Lookup<kxl_MultiFitGenerateConfigs_fn>(Handle, Loader, "kxl_MultiFitGenerateConfigs");
    if (item.EntryFtnName == nullptr) return missing + "kxl_FtnName";

    // At least one named function; counted in 64 bits, so that a range ending at the largest integer ends.
    for (int64_t n = item.FtnFirstNum; n <= item.FtnLastNum; ++n) {
        const auto num = static_cast<int32_t>(n);
        WstrOut name;
        CallModuleExport(item.Label(), "kxl_FtnName", num, item.EntryFtnName, num, &name.s);
        if (std::string error = TakeLibraryError("kxl_FtnName for function " + std::to_string(num));
            !error.empty())
            return error;
        // The first non-empty name accepts the module, and later numbers are not asked.
        if (kxl_wstr_len(name.s) > 0) return {};
    }
    return "no function of " + Range(item.FtnFirstNum, item.FtnLastNum) + " has a name";
}

// Rejections not yet reported, the depth of open report scopes, and the last report.
std::vector<TModuleRejection> PendingRejections;
// Counts the nested ModuleRejectionReport scopes; only the one that brings it back to 0 reports.
int ReportDepth = 0;
std::vector<TModuleRejection> LastRejections;

void Reject(const std::string& FileName, const std::string& Reason)
{
    PendingRejections.push_back({FileName, Reason});
}

// Loads one file and binds it; a library that is not taken into the list is closed at once.
void LoadAndBind(const std::string& FileName)
{
    ModuleLoader& loader = CurrentModuleLoader();
    // A file that cannot be opened is rejected with the loader's error text, when the loader gives
    // one.
    void* handle = loader.Open(FileName);
    if (handle == nullptr) {
        const std::string error = loader.LastError();
        Reject(FileName, error.empty() ? "cannot be loaded" : "cannot be loaded: " + error);
        return;
    }
    std::string reason;
    if (!BindFtnModule(handle, FileName, &reason)) {
        // BindFtnModule leaves the handle to its caller on failure, so it is closed here and never
        // twice.
        loader.Close(handle);
        Reject(FileName, reason);
    }
}

std::vector<std::string> FilesWithExtension(const std::string& Folder, std::string_view Extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads make an unreadable folder give no names instead of throwing, and an
    // error partway through ends the listing.
    std::filesystem::directory_iterator it(Folder, ec);
    if (ec) return names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        // The match is case-sensitive, and a name that is only the extension (".kxl") is skipped.
        // std::sort orders by byte value, not by CompareText.
        if (name.size() > Extension.size() && name.ends_with(Extension)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Rebuilds the lists on every way out of a change of the module list. A failure of the rebuild reaches
// the caller, unless an exception is already on its way out: that one is kept.
struct RebuildOnExit {
    // Records how many exceptions were in flight when the guard was made, so the destructor can
    // tell a normal exit from unwinding.
    int pending = std::uncaught_exceptions();
    ~RebuildOnExit() noexcept(false)
    {
        // On a normal exit a failing rebuild propagates; during unwinding its exception is
        // swallowed so that the program is not terminated.
        if (std::uncaught_exceptions() == pending) {
            RebuildFtnLists();
            return;
        }
        try {
            RebuildFtnLists();
        } catch (...) {
        }
    }
};

}  // namespace

// ---- items and the list -----------------------------------------------------------------------------

TkxlFtnModulesItem::~TkxlFtnModulesItem()
{
    // Handle is null for items whose libraries are not to be closed here: those at program exit,
    // or those refused by Add.
    if (Handle != nullptr && Loader != nullptr) Loader->Close(Handle);
}

TFtnModuleList::~TFtnModuleList()
{
    // Clearing the handles makes the item destructors skip Close, so the libraries stay open until
    // the system unloads them.
    for (auto& item : FItems) item->Handle = nullptr;
}

int32_t TFtnModuleList::IndexOf(const std::string& FileName) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i]->FileName, FileName)) return static_cast<int32_t>(i);
    return -1;
}

bool TFtnModuleList::Add(std::unique_ptr<TkxlFtnModulesItem>& Item)
{
    // The name is compared without regard to case; on refusal Item is left with the caller.
    if (IndexOf(Item->FileName) >= 0) return false;
    // Inserting after every name that compares equal or lower keeps FItems sorted by CompareText.
    const auto at = std::upper_bound(FItems.begin(), FItems.end(), Item->FileName,
                                     [](const std::string& name, const std::unique_ptr<TkxlFtnModulesItem>& m) {
                                         return CompareText(name, m->FileName) < 0;
                                     });
    FItems.insert(at, std::move(Item));
    return true;
}

void TFtnModuleList::Delete(int32_t i)
{
    // at() throws on a bad index before anything changes. The item is moved out and then erased,
    // so it has already left the list when its destructor closes the library at the end of this
    // scope.
    std::unique_ptr<TkxlFtnModulesItem> item = std::move(FItems.at(static_cast<std::size_t>(i)));
    FItems.erase(FItems.begin() + i);
}

void TFtnModuleList::Clear()
{
    // Items leave the list before their libraries close, so that nothing can reach a closing module.
    while (!FItems.empty()) Delete(Count() - 1);
}

// ---- binding and loading ----------------------------------------------------------------------------

bool BindFtnModule(void* Handle, const std::string& FileName, std::string* Reason)
{
    std::string reason;
    ModuleLoader& loader = CurrentModuleLoader();
    auto item = std::make_unique<TkxlFtnModulesItem>();
    try {
        // Clears any earlier library error so that it is not charged to this module.
        GlobalVars.LibError = 0;
        if (const auto init = Lookup<kxl_InitCBFuncs_fn>(Handle, loader, "InitCBFuncs")) {
            // A refusal (an interface version it does not know included) rejects only this module.
            int32_t status = 0;
            // The lambda keeps init's own status out of CallModuleExport, so a refusal becomes a
            // reason rather than a thrown error; only an exception from init throws.
            CallModuleExport(FileName, "InitCBFuncs", NoFtnNum, [&] {
                status = init(&GlobalVars, &MaxPtsLimit, &HostTable());
                return KXL_S_OK;
            });
            if (status < 0) reason = "InitCBFuncs refused the host table (status " + StatusHex(status) + ")";
        }
        // Each step runs only while no reason has been found, so the first failure is the one
        // reported.
        if (reason.empty()) reason = TakeLibraryError("InitCBFuncs");
        if (reason.empty()) reason = CheckAndBind(*item, Handle, loader, FileName);
    } catch (const std::exception& e) {
        // ModuleStatusError from a failed export, like any std::exception, becomes the rejection
        // reason.
        reason = e.what();
    }
    if (reason.empty()) {
        // The handle and loader are set only on acceptance, so a rejected item's destructor never
        // closes the handle that the caller still owns.
        item->Handle = Handle;
        item->Loader = &loader;
        if (FtnModules.Add(item)) return true;
        // Add leaves the item here when it refuses it, so without the reset its destructor would
        // close the library and the caller would close it again.
        item->Handle = nullptr;  // the caller closes it
        reason = "already loaded";
    }
    if (Reason != nullptr) *Reason = reason;
    return false;
}

void LoadFtnModules()
{
    // The report is declared first, so it is destroyed last. The rebuild therefore runs while the
    // report is still open, and modules rejected while the lists are built land in the same
    // report.
    ModuleRejectionReport report;
    RebuildOnExit rebuild;
    // All .kxl files load before any .so file.
    for (const char* extension : {".kxl", ".so"}) {
        for (const std::string& name : FilesWithExtension(ModuleFolder, extension)) {
            const std::string path = JoinPath(ModuleFolder, name);
            // A file with a problem is rejected without being opened.
            if (const std::string problem = ModuleFileProblem(path); !problem.empty())
                Reject(path, problem);
            else
                LoadAndBind(path);
        }
    }
}

void LoadFtnModuleFile(const std::string& FileName)
{
    if (FileName.empty()) return;
    ModuleRejectionReport report;
    if (const std::string problem = ModuleFileProblem(FileName); !problem.empty()) {
        Reject(FileName, problem);
        return;
    }
    // The guard comes after the file check, so a file that is only reported leaves the lists
    // unrebuilt.
    RebuildOnExit rebuild;
    LoadAndBind(FileName);
}

void RejectFtnModule(int32_t Index, const std::string& Reason)
{
    // The name is copied into the rejection before Delete destroys the item.
    Reject(FtnModules[Index].FileName, Reason);
    FtnModules.Delete(Index);
}

ModuleRejectionReport::ModuleRejectionReport() { ++ReportDepth; }

ModuleRejectionReport::~ModuleRejectionReport()
{
    if (--ReportDepth > 0) return;
    // A moved-from vector is valid but unspecified, so it is cleared before the next scope
    // collects into it.
    LastRejections = std::move(PendingRejections);
    PendingRejections.clear();
    // With no rejections there is no box, and LastModuleRejections becomes empty.
    if (LastRejections.empty()) return;
    std::string text = rscerrmodulesnotloaded;
    for (const TModuleRejection& r : LastRejections) {
        text += "\r\n" + r.FileName + ": " + r.Reason;
        std::cerr << "Kurvex: function library not loaded: " << r.FileName << ": " << r.Reason << std::endl;
    }
    // Nothing may leave a destructor; a box that cannot be shown leaves the report on standard error.
    try {
        Ui().ErrorMsgFont(text, nullptr);
    } catch (...) {
    }
}

const std::vector<TModuleRejection>& LastModuleRejections() { return LastRejections; }

void UnloadFtnModules()
{
    RebuildOnExit rebuild;
    // The guard rebuilds after Clear, when the lists come out empty.
    FtnModules.Clear();
}

std::string UnloadFtnModuleByNumber(int32_t LibNumber)
{
    RebuildOnExit rebuild;
    for (int32_t i = 0; i < FtnModules.Count(); ++i) {
        // Only the first match is deleted; library numbers are unique by CheckAndBind.
        if (FtnModules[i].LibNumber != LibNumber) continue;
        std::string fileName = FtnModules[i].FileName;
        FtnModules.Delete(i);
        return fileName;
    }
    return {};
}

void SetFtnListsRebuilder(std::function<void()> Rebuild) { FtnListsRebuilder = std::move(Rebuild); }

void SetWordProcessorProbe(std::function<void(TWordProcessorProbe Which)> Probe)
{
    WordProcessorProbe = std::move(Probe);
}

void RebuildFtnLists()
{
    if (FtnListsRebuilder) FtnListsRebuilder();
}

// ---- start-up ---------------------------------------------------------------------------------------

void StartupModuleHost()
{
    // Unloads before the lists are created, so the rebuild runs whatever rebuilder is installed at
    // this point.
    UnloadFtnModules();
    CreateFtnLists();
    SetFtnListsRebuilder([] {
        BuildFtnNamesList();
        BuildCategoryList();
    });
    // For example, a program folder P gives JoinPath(P, "KXL") followed by "/".
    ModuleFolder = JoinPath(ProgramFolder(), "KXL") + "/";
    SetFtnNameProvider([](int32_t FtnNum) { return GetFtnName(FtnNum); });
    StartupFtnHelp(ProgramFolder());
}

void ShutdownModuleHost()
{
    UnloadFtnModules();
    SetFtnListsRebuilder(nullptr);
    FreeFtnLists();
    SetFtnNameProvider(nullptr);
    ShutdownFtnHelp();
}

void StartupLoadModules()
{
    kxl_global_vars& g = GlobalVars;
    // The arrays are filled at1 indices 1..KXL_NVALS: names P1.. and K1.., parameter limits of
    // plus or minus MaxParamValue, and every constant set to 1.
    for (int i = 1; i <= KXL_NVALS; ++i) {
        SetWstr(at1(g.PNames, i), "P" + std::to_string(i));
        at1(g.PLL, i) = -g.MaxParamValue;
        at1(g.PUL, i) = g.MaxParamValue;
        SetWstr(at1(g.KNames, i), "K" + std::to_string(i));
        at1(g.K, i) = 1.0L;
    }

    Ui().SplashStatusText("Loading Funtion Libraries...");
    LoadFtnModules();

    Ui().SplashStatusText("Checking for MSWord...");
    // The flags are reset before each probe, so with no probe installed both word processors count
    // as not installed.
    WordInstalled = false;
    WordVersion.clear();
    if (WordProcessorProbe) WordProcessorProbe(TWordProcessorProbe::Word);
    Ui().SplashStatusText("Checking for LibreOffice...");
    LibreOfficeInstalled = false;
    LibreOfficeVersion.clear();
    if (WordProcessorProbe) WordProcessorProbe(TWordProcessorProbe::LibreOffice);
}

}  // namespace kx
