// The named set-ups file KxAnalyz.cfg as the set-up dialog's save-and-recall tab reaches it: the bytes are
// the file in the program's configuration folder, the tab loads the list of names, and each listed name is
// recalled into the analysis record.
//
// Beyond "no crash":
// - the list names every set-up once (names compare with ASCII case ignored), and loading again finds no
//   repeated section left to drop;
// - a refused recall leaves the record exactly as it was, and an accepted one leaves every count in 0..126;
// - an accepted set-up written and read back writes the same keys and values again.

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SettingsReadersFuzz.h"
#include "windows/logic/NamedSetups.h"
#include "windows/logic/TransferDataRec.h"

namespace {

using namespace kx;

// The function library as far as a recall asks it: every function exists, odd numbers are linear.
class FuzzFtnServices final : public FtnServices {
public:
    bool SelectFTN(int32_t, int32_t, TFtnSetup&) override { return false; }
    void FtnAutoEstimates(int32_t, int32_t, TColNames, TIntValues, int32_t, int32_t, int32_t, TExtValues, int32_t,
                          int32_t, TVarExtValues) override
    {
    }
    std::string GetFtnName(int32_t FtnNum) override { return "Ftn " + std::to_string(FtnNum) + " Model"; }
    Extended EvalFTN(int32_t, TIntValues, TExtValues, TExtValues, TVarExtValues) override { return 0; }
    bool GetFtnIsLinear(int32_t FtnNum) override { return FtnNum % 2 != 0; }
    bool FtnMultiFitPermitted(int32_t) override { return true; }
    void ShowFtnHelp(int32_t) override {}
    std::string GetFtnCategory(int32_t) override { return "ALL"; }
    TqvrFtnNamesList* FtnNames() override { return nullptr; }
    TqvrCategoriesList* FtnCategories() override { return nullptr; }
};

[[noreturn]] void Fail(const std::string& What)
{
    kx::fuzz::Fail("named set-ups", What);
}

bool SameText(const std::string& A, const std::string& B)
{
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

// The keys and values of Rec written as one set-up (in memory: the file is never written).
std::string Written(const TTransferDataRec& Rec, TqvrIniFile& Ini)
{
    static const char* const fixed[] = {"Category", "FtnNum", "MF_NIV", "NIV", "FirstPt", "LastPt", "MaxIters",
        "MaxCircIters", "ForceInitialEstimates", "ConstrainParameters", "AnalyticalPartials", "Wmode", "QLimit",
        "Analysis Method", "Analysis Type", "MF_NKonsts", "NKonsts", "MF_NTerms", "NTerms", "MF_NFVS", "NFVS",
        "MonteCarloDir", "MonteCarlo_BaseDataFileName", "MonteCarlo_DataSetNum_First", "MonteCarlo_DataSetNum_Last",
        "MonteCarloFirstFile", "MonteCarloLastFile", "UseAllDataInFit", "MonteCarloResultsFile", "MonteCarloTitle",
        "MonteCarloSubTitle", "MultiFit_ConfigsFileName", "MultiFit_EvalConfig_First", "MultiFit_EvalConfig_Last",
        "MultiFitResultsFile", "MultiFitTitle", "MultiFitSubTitle"};
    Ini.EraseSection("S");
    WriteSetupSection(Ini, "S", Rec);
    std::string text;
    const auto add = [&](const std::string& Key) {
        if (const std::string v = Ini.ReadString("S", Key, "\x01"); v != "\x01") text += Key + "=" + v + "\n";
    };
    for (const char* key : fixed) add(key);
    // The record's counts are in 0..126 here (checked before).
    for (int32_t i = 1; i <= Rec.NKonsts; ++i)
        for (const char* key : {"KName", "K"}) add(key + std::to_string(i));
    for (int32_t i = 1; i <= Rec.NTerms; ++i)
        for (const char* key : {"PName", "P", "PLL", "PUL"}) add(key + std::to_string(i));
    for (int32_t i = 1; i <= KXL_NVALS; ++i)
        if (Rec.FVS[static_cast<size_t>(i - 1)] != 0) add("FVS" + std::to_string(i));
    return text;
}

// A record with something in every field, so that a key the set-up does not hold shows as kept.
TTransferDataRec StartRecord()
{
    TTransferDataRec r;
    r.FtnNum = 3, r.NFVS = 1, r.FVS[0] = 1, r.NTerms = 2, r.NKonsts = 1, r.NIV = 1;
    r.K[0] = 2.5L, r.P[0] = 1, r.P[1] = -1, r.PNames[0] = "A", r.PNames[1] = "B", r.KNames[0] = "k";
    r.PLL[0] = -10, r.PUL[0] = 10, r.FirstPt = 1, r.LastPt = 10, r.NPts = 10, r.MaxIters = 25, r.QLimit = 1e-5L;
    r.MCBaseName = "base", r.MFLastConfig = 7, r.Category = "Binding";
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("KURVEX_CONFIG_DIR", kx::fuzz::ScratchFolder().c_str(), 1);
    kx::StartupAnalysisState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::fuzz::FuzzHostUi ui;
    FuzzFtnServices services;
    SetFtnServices(&services);
    ResetPreferenceVariables();
    {
        kx::fuzz::FileHandleCheck handles;
        const std::string file = NamedSetupsFileName();
        kx::fuzz::WriteScratchFile(NamedSetupsFile, data, size);

        TNamedSetups setups(file);
        setups.Load();
        const std::vector<std::string>& names = setups.Names();
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j)
                if (SameText(names[i], names[j])) Fail("\"" + names[i] + "\" is listed twice");
        try {
            if (TqvrIniFile(file).RemoveRepeatedSections()) Fail("a repeated section is left after loading");
        } catch (const FileError&) {
        }

        // The first few names (a longer list only repeats the same reading); the first set-up recalled is
        // also written and read back.
        const size_t recalls = std::min<size_t>(names.size(), 4);
        bool roundTrip = true;
        for (size_t i = 0; i < recalls; ++i) {
            TTransferDataRec rec = StartRecord();
            const TTransferDataRec before = rec;
            if (!setups.Recall(names[i], rec, services)) {
                if (!(rec == before)) Fail("a refused recall of \"" + names[i] + "\" changed the record");
                continue;
            }
            for (const int32_t count : {rec.NIV, rec.NKonsts, rec.NTerms, rec.NFVS})
                if (count < 0 || count > KXL_NVALS) Fail("a recalled count is " + std::to_string(count));
            if (!std::exchange(roundTrip, false)) continue;
            TqvrIniFile ini(kx::fuzz::ScratchFolder() + "never-written.cfg");
            const std::string first = Written(rec, ini);
            TTransferDataRec again = StartRecord();
            std::string error;
            if (!ReadSetupSection(ini, "S", again, error)) Fail("a written set-up does not read back: " + error);
            const std::string second = Written(again, ini);
            if (first != second) Fail("a set-up reads back differently:\n" + first + "----\n" + second);
        }
    }
    SetFtnServices(nullptr);
    return 0;
}
