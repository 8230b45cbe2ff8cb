/*
 * Runs a function module's set-up export after seeding the caller's variables from the set-up last
 * stored for that function number, then stores the module's answer back into the same section.
 * Reading is lenient: any exception while opening or reading ends the seeding quietly, and the
 * values read so far stay. Before writing, the module's counts are checked, and a count outside
 * 0..KXL_NVALS is reported and nothing is stored. Writing rebuilds the section from scratch and
 * flushes the file even when a write throws.
 */
#include "fitting/SelectFtn.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/AnalysisState.h"
#include "core/AppPaths.h"
#include "core/HostUi.h"
#include "core/IniFile.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleHost.h"

namespace kx {

namespace {

// The first snprintf, with a null buffer, measures the length and the second writes the text.
// size()+1 covers the terminating null the string already holds. A negative measure gives an empty
// string.
template <class... A>
std::string Format(const char* format, A... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

// Indexed("PLL", 3) is "PLL3".
std::string Indexed(const char* name, int32_t i) { return name + std::to_string(i); }

bool CountInRange(int32_t n) { return n >= 0 && n <= KXL_NVALS; }

// A count read from the file outside 0..126: reported once, the seeding stops there.
struct BadCount {};

// A value counts as coming from the file only when the key is present and non-empty. Otherwise
// current is returned without a range check. A stored count out of range shows the message and
// throws BadCount, which the seeding's catch-all swallows, so fields assigned earlier keep their
// file values.
int32_t ReadCount(const TqvrIniFile& ini, const std::string& section, const char* key, int32_t current)
{
    const int32_t n = ini.ReadInteger(section, key, current);
    const bool fromFile = !ini.ReadString(section, key, std::string()).empty();
    if (fromFile && !CountInRange(n)) {
        qvrErrorMsg(Format(rscerrfmtselftncount, ini.FileName().c_str(), key, n, section.c_str(), KXL_NVALS));
        throw BadCount{};
    }
    return n;
}

}  // namespace

std::string SelFtnFilePath() { return JoinPath(WritableFilesFolder(), KxSelFtnFileName); }

bool SelectFTN(int32_t FtnNum, int32_t NC, int32_t& NFVS, int32_t& NTerms, int32_t& NKonsts,
               std::span<int32_t, KXL_NVALS> FVS, int32_t& NIV, std::span<Extended, KXL_NVALS> K,
               std::span<kxl_wstr, KXL_NNAMES> PNames, std::span<kxl_wstr, KXL_NNAMES> KNames,
               std::span<Extended, KXL_NVALS> PLL, std::span<Extended, KXL_NVALS> PUL, int32_t& MF_NFVS,
               int32_t& MF_NKonsts, int32_t& MF_NTerms, int32_t& MF_NIV, kxl_bool& ConstrainParameters,
               bool ClearDeviations)
{
    GlobalVars.LibError = 0;
    NFVS = 0;
    // With no module for the number, or a module without the export, nothing is read, called or
    // stored and true is still returned; only NFVS has been zeroed.
    const int32_t idx = FindFtnModule(FtnNum);
    if (idx < 0) return true;
    const kxl_SelectFTN_fn select = FtnModules[idx].EntrySelectFTN;
    if (select == nullptr) return true;

    const std::string section = std::to_string(FtnNum);
    const std::string path = SelFtnFilePath();
    std::unique_ptr<TqvrIniFile> ini;

    // Seeding: a file or section that cannot be used is passed over; what was read before stays.
    try {
        ini = std::make_unique<TqvrIniFile>(path);
        if (ini->SectionExists(section)) {
            const TqvrIniFile& f = *ini;
            MF_NFVS = ReadCount(f, section, rscmf_nfvs, MF_NFVS);
            NFVS = ReadCount(f, section, rscnfvs, 0);
            // All slots are read with default 0, so slots absent from the section are cleared.
            // Since only non-zero FVS are written, FVS3=0 is never stored and reads back as 0
            // anyway.
            for (int32_t i = 1; i <= KXL_NVALS; ++i) FVS[i - 1] = f.ReadInteger(section, Indexed("FVS", i), 0);
            MF_NKonsts = ReadCount(f, section, rscmf_nkonsts, MF_NKonsts);
            NKonsts = ReadCount(f, section, rscnkonsts, NKonsts);
            for (int32_t i = 1; i <= NKonsts; ++i)
                K[i - 1] = IniReadFloat(f, section, Indexed("K", i), K[i - 1]);
            MF_NTerms = ReadCount(f, section, rscmf_nterms, MF_NTerms);
            NTerms = ReadCount(f, section, rscnterms, NTerms);
            for (int32_t i = 1; i <= NTerms; ++i) {
                // Missing limits default to plus or minus MaxParamValue rather than to the
                // caller's values.
                PLL[i - 1] = IniReadFloat(f, section, Indexed("PLL", i), -GlobalVars.MaxParamValue);
                PUL[i - 1] = IniReadFloat(f, section, Indexed("PUL", i), GlobalVars.MaxParamValue);
            }
            ConstrainParameters = f.ReadBool(section, rscconstrainparameters, ConstrainParameters != 0) ? 1 : 0;
        }
    } catch (...) {
        // Dropping a half-used object makes the write step below construct a fresh one.
        ini.reset();
    }

    // The module receives the seeded values as its starting point and writes its choices back
    // through the same pointers.
    CallModuleExport(FtnModules[idx].Label(), "kxl_SelectFTN", FtnNum, select, FtnNum, NC, &NFVS, &NTerms, &NKonsts,
                     FVS.data(), &NIV, K.data(), PNames.data(), KNames.data(), PLL.data(), PUL.data(), &MF_NFVS,
                     &MF_NKonsts, &MF_NTerms, &MF_NIV, &ConstrainParameters);

    // This runs before the count check, so the deviations are cleared even when the answer is not
    // stored.
    if (ClearDeviations)
        for (kxl_ext& d : GlobalVars.PDev) d = 0;

    // The counts bound the storing loops: one the module answered outside 0..126 is not stored at all.
    const std::pair<const char*, int32_t> counts[] = {{rscmf_nfvs, MF_NFVS},       {rscnfvs, NFVS},
                                                      {rscmf_nkonsts, MF_NKonsts}, {rscnkonsts, NKonsts},
                                                      {rscmf_nterms, MF_NTerms},   {rscnterms, NTerms}};
    // The check comes before the section is erased, so a bad answer leaves the stored set-up
    // intact, and only the first bad count is reported.
    for (const auto& [key, n] : counts) {
        if (!CountInRange(n)) {
            qvrErrorMsg(Format(rscerrfmtselftnresult, FtnNum, key, n, KXL_NVALS, path.c_str()));
            return true;
        }
    }

    // Here a failure to open the file is no longer swallowed and reaches the caller.
    if (!ini) ini = std::make_unique<TqvrIniFile>(path);
    try {
        // Erasing first drops keys of a larger earlier count, e.g. PLL9 after NTerms shrinks to 8.
        if (ini->SectionExists(section)) ini->EraseSection(section);
        ini->WriteInteger(section, rscmf_nfvs, MF_NFVS);
        ini->WriteInteger(section, rscnfvs, NFVS);
        for (int32_t i = 1; i <= KXL_NVALS; ++i)
            if (FVS[i - 1] != 0) ini->WriteInteger(section, Indexed("FVS", i), FVS[i - 1]);
        ini->WriteInteger(section, rscmf_nkonsts, MF_NKonsts);
        ini->WriteInteger(section, rscnkonsts, NKonsts);
        for (int32_t i = 1; i <= NKonsts; ++i) IniWriteFloat(*ini, section, Indexed("K", i), K[i - 1]);
        ini->WriteInteger(section, rscmf_nterms, MF_NTerms);
        ini->WriteInteger(section, rscnterms, NTerms);
        for (int32_t i = 1; i <= NTerms; ++i) {
            IniWriteFloat(*ini, section, Indexed("PLL", i), PLL[i - 1]);
            IniWriteFloat(*ini, section, Indexed("PUL", i), PUL[i - 1]);
        }
        ini->WriteBool(section, rscconstrainparameters, ConstrainParameters != 0);
    } catch (...) {
        // Whatever was written before the failure is still flushed, then the error goes on to the
        // caller.
        ini->UpdateFile();
        throw;
    }
    ini->UpdateFile();
    return true;
}

}  // namespace kx
