#include "core/NumberText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <utility>

#include "core/TextLineReader.h"

namespace kx {
namespace {

std::atomic<char> gDecimalSeparator{'.'};

constexpr std::size_t MaxTextLength = 255;
constexpr int MaxDigits = std::numeric_limits<Extended>::max_digits10;  // 21

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view text, std::string_view lowerWord)
{
    return text.size() == lowerWord.size()
           && std::equal(text.begin(), text.end(), lowerWord.begin(),
                         [](char a, char b) { return AsciiLower(a) == b; });
}

// strtold follows LC_NUMERIC; strtold_l with this object does not. Created once, never freed.
locale_t CLocale()
{
    static const locale_t loc = [] {
        const locale_t l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr)) throw std::runtime_error("Str2Float: cannot create the C locale");
        return l;
    }();
    return loc;
}

// A decimal value d.ddd x 10^exponent; digits has no leading and no trailing zeros.
struct DecimalNumber {
    std::string digits;
    int exponent = 0;
};

// Numeric order of two non-zero decimal values of the same sign.
bool LessThan(const DecimalNumber& a, const DecimalNumber& b)
{
    if (a.exponent != b.exponent) return a.exponent < b.exponent;
    // Without trailing zeros, string order of the digits is numeric order.
    return a.digits < b.digits;
}

void StripTrailingZeros(std::string& digits)
{
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

// The largest finite value plus one unit in its 17th significant digit: texts below it saturate. LDBL_MAX is
// an integer of 4933 digits; to_chars writes all of them exactly.
const DecimalNumber& SaturationLimit()
{
    static const DecimalNumber limit = [] {
        std::string s(5000, '0');
        const auto r = std::to_chars(s.data(), s.data() + s.size(), std::numeric_limits<Extended>::max(),
                                     std::chars_format::fixed, 0);
        s.resize(static_cast<std::size_t>(r.ptr - s.data()));
        DecimalNumber d;
        d.exponent = static_cast<int>(s.size()) - 1;
        int i = 16;
        for (; i >= 0; --i) {
            if (s[static_cast<std::size_t>(i)] != '9') {
                ++s[static_cast<std::size_t>(i)];
                break;
            }
            s[static_cast<std::size_t>(i)] = '0';
        }
        if (i < 0) {
            s.insert(s.begin(), '1');
            ++d.exponent;
        }
        StripTrailingZeros(s);
        d.digits = std::move(s);
        return d;
    }();
    return limit;
}

// The decimal value of a validated number text: integer digits, fraction digits and the exponent's digits
// (possibly empty) with its sign. The exponent is clamped far beyond any that matters.
DecimalNumber Normalise(std::string_view intDigits, std::string_view fracDigits, std::string_view expDigits,
                        bool expNegative)
{
    long long exp10 = 0;
    for (const char c : expDigits) {
        exp10 = std::min(exp10 * 10 + (c - '0'), 1'000'000LL);
    }
    if (expNegative) exp10 = -exp10;

    std::string all;
    all.reserve(intDigits.size() + fracDigits.size());
    all.append(intDigits);
    all.append(fracDigits);
    const auto first = all.find_first_not_of('0');
    DecimalNumber d;
    if (first == std::string::npos) return d;  // zero
    d.exponent = static_cast<int>(exp10 + static_cast<long long>(intDigits.size()) - 1
                                  - static_cast<long long>(first));
    d.digits = all.substr(first);
    StripTrailingZeros(d.digits);
    return d;
}

}  // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("Str2Float: " + MessageExcerpt(text) + " is not a valid floating point string")
{
}

