#include "core/FormatFloat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/NumberText.h"

namespace kx {
namespace {

constexpr int SignificantDigits = 18;
constexpr int MaxExponentDigits = 4;

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// True when an exponent marker ("E+", "e-" ...) starts at s[i].
bool IsExponentAt(std::string_view s, std::size_t i)
{
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// The format's sections, split at ';' outside quotes (at most three are used).
std::vector<std::string_view> SplitSections(std::string_view format)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
            if (sections.size() == 3) return sections;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// What the placeholders of one section ask for.
struct Layout {
    int intPlaceholders = 0;   // '0' and '#' before the decimal point
    int intMinDigits = 0;      // from the first '0' before the decimal point on
    int fracPlaceholders = 0;  // '0' and '#' after the decimal point
    int fracMinDigits = 0;     // up to the last '0' after the decimal point
    bool thousands = false;
    bool scientific = false;
    int expDigits = 0;
};

Layout ReadLayout(std::string_view s)
{
    Layout layout;
    bool afterPoint = false;
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if (IsPlaceholder(c)) {
            if (afterPoint) {
                ++layout.fracPlaceholders;
                if (c == '0') layout.fracMinDigits = layout.fracPlaceholders;
            } else {
                if (c == '0' && layout.intMinDigits == 0) layout.intMinDigits = -1 - layout.intPlaceholders;
                ++layout.intPlaceholders;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint) layout.thousands = true;
        } else if (IsExponentAt(s, i)) {
            layout.scientific = true;
            i += 2;
            while (i < s.size() && s[i] == '0') {
                ++layout.expDigits;
                ++i;
            }
            layout.expDigits = std::min(layout.expDigits, MaxExponentDigits);
            break;  // placeholders after the exponent are plain text
        }
    }
    // intMinDigits held -(1 + placeholders before the first '0'); turn it into the count from that '0' on.
    if (layout.intMinDigits < 0) layout.intMinDigits = layout.intPlaceholders - (-1 - layout.intMinDigits);
    if (layout.scientific) layout.thousands = false;
    return layout;
}

// A non-negative finite value as decimal digits d0 d1 d2 ... with value 0.d0d1d2... x 10^(exponent + 1),
// i.e. d0 has the weight 10^exponent. Zero has the digits "0" and exponent 0.
struct Digits {
    std::string digits;
    int exponent = 0;
    bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

Digits ToDigits(Extended magnitude)
{
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific,
                                   SignificantDigits - 1);
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    Digits d;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (d.IsZero()) d = Digits{"0", 0};
    return d;
}

// Rounds to `keep` leading digits, halves away from zero (the digits are the magnitude). keep <= 0 leaves
// either zero or one unit of the first dropped-position weight.
void RoundTo(Digits& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d = Digits{"0", 0};
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    if (d.IsZero()) d = Digits{"0", 0};
}

// The digit of weight 10^w.
char DigitAt(const Digits& d, int w)
{
    const int idx = d.exponent - w;
    return (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(idx)] : '0';
}

// The parts of a number laid out by one section, before the section's text is walked.
struct Parts {
    std::string intDigits;   // without separators, at least intMinDigits long
    std::string fracDigits;  // trailing optional zeros removed
    int exponent = 0;
    bool zero = false;
};

Parts LayOut(const Layout& layout, Extended magnitude)
{
    Digits d = ToDigits(magnitude);
    Parts p;
    if (layout.scientific) {
        const int total = std::max(layout.intPlaceholders + layout.fracPlaceholders, 1);
        RoundTo(d, total);
        p.zero = d.IsZero();
        // The first digit takes the first integer placeholder; without any, the value starts after the point.
        const int lead = layout.intPlaceholders;
        p.exponent = p.zero ? 0 : d.exponent - (lead > 0 ? lead - 1 : -1);
        const int top = lead > 0 ? lead - 1 : -1;  // weight of the first written digit relative to the exponent
        for (int w = top; w >= 0; --w) p.intDigits += DigitAt(d, d.exponent - (top - w));
        for (int k = 1; k <= layout.fracPlaceholders; ++k) p.fracDigits += DigitAt(d, d.exponent - top - k);
        if (p.zero) {
            // Zero keeps only the integer zeros its '0' placeholders force.
            p.intDigits.assign(static_cast<std::size_t>(layout.intMinDigits), '0');
            p.fracDigits.assign(static_cast<std::size_t>(layout.fracPlaceholders), '0');
        }
    } else {
        RoundTo(d, d.exponent + layout.fracPlaceholders + 1);
        p.zero = d.IsZero();
        for (int w = d.exponent; w >= 0; --w) p.intDigits += DigitAt(d, w);
        const std::size_t firstNonZero = p.intDigits.find_first_not_of('0');
        p.intDigits.erase(0, firstNonZero == std::string::npos ? p.intDigits.size() : firstNonZero);
        if (static_cast<int>(p.intDigits.size()) < layout.intMinDigits)
            p.intDigits.insert(0, static_cast<std::size_t>(layout.intMinDigits) - p.intDigits.size(), '0');
        for (int k = 1; k <= layout.fracPlaceholders; ++k) p.fracDigits += DigitAt(d, -k);
    }
    while (static_cast<int>(p.fracDigits.size()) > layout.fracMinDigits && p.fracDigits.back() == '0')
        p.fracDigits.pop_back();
    return p;
}

char ThousandSeparator(char decimal) { return decimal == ',' ? '.' : ','; }

// Walks the section's text and writes the laid-out number into it.
std::string Render(std::string_view s, const Layout& layout, const Parts& p, bool minus)
{
    const char decimal = DecimalSeparator();
    std::string out;
    if (minus) out += '-';
    const int intLen = static_cast<int>(p.intDigits.size());
    int intSlot = 0;   // integer placeholders met so far
    int fracSlot = 0;  // fraction placeholders met so far
    bool afterPoint = false;
    auto writeIntDigit = [&](int index) {
        out += p.intDigits[static_cast<std::size_t>(index)];
        const int fromRight = intLen - index;  // 1 for the units digit
        if (layout.thousands && fromRight > 1 && (fromRight - 1) % 3 == 0) out += ThousandSeparator(decimal);
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (IsQuote(c)) {
            const std::size_t end = s.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            out.append(s.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (IsPlaceholder(c)) {
            if (afterPoint) {
                if (fracSlot < static_cast<int>(p.fracDigits.size())) out += p.fracDigits[static_cast<std::size_t>(fracSlot)];
                ++fracSlot;
            } else {
                // Digits beyond the placeholders all go to the first one; then one digit per placeholder.
                const int firstIndex = intLen - (layout.intPlaceholders - intSlot);
                if (intSlot == 0)
                    for (int k = 0; k < firstIndex; ++k) writeIntDigit(k);
                if (firstIndex >= 0) writeIntDigit(firstIndex);
                ++intSlot;
            }
        } else if (c == '.') {
            if (!afterPoint) {
                // Integer digits with no placeholder before the point (".00" of 12.5) come first.
                if (layout.intPlaceholders == 0)
                    for (int k = 0; k < intLen; ++k) writeIntDigit(k);
                if (!p.fracDigits.empty()) out += decimal;
                afterPoint = true;
            }
        } else if (c == ',') {
            // grouping marker, not written
        } else if (IsExponentAt(s, i)) {
            out += c;
            const bool negative = p.exponent < 0;
            if (negative)
                out += '-';
            else if (s[i + 1] == '+')
                out += '+';
            std::string e = std::to_string(std::abs(p.exponent));
            if (static_cast<int>(e.size()) < layout.expDigits)
                e.insert(0, static_cast<std::size_t>(layout.expDigits) - e.size(), '0');
            out += e;
            i += 2;
            while (i < s.size() && s[i] == '0') ++i;
            --i;
            // The rest of the section is plain text.
            for (++i; i < s.size(); ++i) {
                if (IsQuote(s[i])) {
                    const std::size_t end = s.find(s[i], i + 1);
                    const std::size_t stop = end == std::string_view::npos ? s.size() : end;
                    out.append(s.substr(i + 1, stop - i - 1));
                    i = stop;
                } else {
                    out += s[i];
                }
            }
            break;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string FormatFloat(std::string_view format, Extended value)
{
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";

    const std::vector<std::string_view> sections = SplitSections(format);
    const std::string_view positive = sections[0];
    const std::string_view negative = sections.size() > 1 ? sections[1] : std::string_view();
    const std::string_view zeroSection = sections.size() > 2 ? sections[2] : std::string_view();
    if (positive.empty()) return FormatGeneralFloat(value, SignificantDigits, DecimalSeparator());

    const bool isNegative = std::signbit(value) && value != 0;
    const Extended magnitude = std::fabs(value);

    auto formatWith = [&](std::string_view section, bool minus) -> std::string {
        const Layout layout = ReadLayout(section);
        if (!layout.scientific && magnitude >= 1e18L)
            return FormatGeneralFloat(value, SignificantDigits, DecimalSeparator());
        const Parts parts = LayOut(layout, magnitude);
        if (parts.zero && section.data() != zeroSection.data()
            && (!zeroSection.empty() || minus || section.data() != positive.data())) {
            // Rounded to zero: the zero section, else the positive one, without a sign.
            const std::string_view target = zeroSection.empty() ? positive : zeroSection;
            const Layout zeroLayout = ReadLayout(target);
            return Render(target, zeroLayout, LayOut(zeroLayout, 0), false);
        }
        return Render(section, layout, parts, minus);
    };

    if (magnitude == 0) return formatWith(zeroSection.empty() ? positive : zeroSection, false);
    if (isNegative) return negative.empty() ? formatWith(positive, true) : formatWith(negative, false);
    return formatWith(positive, false);
}

std::vector<std::string> FormatFloatWidestTexts(std::string_view format)
{
    // Every significant digit an 8, so that no '#' placeholder drops a trailing zero.
    constexpr Extended Eights = 8.88888888888888888888L;
    // The most fraction digits any section shows: small values fill them with leading zeros and digits.
    // Far more than 18 of them add nothing but more of the same texts.
    int fracPlaces = 0;
    for (const std::string_view section : SplitSections(format))
        fracPlaces = std::max(fracPlaces, ReadLayout(section).fracPlaceholders);
    fracPlaces = std::min(fracPlaces, 2 * SignificantDigits);

    std::vector<Extended> values{0, std::numeric_limits<Extended>::infinity(),
                                 -std::numeric_limits<Extended>::infinity(),
                                 std::numeric_limits<Extended>::quiet_NaN()};
    const auto both = [&values](Extended v) {
        values.push_back(v);
        values.push_back(-v);
    };
    // Four exponent digits either way (a fixed-point section writes these in the general format).
    both(Eights * 1e4931L);
    both(Eights * 1e-4931L);
    // Fixed point: each weight of the leading digit from below the last fraction place to 10^17.
    for (int e = -(fracPlaces + 1); e < SignificantDigits; ++e) both(Eights * std::pow(10.0L, e));
    // Just below 1E18 the rounding to 18 digits gives 1E18 itself, which still takes the fixed-point form:
    // the one integer part of 19 digits.
    both(std::nextafter(1e18L, 0.0L));

    std::vector<std::string> texts;
    for (const Extended v : values) {
        std::string text = FormatFloat(format, v);
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace kx
