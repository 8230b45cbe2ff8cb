#pragma once

// The function set-up dialogue and its memory file KxSelFtn.cfg.
//
// SelectFTN wraps the module's kxl_SelectFTN: it seeds the caller's variables with the set-up last used for
// the function number (section "<FtnNum>" of KxSelFtn.cfg), runs the module's dialogue, clears the
// parameter deviations and stores what the dialogue returned, so that the next choice of the function
// starts from it. The module itself never reads or writes the file.

#include <cstdint>
#include <span>
#include <string>

#include "core/Extended.h"
#include "modules/kxl_abi.h"

namespace kx {

inline constexpr const char* KxSelFtnFileName = "KxSelFtn.cfg";

inline constexpr const char* rscmf_nfvs = "MF_NFVS";
inline constexpr const char* rscnfvs = "NFVS";
inline constexpr const char* rscmf_nkonsts = "MF_NKonsts";
inline constexpr const char* rscnkonsts = "NKonsts";
inline constexpr const char* rscmf_nterms = "MF_NTerms";
inline constexpr const char* rscnterms = "NTerms";
inline constexpr const char* rscconstrainparameters = "ConstrainParameters";
inline constexpr const char* rscerrfmtselftncount =
    "The function set-up file %s holds %s=%d in section [%s].\r\nCounts must lie within 0 to %d; the "
    "set-up of this function starts from the current values.";
inline constexpr const char* rscerrfmtselftnresult =
    "The set-up of function %d answered %s=%d, outside 0 to %d.\r\nIt was not stored in %s.";

// The full path of KxSelFtn.cfg: in the folder for the files the program writes.
std::string SelFtnFilePath();

// The export's seventeen arguments. Always True. A failure to write the file reaches the caller (FileError),
// as does a negative status of the export (ModuleStatusError; the deviations and the file then stay as they
// were). ClearDeviations False leaves GlobalVars.PDev alone: a set-up that the user may still cancel must not
// touch the program state; whoever commits it clears the deviations then.
bool SelectFTN(int32_t FtnNum, int32_t NC, int32_t& NFVS, int32_t& NTerms, int32_t& NKonsts,
               std::span<int32_t, KXL_NVALS> FVS, int32_t& NIV, std::span<Extended, KXL_NVALS> K,
               std::span<kxl_wstr, KXL_NNAMES> PNames, std::span<kxl_wstr, KXL_NNAMES> KNames,
               std::span<Extended, KXL_NVALS> PLL, std::span<Extended, KXL_NVALS> PUL, int32_t& MF_NFVS,
               int32_t& MF_NKonsts, int32_t& MF_NTerms, int32_t& MF_NIV, kxl_bool& ConstrainParameters,
               bool ClearDeviations = true);

}  // namespace kx
