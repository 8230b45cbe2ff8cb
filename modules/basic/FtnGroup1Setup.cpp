// FtnGroup1Setup.cpp - the set-up dialogues of the functions 1 to 20: the counts, the integer options FVS,
// the parameter and constant names and the constants each function needs, asked through the host's integer
// prompt and Yes/No box.
//
// The prompt shows its bounds but does not hold the answer to them, and the start value may come from a
// hand-edited set-up file. So after every prompt the value in use (the answer, or the start value that
// Cancel keeps) is clamped into the bounds shown, and bounds whose maximum lies below the minimum give the
// minimum. Within the bounds nothing changes. The counts built from the values therefore always fit the
// 126 options, constants and parameters and the 128 names.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "FtnGroups.h"

namespace kxbasic {

namespace {

constexpr int32_t kYes = 6;

// a + b in 32 bits, held at the ends of the range instead of wrapping.
int32_t sat_add(int32_t a, int64_t b) {
    const int64_t v = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t IntMin(int32_t a, int32_t b) { return call_host(host().IntMin, a, b); }

// The integer prompt; whatever it answers, the value leaves inside [Min, Max] (Min when Max < Min).
void ask_integer(const char16_t* Prompt, int32_t Min, int32_t Max, int32_t& Value) {
    int32_t v = Value;
    call_host(host().InputIntegerValueCB, Prompt, Min, Max, &v);
    Value = Max < Min ? Min : std::clamp(v, Min, Max);
}

// The Yes/No box with Yes as the default button; only Yes counts as Yes.
bool confirm(const char16_t* Text) {
    const kxl_font noFont = nullptr;
    return call_host(host().ConfirmMsgFont, Text, kYes, noFont) == kYes;
}

std::u16string numbered(std::u16string_view pattern, int64_t n) {
    std::u16string s(pattern);
    s += widen_utf8(std::to_string(n));
    return s;
}

void set_name(const NameArray& names, int i, std::u16string_view text) { assign_wstr(&names(i), text); }

constexpr const char16_t* kBackgroundTerms = u"Number of terms in background polynomial";

}  // namespace

void Grp1SelectFTN(int32_t FtnNum, int32_t NC, int32_t& NFVS, int32_t& NTerms, int32_t& NKonsts, IntArray FVS,
                   int32_t& NIV, ExtArray K, NameArray PNames, NameArray KNames, ExtArray, ExtArray,
                   int32_t& MF_NFVS, int32_t& MF_NKonsts, int32_t& MF_NTerms, int32_t& MF_NIV, kxl_bool&) {
    switch (FtnNum) {
    case 1: {
        ask_integer(kBackgroundTerms, 0, 3, FVS(1));
        NTerms = FVS(1) + 2;
        NKonsts = 1;
        NIV = 1;
        K(1) = 1.0L;
        set_name(PNames, 1, u"Yo-Yinf");
        set_name(PNames, 2, u"k");
        set_name(PNames, 3, u"Yinf");
        set_name(PNames, 4, u"A1");
        set_name(PNames, 5, u"A2");
        set_name(KNames, 1, u"K1");
        break;
    }
    case 2: {
        ask_integer(u"Number of Exponentials to use", 1, 5, FVS(1));
        const int32_t n = FVS(1);
        NTerms = 2 * n + 1;
        NKonsts = n;
        NIV = 1;
        set_name(PNames, 1, u"Yinf");
        for (int32_t i = 1; i <= n; ++i) {
            K(i) = 1.0L;
            set_name(PNames, 2 * i, numbered(u"\u0394Y", i));
            set_name(PNames, 2 * i + 1, numbered(u"k", i));
            set_name(KNames, i, numbered(u"K", i));
        }
        break;
    }
    case 3:
        NTerms = 1;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"K langmuir");
        break;
    case 4: {
        ask_integer(u"Number of coupled Saturation Curves", 1, 3, FVS(1));
        const int32_t n = FVS(1);
        NTerms = 2 * n + 1;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"Yo");
        for (int32_t i = 1; i <= n; ++i) {
            set_name(PNames, 2 * i, numbered(u"Q", i));
            set_name(PNames, 2 * i + 1, numbered(u"Y", i));
        }
        break;
    }
    case 5:
    case 6: {
        // The prompt speaks of terms, FVS(1) holds the degree (-1: no background).
        int32_t terms = sat_add(FVS(1), 1);
        ask_integer(kBackgroundTerms, 0, 3, terms);
        FVS(1) = terms - 1;
        NTerms = FVS(1) + 4;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"Ypeak");
        set_name(PNames, 2, u"Xpeak");
        set_name(PNames, 3, u"FWHH");
        set_name(PNames, 4, u"A0");
        set_name(PNames, 5, u"A1");
        set_name(PNames, 6, u"A2");
        break;
    }
    case 7:
        FVS(1) = sat_add(FVS(1), 1);
        ask_integer(kBackgroundTerms, 0, 3, FVS(1));
        FVS(1) = FVS(1) - 1;
        NTerms = FVS(1) + 3;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"Xmean");
        set_name(PNames, 2, u"NF");
        set_name(PNames, 3, u"A0");
        set_name(PNames, 4, u"A1");
        set_name(PNames, 5, u"A2");
        break;
    case 8: {
        FVS(1) = confirm(u"Include constant offset parameter, P0?") ? 1 : 0;
        const int32_t columns = vars().GeneratingDataSet ? vars().MaxNC : NC;
        ask_integer(u"Number of independent variables, X,", 1, IntMin(sat_add(columns, -2), 126 - FVS(1)),
                    FVS(2));
        const int32_t offset = FVS(1);
        const int32_t n = FVS(2);
        NTerms = offset + n;
        NKonsts = 0;
        NIV = n;
        if (offset == 1) set_name(PNames, 1, u"P0");
        for (int32_t j = 1; j <= n; ++j) set_name(PNames, offset + j, numbered(u"P", j));
        break;
    }
    case 9: {
        FVS(1) = confirm(u"Include offset parameter, P3?") ? 1 : 0;
        NTerms = FVS(1) + 2;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"A");
        set_name(PNames, 2, u"B");
        if (FVS(1) == 1) set_name(PNames, 3, u"C");
        break;
    }
    case 10: {
        ask_integer(u"Largest exponent, i, to use in NUMERATOR", 0, 125, FVS(1));
        ask_integer(u"Largest exponent, j, to use in DENOMINATOR", 0, 125 - FVS(1), FVS(2));
        const int32_t num = FVS(1);
        const int32_t den = FVS(2);
        NTerms = num + den + 1;
        NKonsts = 0;
        NIV = 1;
        for (int32_t i = 0; i <= num; ++i) set_name(PNames, i + 1, numbered(u"PN", i));
        for (int32_t j = 1; j <= den; ++j) set_name(PNames, num + 1 + j, numbered(u"PD", j));
        break;
    }
    case 11: {
        ask_integer(u"Smallest exponent in polynomial", -10, 10, FVS(1));
        ask_integer(u"Largest exponent in polynomial", FVS(1), IntMin(10, FVS(1) + 125), FVS(2));
        const int32_t lo = FVS(1);
        const int32_t hi = FVS(2);
        NFVS = 2;
        NTerms = hi - lo + 1;
        NKonsts = 0;
        NIV = 1;
        if (lo == 0 && hi == 1) {
            set_name(PNames, 1, u"Intercept");
            set_name(PNames, 2, u"Slope");
        } else {
            for (int32_t e = lo; e <= hi; ++e) set_name(PNames, e - lo + 1, numbered(u"P", e));
        }
        MF_NKonsts = NKonsts;
        MF_NIV = NIV;
        MF_NFVS = NFVS;
        MF_NTerms = NTerms;
        break;
    }
    case 12: {
        const int32_t points = sat_add(vars().NPts, -1);
        ask_integer(u"Number of terms in the polynomial.", 1, points >= 126 ? 126 : points, FVS(1));
        const int32_t n = FVS(1);
        NTerms = n;
        NKonsts = n;
        NIV = 1;
        for (int32_t i = 1; i <= n; ++i) {
            K(i) = static_cast<Ext>(i - 1);
            set_name(PNames, i, numbered(u"P", i));
            set_name(KNames, i, numbered(u"K", i));
        }
        break;
    }
    case 13:
        NTerms = 2;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"P1");
        set_name(PNames, 2, u"P2");
        break;
    case 14:
    case 15:
        NTerms = 3;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"A");
        set_name(PNames, 2, u"B");
        set_name(PNames, 3, u"C");
        break;
    case 16:
    case 17:
    case 18:
    case 19: {
        FVS(1) = sat_add(FVS(1), 1);
        ask_integer(kBackgroundTerms, 0, 3, FVS(1));
        FVS(1) = FVS(1) - 1;
        const int32_t degree = FVS(1);
        NTerms = degree + 3;
        NKonsts = 0;
        NIV = 1;
        set_name(PNames, 1, u"P1");
        set_name(PNames, 2, u"P2");
        for (int32_t i = 0; i <= degree; ++i) set_name(PNames, i + 3, numbered(u"A", i));
        break;
    }
    case 20:
        NTerms = 2;
        NKonsts = 2;
        NIV = 1;
        K(1) = 1.0L;
        K(2) = 2.0L;
        set_name(PNames, 1, u"P1");
        set_name(PNames, 2, u"P2");
        set_name(KNames, 1, u"K1");
        set_name(KNames, 2, u"K2");
        break;
    default:
        break;
    }
}

}  // namespace kxbasic
