#pragma once

// Discovery, binding and unloading of the function-library modules, and the module host's start-up.
//
// Every library the host opens either ends up in FtnModules or is closed at once; an item closes its
// library when it is destroyed, so each library is closed exactly once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fitting/ModuleLoader.h"
#include "modules/kxl_abi.h"

namespace kx {

class TkxlFtnModulesItem {
public:
    TkxlFtnModulesItem() = default;
    ~TkxlFtnModulesItem();
    TkxlFtnModulesItem(const TkxlFtnModulesItem&) = delete;
    TkxlFtnModulesItem& operator=(const TkxlFtnModulesItem&) = delete;

    // How messages name the module: its description, or its file when it has none.
    const std::string& Label() const { return LibDescription.empty() ? FileName : LibDescription; }

    void* Handle = nullptr;              // closed through Loader by the destructor
    ModuleLoader* Loader = nullptr;
    std::string FileName;
    std::string LibType;
    std::string LibDescription;
    int32_t LibNumber = 0;
    // The program's own function library (type KXFTNLIB, number 17, description "KXL: Basic"): its kxl_FTN
    // and kxl_AnalyticalDerivatives test the flags once at the end and repeat a faulted evaluation with a
    // test before every host routine and a clearing after it, so the host routines need not keep the flags
    // for it (HostRoutinesLeaveFlags).
    bool EvaluationsTestFlags = false;
    // The same library: its kxl_FTN and kxl_AnalyticalDerivatives only read FVS, X and K, and call no host
    // routine that could change them (no messages processed, no dialog, no write to the data or the record),
    // so they get the caller's arrays in place of copies for the call.
    bool EvaluationsReadArgumentsInPlace = false;
    int32_t FtnOffSet = 0;
    int32_t FtnFirstNum = 0;
    int32_t FtnLastNum = 0;
    kxl_FtnName_fn EntryFtnName = nullptr;
    kxl_FtnCategory_fn EntryFtnCategory = nullptr;
    kxl_FtnIsLinear_fn EntryFtnIsLinear = nullptr;
    kxl_FTN_fn EntryFTN = nullptr;
    kxl_AnalyticalDerivatives_fn EntryAnalyticalDerivatives = nullptr;
    kxl_AutoEstimates_fn EntryAutoEstimates = nullptr;
    kxl_SelectFTN_fn EntrySelectFTN = nullptr;
    kxl_AbortKxFtnU_fn EntryAbortKxFtnU = nullptr;
    kxl_MultiFitPermitted_fn EntryMultiFitPermitted = nullptr;
    kxl_MultiFitGenerateConfigs_fn EntryMultiFitGenerateConfigs = nullptr;
};

// The accepted modules, sorted by FileName without regard to case; a second entry under the same name is
// refused.
class TFtnModuleList {
public:
    TFtnModuleList() = default;
    // At program exit the libraries are left to the system: their finalisation must not run after the
    // program's own objects are gone. UnloadFtnModules is the orderly way out.
    ~TFtnModuleList();
    TFtnModuleList(const TFtnModuleList&) = delete;
    TFtnModuleList& operator=(const TFtnModuleList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TkxlFtnModulesItem& operator[](int32_t i) { return *FItems.at(static_cast<std::size_t>(i)); }
    const TkxlFtnModulesItem& operator[](int32_t i) const { return *FItems.at(static_cast<std::size_t>(i)); }
    int32_t IndexOf(const std::string& FileName) const;
    // Takes the item in at its sorted place; False (item untouched) when its FileName is already listed.
    bool Add(std::unique_ptr<TkxlFtnModulesItem>& Item);
    void Delete(int32_t i);  // destroys the item, closing its library
    void Clear();

private:
    std::vector<std::unique_ptr<TkxlFtnModulesItem>> FItems;
};

extern TFtnModuleList FtnModules;
// The folder of the modules, ending in '/': the program folder + "KXL/".
extern std::string ModuleFolder;

// The report probes of start-up, written by the word-processor probe (SetWordProcessorProbe).
extern bool WordInstalled;
extern std::string WordVersion;
extern bool LibreOfficeInstalled;
extern std::string LibreOfficeVersion;

// A module file that was not taken into FtnModules, or a module that was taken out again because it
// failed while the function lists were built, with the reason.
struct TModuleRejection {
    std::string FileName;
    std::string Reason;
    bool operator==(const TModuleRejection&) const = default;
};

// Loads every "*.kxl", then every "*.so" of ModuleFolder, each pattern sorted by name, then rebuilds the
// function lists. Every file of either pattern that ends up not loaded is reported (ReportModuleRejections).
void LoadFtnModules();
// Hands the library the host table, checks its identity and binds its entry points; True when it was
// added to FtnModules. On False the caller still owns the handle and closes it, and Reason (when given)
// tells why. Nothing a module does here (a refusal, a negative status, a library error or an exception of
// any type) leaves this routine. A module is refused when its library number, or any number of its
// function range, is held by a module already in FtnModules.
bool BindFtnModule(void* Handle, const std::string& FileName, std::string* Reason = nullptr);
// Loads one module file by full path and rebuilds the function lists; an empty name changes nothing, a
// file that is not loadable is only reported.
void LoadFtnModuleFile(const std::string& FileName);

// Takes module Index out of FtnModules (closing its library) and records the rejection; the function
// lists call it for a module that fails while they are built.
void RejectFtnModule(int32_t Index, const std::string& Reason);
// Rejections are collected while a scope of this kind is open and reported when the outermost one closes:
// in one error box, one line per file, and each on standard error. The loading, unloading and list
// building routines open one each.
class ModuleRejectionReport {
public:
    ModuleRejectionReport();
    ~ModuleRejectionReport();
    ModuleRejectionReport(const ModuleRejectionReport&) = delete;
    ModuleRejectionReport& operator=(const ModuleRejectionReport&) = delete;
};
// The rejections of the last report (empty when it had none).
const std::vector<TModuleRejection>& LastModuleRejections();
inline constexpr const char* rscerrmodulesnotloaded = "These function libraries were not loaded:";
// Releases every module and rebuilds the function lists (then empty).
void UnloadFtnModules();
// Releases the module with that library number and answers its file path (empty when none has it); the
// function lists are rebuilt in either case.
std::string UnloadFtnModuleByNumber(int32_t LibNumber);

// The rebuild of the function-name and category lists after the module list changed (StartupModuleHost
// installs BuildFtnNamesList then BuildCategoryList; nothing before it). A failure of the rebuild reaches
// the caller of the loading or unloading routine.
void SetFtnListsRebuilder(std::function<void()> Rebuild);
void RebuildFtnLists();

// The module host's part of the analysis state's start-up: an empty module list, empty function-name and
// category lists with their rebuild installed, ModuleFolder, and GetFtnName as the function-name provider
// of the header captions. ShutdownModuleHost unloads the modules, then frees the lists and removes the
// provider; call it before the analysis state shuts down.
void StartupModuleHost();
void ShutdownModuleHost();

// The word processors StartupLoadModules asks about, in its order.
enum class TWordProcessorProbe { Word, LibreOffice };
// The probe StartupLoadModules calls after each splash text; it sets the probe's installed flag and version
// text. The report library installs it when the program starts; while none is installed both word
// processors count as not installed.
void SetWordProcessorProbe(std::function<void(TWordProcessorProbe Which)> Probe);

// Default parameter and constant names, constants and limits; loads the modules; probes the word
// processors. Progress goes to the splash status line.
void StartupLoadModules();

}  // namespace kx
