// FtnGroup2Setup.cpp - the set-up dialogues of the functions 21 to 30: counts, integer options FVS, parameter
// and constant names, and for 24 the column numbers in K, asked through the host's integer prompt and Yes/No
// box.
//
// As in group 1, the value in use after a prompt (the answer, or the start value that Cancel keeps) is held
// to the bounds shown, and bounds whose maximum lies below the minimum give the minimum; within the bounds
// nothing changes. The counts built from the values then always fit the arrays.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "FtnGroup2.h"
#include "FtnGroups.h"

namespace kxbasic {

using namespace hostnum;

namespace {

constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

int32_t sat_add(int32_t a, int64_t b) {
    const int64_t v = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t IntMin(int32_t a, int32_t b) { return call_host(host().IntMin, a, b); }

void ask_integer(const char16_t* Prompt, int32_t Min, int32_t Max, int32_t& Value) {
    int32_t v = Value;
    call_host(host().InputIntegerValueCB, Prompt, Min, Max, &v);
    Value = Max < Min ? Min : std::clamp(v, Min, Max);
}

// The Yes/No box; only Yes (6) counts as Yes.
bool confirm(const std::u16string& Text, int32_t DefaultButton) {
    const kxl_font noFont = nullptr;
    return call_host(host().ConfirmMsgFont, Text.c_str(), DefaultButton, noFont) == kYes;
}

std::u16string numbered(std::u16string_view pattern, int64_t n) {
    std::u16string s(pattern);
    s += widen_utf8(std::to_string(n));
    return s;
}

void set_name(const NameArray& names, int i, std::u16string_view text) { assign_wstr(&names(i), text); }

constexpr std::u16string_view kPhaseName = u"\u03A6 /rad";

// 25 and 26: the number of exponentials n (1..10) and the optional X offset; `amplitude` is the parameter
// count beyond the 2n of the exponentials (1 for the slope Ao of 25, 0 for 26).
void exponential_sum(int32_t amplitude, int32_t& NTerms, int32_t& NKonsts, const IntArray& FVS, int32_t& NIV,
                     const NameArray& PNames) {
    if (FVS(1) < 1) FVS(1) = 1;
    int32_t n = static_cast<int32_t>(ExtRound(static_cast<Ext>(FVS(1))));
    ask_integer(u"Number of exponentials", 1, 10, n);
    FVS(1) = n;
    NTerms = 2 * n + amplitude;
    // Once the offset is off the question is not asked again, so it stays off.
    if (ExtRound(static_cast<Ext>(FVS(2))) != 0) {
        if (confirm(u"Include X0offset parameter in analysis?", kYes)) {
            FVS(2) = 1;
            NTerms = NTerms + 1;
        } else {
            FVS(2) = 0;
        }
    }
    NKonsts = 0;
    NIV = 1;
    if (amplitude == 1) set_name(PNames, 1, u"Ao");
    for (int32_t j = 1; j <= n; ++j) {
        set_name(PNames, 2 * j - 1 + amplitude, numbered(u"A", j));
        set_name(PNames, 2 * j + amplitude, numbered(u"B", j));
    }
    if (ExtRound(static_cast<Ext>(FVS(2))) == 1) set_name(PNames, 2 * n + 1 + amplitude, u"XoOffset");
}

}  // namespace

void Grp2SelectFTN(int32_t FtnNum, int32_t NC, int32_t& NFVS, int32_t& NTerms, int32_t& NKonsts, IntArray FVS,
                   int32_t& NIV, ExtArray K, NameArray PNames, NameArray KNames, ExtArray, ExtArray,
                   int32_t& MF_NFVS, int32_t& MF_NKonsts, int32_t& MF_NTerms, int32_t& MF_NIV, kxl_bool&) {
    switch (FtnNum) {
    case 21:
        NTerms = 4;
        NKonsts = 0;
        NIV = 1;
        for (int32_t i = 1; i <= 4; ++i) set_name(PNames, i, numbered(u"P", i));
        break;
    case 22:
    case 23: {
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"Ampl");
        set_name(PNames, 2, u"B");
        set_name(PNames, 3, kPhaseName);
        std::u16string question = u"Include phase shift, ";
        question += kPhaseName;
        question += u" in analysis?";
        FVS(1) = confirm(question, FVS(1) > 0 ? kYes : kNo) ? 1 : 0;
        ask_integer(u"Number of terms in background polynomial", 0, 3, FVS(2));
        const int32_t phase = FVS(1);
        const int32_t terms = FVS(2);
        NTerms = phase + 2 + terms;
        // Without the phase the background names start at position 3.
        for (int32_t j = 1; j <= terms; ++j) set_name(PNames, phase + 2 + j, numbered(u"A", j - 1));
        break;
    }
    case 24: {
        MF_NFVS = 0;
        NFVS = 0;
        const int32_t columns = vars().GeneratingDataSet ? vars().MaxNC : NC;
        ask_integer(u"Number of parameters, P:", 1, IntMin(sat_add(columns, -2), 126), NTerms);
        NKonsts = NTerms;
        NIV = NTerms;
        // The multi-fit counts always follow the data set passed in; without X columns (fewer than two
        // columns, as before any data exist) there are none.
        const int32_t xColumns = std::max(sat_add(NC, -2), 0);
        MF_NTerms = xColumns;
        MF_NKonsts = xColumns;
        MF_NIV = xColumns;
        for (int32_t i = 1; i <= MF_NTerms; ++i) {
            set_name(PNames, i, numbered(u"P", i));
            set_name(KNames, i, numbered(u"K", i));
            K(i) = static_cast<Ext>(i);
        }
        break;
    }
    case 25:
        exponential_sum(1, NTerms, NKonsts, FVS, NIV, PNames);
        break;
    case 26:
        exponential_sum(0, NTerms, NKonsts, FVS, NIV, PNames);
        break;
    case 27:
    case 28:
    case 29:
    case 30:
        NTerms = FtnNum == 27 ? 4 : FtnNum == 30 ? 2 : 3;
        NKonsts = 0;
        NIV = 2;
        set_name(PNames, 1, u"A");
        set_name(PNames, 2, u"B");
        if (FtnNum == 27) {
            set_name(PNames, 3, u"Yo");
            set_name(PNames, 4, u"Xo");
        } else if (FtnNum == 28) {
            set_name(PNames, 3, u"Xo");
        } else if (FtnNum == 29) {
            set_name(PNames, 3, u"Yo");
        }
        break;
    default:
        break;
    }
}

}  // namespace kxbasic
