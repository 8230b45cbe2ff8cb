// Number text: the general-format layout, the reading grammar under both decimal separators, the band next
// to the largest finite value, and a round trip over random finite values checked against the C library.

#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <random>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ExtMath.h"
#include "core/testing/SeparatorScope.h"

namespace kx {
namespace {

constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended Largest = std::numeric_limits<Extended>::max();

using testing::SeparatorScope;

// Compares only the first 10 bytes, the 8-byte significand and the 2-byte sign and exponent that
// RandomFinite writes, so padding is ignored. Unlike ==, it tells -0 from +0.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// "%La" prints the exact binary value in hexadecimal, so failure messages show the input without
// any decimal rounding.
std::string Hex(Extended x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", x);
    return buf;
}

// Made once and shared by all threads. strtold_l reads the reference texts with this C locale, so
// the '.' in them is understood whatever locale the calling thread has.
locale_t CLocaleForReference()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// ---- Writing ----

TEST(Float2Str, GeneralLayout)
{
    // The expected layout has at most 17 significant digits with trailing zeros dropped. It is
    // fixed notation for decimal exponents -5..16 and otherwise mantissa, 'E' and an
    // unsigned-positive exponent. Zero and NaN lose their sign. 1e16 still prints fixed with 17
    // digits, while 1e17 switches to scientific.
    const struct {
        Extended x;
        const char* text;
    } cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {-2.5L, "-2.5"},
        {100.0L, "100"},
        {0.1L, "0.1"},
        {1e-5L, "0.00001"},
        {0.000012345L, "0.000012345"},
        {1.5e-6L, "1.5E-6"},
        {9.999999999999999999e-6L, "0.00001"},  // the exponent is that of the rounded value
        {1e17L, "1E17"},
        {12345.678L, "12345.678"},
        {1.0L / 3.0L, "0.33333333333333333"},
        {-2.0L / 3.0L, "-0.66666666666666667"},
        {1e16L, "10000000000000000"},
        {99999999999999999.0L, "99999999999999999"},
        {9.99999999999999999e16L, "1E17"},
        {123456789012345678.0L, "1.2345678901234568E17"},
        {0x1p64L, "1.8446744073709552E19"},
        {-1e300L, "-1E300"},
        {Largest, "1.1897314953572318E4932"},
        {-Largest, "-1.1897314953572318E4932"},
        {std::numeric_limits<Extended>::min(), "3.3621031431120935E-4932"},
        {ExtMinExtended, "3.3E-4932"},
        {std::numeric_limits<Extended>::denorm_min(), "3.6451995318824746E-4951"},
        {Inf, "Inf"},
        {-Inf, "-Inf"},
        {std::numeric_limits<Extended>::quiet_NaN(), "Nan"},
        {-std::numeric_limits<Extended>::quiet_NaN(), "Nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Float2Str(c.x), c.text) << Hex(c.x);
    }
}

// The scope sets the user separator to ',' for this test only; Float2Str must still write '.'.
TEST(Float2Str, IgnoresTheUserSeparator)
{
    SeparatorScope comma(',');
    EXPECT_EQ(Float2Str(-2.5L), "-2.5");
    EXPECT_EQ(Float2Str(1.5e-6L), "1.5E-6");
}

// The same layout with 15 digits and the user's separator: the fixed range ends at 10^15.
TEST(NumberText, FormatGeneralFloatWithOtherDigitsAndSeparator)
{
    // With d digits the value is fixed while its rounded exponent is below d. For example, 9.6
    // with 1 digit rounds to 10, exponent 1, which gives "1E1", while 0.96 rounds to exponent 0
    // and stays "1".
    const struct {
        Extended x;
        int digits;
        const char* text;
    } cases[] = {
        {1.0L / 3.0L, 15, "0,333333333333333"},
        {0.1L + 0.2L, 15, "0,3"},
        {-1234.5L, 15, "-1234,5"},
        {123456789012345.0L, 15, "123456789012345"},
        {999999999999999.9L, 15, "1E15"},
        {2.5e-7L, 15, "2,5E-7"},
        {1.25e-5L, 15, "0,0000125"},
        {9.6L, 1, "1E1"},
        {0.96L, 1, "1"},
        {0x1p64L, 21, "18446744073709551616"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneralFloat(c.x, c.digits, ','), c.text) << Hex(c.x) << " with " << c.digits;
    }
    // The digit count must lie in 1..21; 21 is enough to write 2^64 (20 digits) in fixed notation.
    EXPECT_THROW(FormatGeneralFloat(1.0L, 0, '.'), std::invalid_argument);
    EXPECT_THROW(FormatGeneralFloat(1.0L, 22, '.'), std::invalid_argument);
}

// ---- Reading ----

struct GrammarCase {
    const char* text;
    std::optional<Extended> value;  // nullopt: a conversion error
};

// A NaN is checked only for being NaN and for its sign, since its payload bits are not part of the
// grammar. Other values must match bit for bit, so a reading of -0 as +0 fails. An unexpected
// exception becomes a failure, so the remaining cases still run.
void CheckGrammar(const GrammarCase& c)
{
    if (!c.value) {
        EXPECT_THROW(Str2Float(c.text), ConversionError) << '"' << c.text << '"';
        return;
    }
    try {
        const Extended v = Str2Float(c.text);
        if (std::isnan(*c.value)) {
            EXPECT_TRUE(std::isnan(v)) << '"' << c.text << '"';
            EXPECT_EQ(std::signbit(v), std::signbit(*c.value)) << '"' << c.text << '"';
        } else {
            EXPECT_TRUE(SameBits(v, *c.value)) << '"' << c.text << "\" gave " << Hex(v);
        }
    } catch (const ConversionError& e) {
        ADD_FAILURE() << '"' << c.text << "\" raised " << e.what();
    }
}

// Texts without ',' read the same whichever separator the user has.
TEST(Str2Float, GrammarUnderEitherSeparator)
{
    constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
    // The rules these cases pin down are as follows. Leading spaces are accepted, but not tabs,
    // and nothing may trail. There is at most one sign, and at least one mantissa digit on either
    // side of the point. An exponent needs digits. Inf and Nan match in any case, but longer
    // spellings fail. Underflow gives a signed zero, and overflow is an error.
    const GrammarCase cases[] = {
        {"0", 0.0L},
        {"-0", -0.0L},
        {"1", 1.0L},
        {"-2.5", -2.5L},
        {"+7", 7.0L},
        {"007.50", 7.5L},
        {"1.", 1.0L},
        {".5", 0.5L},
        {"-.5", -0.5L},
        {"1e3", 1000.0L},
        {"1E+3", 1000.0L},
        {"2.5e-3", 2.5e-3L},
        {"  -3.25e2", -325.0L},
        {"0.1", 0.1L},
        {"0e99999999999999999999", 0.0L},
        {"1e-5000", 0.0L},
        {"-1e-5000", -0.0L},
        {"3.6451995318824746E-4951", std::numeric_limits<Extended>::denorm_min()},
        {"3.3E-4932", ExtMinExtended},
        {"1.18973149535723176502e4932", Largest},
        {"inf", Inf},
        {"  -INF", -Inf},
        {"+iNf", Inf},
        {"Nan", NaN},
        {"-nAN", -NaN},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"e5", std::nullopt},
        {".e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1e3.5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-3.25e2 ", std::nullopt},
        {"1 ", std::nullopt},
        {"\t1", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"0x10", std::nullopt},
        {"1d3", std::nullopt},
        {"infinity", std::nullopt},
        {"nan(1)", std::nullopt},
        {" inf ", std::nullopt},
        {"1e5000", std::nullopt},
        {"-1e99999999999999999999", std::nullopt},
    };
    // Every case runs twice, once under each user separator.
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        SeparatorScope scope(separator);
        for (const auto& c : cases) CheckGrammar(c);
    }
}