char DecimalSeparator() { return gDecimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { gDecimalSeparator.store(separator, std::memory_order_relaxed); }

Extended Str2Float(std::string_view s)
{
    // The replacement keeps the length: a text too long is refused before anything is copied (a data file
    // may hold a field of megabytes).
    const std::size_t n = s.size();
    const char separator = DecimalSeparator();
    std::string t(s.substr(0, MaxTextLength + 1));
    if (separator != '.') std::replace(t.begin(), t.end(), separator, '.');
    if (n == 0 || n > MaxTextLength) throw ConversionError(t);

    std::size_t i = 0;
    while (i < n && t[i] == ' ') ++i;
    const std::size_t numberStart = i;

    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }

    const std::string_view rest = std::string_view(t).substr(i);
    if (EqualsNoCase(rest, "inf")) {
        constexpr Extended inf = std::numeric_limits<Extended>::infinity();
        return negative ? -inf : inf;
    }
    if (EqualsNoCase(rest, "nan")) {
        return std::copysign(std::numeric_limits<Extended>::quiet_NaN(), negative ? Extended{-1} : Extended{1});
    }

    const auto digitRun = [&] {
        const std::size_t start = i;
        while (i < n && IsDigit(t[i])) ++i;
        return std::string_view(t).substr(start, i - start);
    };
    const std::string_view intDigits = digitRun();
    std::string_view fracDigits;
    if (i < n && t[i] == '.') {
        ++i;
        fracDigits = digitRun();
    }
    if (intDigits.empty() && fracDigits.empty()) throw ConversionError(t);

    std::string_view expDigits;
    bool expNegative = false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        expDigits = digitRun();
        if (expDigits.empty()) throw ConversionError(t);
    }
    if (i != n) throw ConversionError(t);

    // The text now has the C syntax; strtold_l does the correctly rounded conversion.
    const char* const begin = t.c_str() + numberStart;
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const Extended value = strtold_l(begin, &end, CLocale());
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    if (end != t.c_str() + n) throw ConversionError(t);

    // Underflow gives the subnormal or zero the text rounds to: a value, not an error.
    if (outOfRange && std::isinf(value)) {
        if (!LessThan(Normalise(intDigits, fracDigits, expDigits, expNegative), SaturationLimit())) {
            throw ConversionError(t);
        }
        constexpr Extended largest = std::numeric_limits<Extended>::max();
        return negative ? -largest : largest;
    }
    return value;
}

std::string FormatGeneralFloat(Extended x, int digits, char decimal)
{
    if (digits < 1 || digits > MaxDigits) {
        throw std::invalid_argument("FormatGeneralFloat: digit count " + std::to_string(digits) + " out of range");
    }
    if (std::isnan(x)) return "Nan";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    if (x == 0) return "0";

    // "[-]d.ddde[+-]xx", correctly rounded to `digits` digits; the exponent is that of the rounded value.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    if (r.ec != std::errc{}) throw std::logic_error("FormatGeneralFloat: conversion buffer too small");

    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    char sig[MaxDigits];
    int count = 0;
    for (; p != r.ptr && *p != 'e'; ++p) {
        if (IsDigit(*p) && count < MaxDigits) sig[count++] = *p;
    }
    if (p == r.ptr) throw std::logic_error("FormatGeneralFloat: unexpected conversion result");
    ++p;  // 'e'
    const bool expNegative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    int e = 0;
    std::from_chars(p, r.ptr, e);
    if (expNegative) e = -e;
    while (count > 1 && sig[count - 1] == '0') --count;

    std::string out;
    out.reserve(32);
    if (negative) out += '-';
    if (e >= -5 && e < digits) {
        if (e < 0) {
            out += '0';
            out += decimal;
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(sig, static_cast<std::size_t>(count));
        } else {
            const int intDigits = e + 1;
            if (count <= intDigits) {
                out.append(sig, static_cast<std::size_t>(count));
                out.append(static_cast<std::size_t>(intDigits - count), '0');
            } else {
                out.append(sig, static_cast<std::size_t>(intDigits));
                out += decimal;
                out.append(sig + intDigits, static_cast<std::size_t>(count - intDigits));
            }
        }
    } else {
        out += sig[0];
        if (count > 1) {
            out += decimal;
            out.append(sig + 1, static_cast<std::size_t>(count - 1));
        }
        out += 'E';
        if (e < 0) out += '-';
        out += std::to_string(e < 0 ? -e : e);
    }
    return out;
}

std::string Float2Str(Extended x) { return FormatGeneralFloat(x, 17, '.'); }

}  // namespace kx
