#pragma once

// Copies between the program state's fixed arrays (values and wide names) and a record's working copies.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "core/WideText.h"
#include "modules/kxl_abi.h"
#include "windows/logic/FtnServices.h"

namespace kx {

template <class T, std::size_t N>
void CopyArray(std::array<T, N>& To, const T (&From)[N])
{
    std::copy(std::begin(From), std::end(From), To.begin());
}

template <class T, std::size_t N>
void CopyArray(T (&To)[N], const std::array<T, N>& From)
{
    std::copy(From.begin(), From.end(), std::begin(To));
}

inline void CopyNames(std::array<std::string, KXL_NNAMES>& To, const kxl_wstr (&From)[KXL_NNAMES])
{
    for (std::size_t i = 0; i < To.size(); ++i) To[i] = WstrToUtf8(From[i]);
}

inline void CopyNames(kxl_wstr (&To)[KXL_NNAMES], const std::array<std::string, KXL_NNAMES>& From)
{
    for (std::size_t i = 0; i < From.size(); ++i) SetWstr(To[i], From[i]);
}

// The working copies of a record's function set-up (any record with the set-up's fields).
template <class R>
TFtnSetup FtnSetupOf(const R& Rec)
{
    TFtnSetup s;
    s.NFVS = Rec.NFVS;
    s.FVS = Rec.FVS;
    s.NTerms = Rec.NTerms;
    s.NKonsts = Rec.NKonsts;
    s.NIV = Rec.NIV;
    s.K = Rec.K;
    s.PNames = Rec.PNames;
    s.KNames = Rec.KNames;
    s.PLL = Rec.PLL;
    s.PUL = Rec.PUL;
    s.MF_NFVS = Rec.MF_NFVS;
    s.MF_NKonsts = Rec.MF_NKonsts;
    s.MF_NTerms = Rec.MF_NTerms;
    s.MF_NIV = Rec.MF_NIV;
    s.ConstrainParameters = Rec.ConstrainParameters;
    return s;
}

// Counts outside the arrays were reported by the set-up routine; such a set-up is not taken.
inline bool FtnSetupCountsValid(const TFtnSetup& S)
{
    for (int32_t n : {S.NFVS, S.NTerms, S.NKonsts, S.NIV, S.MF_NFVS, S.MF_NKonsts, S.MF_NTerms, S.MF_NIV})
        if (n < 0 || n > KXL_NVALS) return false;
    return true;
}

// Commits an accepted set-up into a record: everything but the four multi-fit counts.
template <class R>
void CommitFtnSetup(R& Rec, TFtnSetup& S)
{
    Rec.NFVS = S.NFVS;
    Rec.FVS = S.FVS;
    Rec.NTerms = S.NTerms;
    Rec.NKonsts = S.NKonsts;
    Rec.NIV = S.NIV;
    Rec.K = S.K;
    Rec.PNames = std::move(S.PNames);
    Rec.KNames = std::move(S.KNames);
    Rec.PLL = S.PLL;
    Rec.PUL = S.PUL;
    Rec.ConstrainParameters = S.ConstrainParameters;
}

}  // namespace kx