TEST(Str2Float, AtMost255Characters)
{
    // The length is 2 + 252 + 1 = 255 characters. A leading space makes it 256, so the limit
    // counts the whole text, spaces included.
    std::string text = "0." + std::string(252, '0') + "1";  // 255 characters, 10^-253
    ASSERT_EQ(text.size(), 255u);
    EXPECT_TRUE(SameBits(Str2Float(text), 1e-253L));
    EXPECT_THROW(Str2Float(" " + text), ConversionError);
    EXPECT_THROW(Str2Float(std::string(256, '1')), ConversionError);
}

TEST(Str2Float, TextWithEmbeddedNulFails)
{
    // The view has length 3, so the text is not cut at the NUL to "1"; the NUL itself makes it
    // invalid.
    EXPECT_THROW(Str2Float(std::string_view("1\0" "5", 3)), ConversionError);
}

// Returns the error message of a failed reading, or "(no error)" when the text reads, so the
// message can be compared as a string.
std::string MessageOf(std::string_view text)
{
    try {
        Str2Float(text);
    } catch (const ConversionError& e) {
        return e.what();
    }
    return "(no error)";
}

// Under ',' each comma is replaced by '.' before reading. This is why "1,234.5" fails as
// "1.234.5", and why the message quotes the replaced text.
TEST(Str2Float, SeparatorReplacementAndMessages)
{
    {
        SeparatorScope dot('.');
        CheckGrammar({"1.5", 1.5L});
        CheckGrammar({"1,5", std::nullopt});
        EXPECT_EQ(MessageOf(""), "Str2Float:  is not a valid floating point string");
        EXPECT_EQ(MessageOf("1,5"), "Str2Float: 1,5 is not a valid floating point string");
    }
    {
        SeparatorScope comma(',');
        CheckGrammar({"1,5", 1.5L});
        CheckGrammar({"1.5", 1.5L});
        CheckGrammar({"  -1,5e-1", -0.15L});
        CheckGrammar({",5", 0.5L});
        CheckGrammar({"1,234.5", std::nullopt});
        CheckGrammar({"1,,5", std::nullopt});
        EXPECT_EQ(MessageOf("1,234.5"), "Str2Float: 1.234.5 is not a valid floating point string");
        EXPECT_EQ(MessageOf(""), "Str2Float:  is not a valid floating point string");
        // A long text is quoted by its beginning, after the replacement, however long it is.
        EXPECT_EQ(MessageOf("1,5" + std::string(100'000, '7')),
                  "Str2Float: 1.5" + std::string(37, '7') + "... is not a valid floating point string");
        // The message quotes the first 40 characters and then "...". The tab is shown as '?', so
        // the quote is 40 characters long.
        EXPECT_EQ(MessageOf("1,5\t" + std::string(60, 'x')),
                  "Str2Float: 1.5?" + std::string(36, 'x') + "... is not a valid floating point string");
    }
}

// Float2Str rounds values next to LDBL_MAX up to 1.1897314953572318E4932, above the largest finite value.
// Texts above it by less than one unit in their 17th digit read as +-LDBL_MAX; larger texts stay errors.
TEST(Str2Float, SaturatesNextToTheLargestFiniteValue)
{
    // LDBL_MAX is about 1.18973149535723176502e4932, and one unit in the 17th digit is 1e4916.
    // Texts up to LDBL_MAX + 1e4916 saturate, so "...86502" reads and "...86503" is an error.
    const GrammarCase cases[] = {
        {"1.1897314953572318E4932", Largest},
        {"-1.1897314953572318E4932", -Largest},
        {"11897314953572318E4916", Largest},
        {"0.00011897314953572318e4936", Largest},
        {"1.18973149535723186502e4932", Largest},  // LDBL_MAX + 10^4916 = 1.18973149535723186502126...e4932
        {"-1.189731495357231865021263853e4932", -Largest},
        {"1.18973149535723186503e4932", std::nullopt},
        {"1.1897314953572319E4932", std::nullopt},
        {"-1.1897314953572319E4932", std::nullopt},
        {"1.2e4932", std::nullopt},
        {"1e4933", std::nullopt},
    };
    for (const auto& c : cases) CheckGrammar(c);

    // Every value that writes as the rounded-up text reads back as LDBL_MAX; the first one below the band
    // reads back as its own 17-digit text.
    Extended x = Largest;
    // Counts the values, walking down from LDBL_MAX one step at a time, whose text is the
    // rounded-up one; more than 100 must share it.
    int inBand = 0;
    // nextafter towards zero moves x down by one unit in the last place on each pass.
    for (; Float2Str(x) == "1.1897314953572318E4932"; x = std::nextafter(x, Extended{0})) {
        ++inBand;
        EXPECT_TRUE(SameBits(Str2Float(Float2Str(x)), Largest));
        EXPECT_TRUE(SameBits(Str2Float(Float2Str(-x)), -Largest));
    }
    EXPECT_GT(inBand, 100);
    EXPECT_EQ(Float2Str(x), "1.1897314953572317E4932");
    // Just below the band the reading must agree with the C library on the same 17-digit text.
    EXPECT_TRUE(SameBits(Str2Float(Float2Str(x)), strtold_l("1.1897314953572317E4932", nullptr,
                                                                CLocaleForReference())));
}

// ---- Round trip ----

struct DecimalParts {
    bool negative = false;
    // Empty digits mean the value is zero.
    std::string digits;  // no leading or trailing zeros
    // For example, 0.12 has digits "12" and exponent -1.
    int exponent = 0;    // of the first digit
};

// Sign, significant digits and decimal exponent of a fixed or scientific text; any non-digit before the
// exponent letter counts as the decimal point.
DecimalParts Decompose(const std::string& text)
{
    // Example: "-0.00012E3" gives all = "000012", pointAt = 1, exp10 = 3 and first = 4. The
    // exponent is then 3 + 1 - 1 - 4 = -1 with digits "12", which is 1.2e-1, the value -0.12 read
    // without its sign.
    DecimalParts d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    std::string all;
    int pointAt = -1;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            all += text[i];
        } else {
            pointAt = static_cast<int>(all.size());
        }
    }
    // Without a point, the point is taken to sit after the last digit.
    if (pointAt < 0) pointAt = static_cast<int>(all.size());
    // stoi accepts the '+' that "%Le" puts before positive exponents.
    const int exp10 = i < text.size() ? std::stoi(text.substr(i + 1)) : 0;
    const auto first = all.find_first_not_of('0');
    const auto last = all.find_last_not_of('0');
    // An all-zero text keeps exponent 0, and CheckRoundTrip treats it as fixed.
    if (first == std::string::npos) return d;
    d.digits = all.substr(first, last - first + 1);
    d.exponent = exp10 + pointAt - 1 - static_cast<int>(first);
    return d;
}

Extended RandomFinite(std::mt19937_64& rng)
{
    // Only bit 0 of this draw is used, as the sign.
    const uint64_t bits = rng();
    // Drawing the biased exponent uniformly from 0..0x7FFE spreads the values over all magnitudes
    // and excludes 0x7FFF, the infinities and NaNs.
    const auto biased = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 0x7FFE)(rng));
    uint64_t significand = rng();
    // With exponent 0 the explicit integer bit is cleared, giving a subnormal or zero. Any other
    // exponent needs the bit set, since a clear bit there would make an unnormal rather than a
    // finite number.
    if (biased == 0) {
        significand &= ~(uint64_t{1} << 63);  // subnormal or zero
    } else {
        significand |= uint64_t{1} << 63;
    }
    // The sign goes in bit 15, above the 15-bit exponent.
    const uint16_t signExp = static_cast<uint16_t>(biased | ((bits & 1) << 15));
    Extended x = 0;
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signExp, 2);
    return x;
}

// One value of the round trip: Float2Str has the digits and exponent of "%.16Le" and chooses fixed notation
// exactly for -5 <= e <= 16; Str2Float of it is strtold of the "%.16Le" text bit for bit (LDBL_MAX where that
// overflows). Returns an empty text or what went wrong.
std::string CheckRoundTrip(Extended x, locale_t cLocale)
{
    char reference[64];
    // "%.16Le" writes 17 significant digits, the count Float2Str keeps.
    std::snprintf(reference, sizeof reference, "%.16Le", x);
    const std::string text = Float2Str(x);

    const DecimalParts got = Decompose(text);
    const DecimalParts want = Decompose(reference);
    // Float2Str writes 'E' only in scientific notation, while the reference uses 'e'.
    const bool fixed = text.find('E') == std::string::npos;
    const bool wantFixed = want.digits.empty() || (want.exponent >= -5 && want.exponent <= 16);
    // The sign is ignored for zero because Float2Str writes -0 as "0".
    if (got.digits != want.digits || got.exponent != want.exponent || (x != 0 && got.negative != want.negative)
        || fixed != wantFixed) {
        return Hex(x) + ": wrote " + text + ", reference " + reference;
    }

    Extended expected = strtold_l(reference, nullptr, cLocale);
    // Near LDBL_MAX the reference text rounds up past the largest value and strtold gives
    // infinity, where Str2Float saturates to the signed LDBL_MAX.
    if (std::isinf(expected)) expected = std::copysign(Largest, expected);
    const Extended back = Str2Float(text);
    if (!SameBits(back, expected)) return Hex(x) + ": " + text + " read as " + Hex(back) + ", expected " + Hex(expected);
    return {};
}

// Values with large decimal exponents cost the C library microseconds per conversion, so the fixed list of
// values is shared out among threads.
TEST(Str2Float, RoundTripOfRandomFiniteValues)
{
    const locale_t cLocale = CLocaleForReference();
    ASSERT_NE(cLocale, static_cast<locale_t>(nullptr));

    // The fixed seed makes the same 100000 values on every run.
    std::mt19937_64 rng(0x4B757276);
    std::vector<Extended> values(100000);
    for (Extended& x : values) x = RandomFinite(rng);
    // An exponent of 0 has probability 1/32767 per draw, which makes about three subnormals here;
    // the check confirms that branch of RandomFinite was taken.
    const auto subnormals = std::count_if(values.begin(), values.end(), [](Extended x) {
        return x != 0 && std::fabs(x) < std::numeric_limits<Extended>::min();
    });
    EXPECT_GT(subnormals, 0);

    // hardware_concurrency may report 0, so the count is clamped to 1..8.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    // Each worker appends only to its own list, so no lock is needed; the lists are read after
    // every join.
    std::vector<std::vector<std::string>> failures(workers);
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // snprintf takes its decimal point from the thread's locale, so the thread switches to
            // the C locale to keep the reference texts in '.' form.
            const locale_t previous = uselocale(cLocale);
            // Workers take every workers-th value starting at w. A worker stops after 10 failures,
            // which bounds the report.
            for (std::size_t k = w; k < values.size() && failures[w].size() < 10; k += workers) {
                std::string failure = CheckRoundTrip(values[k], cLocale);
                if (!failure.empty()) failures[w].push_back(std::move(failure));
            }
            uselocale(previous);
        });
    }
    for (std::thread& t : threads) t.join();
    for (const auto& list : failures) {
        for (const std::string& f : list) ADD_FAILURE() << f;
    }
}

// A locale with a decimal comma: an installed one, or else de_DE compiled with localedef into a scratch
// folder named by LOCPATH, so that the test runs on every machine with the locale sources (package
// "locales").
class CommaLocale {
public:
    CommaLocale()
    {
        // Tries installed locales first. The test itself checks that the one found really uses
        // ','.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
            locale_ = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
            if (locale_ != static_cast<locale_t>(nullptr)) return;
        }
        // mkdtemp replaces the XXXXXX in the array in place, and the folder is removed in the
        // destructor.
        char folder[] = "/tmp/kx-locale-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        const std::string command = "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        // If localedef fails, locale_ stays null, and the test reports that.
        if (std::system(command.c_str()) != 0) return;
        const char* const oldPath = getenv("LOCPATH");
        // getenv's pointer may not survive setenv, so the old value is copied before LOCPATH
        // changes.
        const std::optional<std::string> saved = oldPath != nullptr ? std::optional<std::string>(oldPath) : std::nullopt;
        // LOCPATH points newlocale at the compiled locale only for this one call. It is then
        // restored, or unset if it was unset before.
        setenv("LOCPATH", folder_.c_str(), 1);
        locale_ = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
        if (saved)
            setenv("LOCPATH", saved->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    ~CommaLocale()
    {
        if (locale_ != static_cast<locale_t>(nullptr)) freelocale(locale_);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    // Copies are deleted because two owners would free the locale and remove the folder twice.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Returns null when no comma locale could be found or made.
    locale_t Get() const { return locale_; }

private:
    locale_t locale_ = static_cast<locale_t>(nullptr);
    std::string folder_;
};

// Switching the process to a locale with a decimal comma changes nothing.
TEST(NumberText, IndependentOfTheProcessLocale)
{
    const CommaLocale commaLocale;
    const locale_t comma = commaLocale.Get();
    ASSERT_NE(comma, static_cast<locale_t>(nullptr)) << "no decimal-comma locale, and localedef could not make one";
    ASSERT_STREQ(nl_langinfo_l(RADIXCHAR, comma), ",");
    // Every call runs before the old locale is restored. The results are checked only afterwards,
    // so a failing ASSERT cannot leave the thread in the comma locale.
    const locale_t previous = uselocale(comma);
    const std::string written = Float2Str(-1.0L / 3.0L);
    const std::string general = FormatGeneralFloat(2.5e-7L, 15, '.');
    std::optional<Extended> read;
    // Catching here means uselocale(previous) still runs if the reading throws, and read then
    // stays empty.
    try {
        read = Str2Float("1.25e-2");
    } catch (const ConversionError&) {
    }
    bool commaRejected = false;
    try {
        // The process locale uses ',', yet Str2Float must not accept it as the decimal point.
        Str2Float("1,25");
    } catch (const ConversionError&) {
        commaRejected = true;
    }
    uselocale(previous);

    EXPECT_EQ(written, "-0.33333333333333333");
    EXPECT_EQ(general, "2.5E-7");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(SameBits(*read, 1.25e-2L));
    EXPECT_TRUE(commaRejected);
}

}  // namespace
}  // namespace kx
