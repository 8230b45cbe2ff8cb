/*
 * Checks that the C++ and C compilers agree on the binary layout of kxl_global_vars and
 * kxl_host_table, and tests the status codes, the length-prefixed wide strings and the 1-based at1
 * accessor. Field offsets come from the same X-macro lists expanded with offsetof once per
 * language; the C side reports its view through kxl_c_offsets and kxl_c_table_offsets. Strings are
 * allocated and freed across the language boundary to show that either side can release the
 * other's.
 */
#include "modules/kxl_abi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kxl_abi_c.h"

namespace {

// Expands KXL_TEST_FIELDS into name/offset pairs in declaration order, the same order
// kxl_c_offsets uses, so index i names the same field on both sides.
std::vector<std::pair<std::string, size_t>> CxxOffsets() {
#define KXL_CXX_ENTRY(f) {#f, offsetof(kxl_global_vars, f)},
    return {KXL_TEST_FIELDS(KXL_CXX_ENTRY)};
#undef KXL_CXX_ENTRY
}

// Linear search. An unknown name records a non-fatal failure and returns SIZE_MAX, so the caller's
// EXPECT_EQ fails as well.
size_t CxxOffset(const std::string& field) {
    for (const auto& [name, off] : CxxOffsets())
        if (name == field) return off;
    ADD_FAILURE() << "no field " << field;
    return SIZE_MAX;
}

// Reads the 32-bit byte count stored just before the first unit. memcpy avoids an unaligned or
// type-punned read. For "Kurvex" (6 units) it gives 12.
uint32_t BytePrefix(const kxl_char16* s) {
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(s) - 4, 4);
    return bytes;
}

// Releases through kxl_wstr_free, the allocator's own pair, even when an ASSERT returns early from
// the test.
struct WstrDeleter {
    void operator()(kxl_char16* s) const { kxl_wstr_free(s); }
};
using WstrPtr = std::unique_ptr<kxl_char16, WstrDeleter>;

// ---- layout ---------------------------------------------------------------------------------------

TEST(KxlAbiLayout, ModulesSeeTheAgreedOffsetsInBothLanguages) {
    struct Case {
        const char* field;
        size_t offset;
    };
    const Case cases[] = {{"Reserved0", 0},      {"MaxNC", 12},          {"NTerms", 20},
                          {"NPts", 44},          {"ColNames", 56},       {"LibError", 13757},
                          {"LibErrorMsg", 13760}, {"HostErrorMsg", 13872}};
    // 64 slots exceed the 50 listed fields. The size check below catches a truncated copy if the
    // list ever outgrows the buffer.
    std::vector<size_t> c(64);
    c.resize(kxl_c_offsets(c.data(), c.size()));
    const auto cxx = CxxOffsets();
    ASSERT_EQ(c.size(), cxx.size());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        EXPECT_EQ(CxxOffset(k.field), k.offset);
    }
    // Compares every field pairwise, not just the sampled cases above.
    for (size_t i = 0; i < cxx.size(); ++i) EXPECT_EQ(c[i], cxx[i].second) << cxx[i].first;

    EXPECT_EQ(sizeof(kxl_global_vars), 13888u);
    EXPECT_EQ(alignof(kxl_global_vars), 16u);
    EXPECT_EQ(kxl_c_record_size(), 13888u);
    EXPECT_EQ(kxl_c_record_align(), 16u);
}

// Position p of the InitCBFuncs list sits at 8 + 8 (p - 3) in both languages, with nothing between.
TEST(KxlAbiLayout, HostTablePositionsAreContiguousInBothLanguages) {
#define KXL_CXX_TABLE_OFFSET(f) offsetof(kxl_host_table, f),
    const std::vector<size_t> cxx = {KXL_TEST_TABLE_FIELDS(KXL_CXX_TABLE_OFFSET)};
#undef KXL_CXX_TABLE_OFFSET
    // Capacity 200 is above the 144 entries. The resize keeps only what was written.
    std::vector<size_t> c(200);
    c.resize(kxl_c_table_offsets(c.data(), c.size()));
    ASSERT_EQ(cxx.size(), 144u);
    ASSERT_EQ(c.size(), 144u);
    for (size_t i = 0; i < cxx.size(); ++i) {
        const size_t position = i + 3;
        // Index 0 is position 3 at offset 8. Index 143 is position 146 at 8 + 8*143 = 1152, which
        // is where Reserved146 is checked below.
        EXPECT_EQ(cxx[i], 8 + 8 * (position - 3)) << "position " << position;
        EXPECT_EQ(c[i], cxx[i]) << "position " << position;
    }
    EXPECT_EQ(offsetof(kxl_host_table, Reserved146), 8u + 8u * 143u);
    // 1152 + 8 = 1160, so no padding or field follows the last routine.
    EXPECT_EQ(sizeof(kxl_host_table), 8u + 8u * 144u);
    EXPECT_EQ(kxl_c_table_size(), sizeof(kxl_host_table));
}

TEST(KxlAbiLayout, StatusCodesHaveTheirBitPatterns) {
    EXPECT_EQ(KXL_S_OK, 0);
    // The value must keep its high bit, so as int32 it is negative and compares below zero.
    EXPECT_EQ(static_cast<uint32_t>(KXL_E_UNEXPECTED), 0x8000FFFFu);
    EXPECT_LT(KXL_E_UNEXPECTED, 0);
    EXPECT_EQ(kxl_c_e_unexpected(), KXL_E_UNEXPECTED);
}

// A C "module" reads and writes the host's record in place.
TEST(KxlAbiLayout, ModuleCodeInCSharesTheRecord) {
    // make_unique value-initializes the record, so LibErrorMsg starts null and LibError starts 0.
    auto vars = std::make_unique<kxl_global_vars>();
    vars->NTerms = 3;
    at1(vars->P, 1) = 1.5L;
    at1(vars->P, 2) = 2.25L;
    at1(vars->P, 3) = 4.0L;
    at1(vars->P, 4) = 1000.0L;  // beyond NTerms: not summed
    kxl_ext sum = -1;
    EXPECT_EQ(kxl_c_sum_params(vars.get(), &sum), KXL_S_OK);
    // 1.5 + 2.25 + 4.0 = 7.75, which is exact in binary, so an equality check is sound.
    EXPECT_EQ(sum, 7.75L);
    EXPECT_EQ(vars->LibError, 0);

    // The error path replaces a message the host allocated with one the module allocated.
    const char16_t old[] = u"previous";
    vars->LibErrorMsg = kxl_wstr_alloc(old, 8);
    // One past the top of the range sends the module down its error path. The status is still
    // S_OK; the failure shows only in LibError and LibErrorMsg.
    vars->NTerms = KXL_NVALS + 1;
    sum = -1;
    EXPECT_EQ(kxl_c_sum_params(vars.get(), &sum), KXL_S_OK);
    EXPECT_EQ(sum, -1);
    EXPECT_EQ(vars->LibError, 1);
    EXPECT_EQ(std::u16string(vars->LibErrorMsg, kxl_wstr_len(vars->LibErrorMsg)), u"NTerms out of range");
    // The module's replacement message now belongs to the test.
    kxl_wstr_free(vars->LibErrorMsg);
}

// ---- wide strings ---------------------------------------------------------------------------------

TEST(KxlWstr, AllocatedStringHasByteLengthPrefixAndZeroAfter) {
    // Covers an embedded zero (3 units), a surrogate pair plus " x" (4 units, prefix 8) and 1000
    // units (prefix 2000).
    const std::u16string texts[] = {u"A", u"Kurvex", std::u16string(u"a\0b", 3), u"\U0001D44B x",
                                    std::u16string(1000, u'\u00e9')};
    for (const std::u16string& t : texts) {
        const auto units = static_cast<uint32_t>(t.size());
        WstrPtr s(kxl_wstr_alloc(t.data(), units));
        ASSERT_NE(s, nullptr);
        // The prefix counts bytes, twice the units. Length comes from it, so the embedded zero in
        // "a\0b" does not cut the string short.
        EXPECT_EQ(BytePrefix(s.get()), 2 * units);
        EXPECT_EQ(kxl_wstr_len(s.get()), units);
        EXPECT_EQ(std::u16string(s.get(), units), t);
        EXPECT_EQ(s.get()[units], 0);
    }
}

// Zero units give null whatever the text. Null reads as length 0, and freeing it on either side
// must not crash.
TEST(KxlWstr, EmptyStringIsNull) {
    const char16_t text[] = u"abc";
    EXPECT_EQ(kxl_wstr_alloc(text, 0), nullptr);
    EXPECT_EQ(kxl_wstr_alloc(nullptr, 0), nullptr);
    EXPECT_EQ(kxl_c_wstr_from_ascii(""), nullptr);
    EXPECT_EQ(kxl_wstr_len(nullptr), 0u);
    // True because both lengths are 0 and the n == 0 test returns before s is read.
    EXPECT_TRUE(kxl_c_wstr_equals_ascii(nullptr, ""));
    kxl_wstr_free(nullptr);
    kxl_c_wstr_free(nullptr);
}

TEST(KxlWstr, WithoutTextTheUnitsAreZeroAndAnOversizedLengthIsRefused) {
    // Without source text, 3 zeroed units are allocated plus a terminator, so indices 0..3 are all
    // zero and the prefix is 6.
    WstrPtr s(kxl_wstr_alloc(nullptr, 3));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(BytePrefix(s.get()), 6u);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(s.get()[i], 0) << i;
    // The byte length would not fit the 32-bit prefix.
    EXPECT_EQ(kxl_wstr_alloc(nullptr, 0x80000000u), nullptr);
}

TEST(KxlWstr, EitherSideFreesWhatTheOtherAllocated) {
    // 9 ASCII characters widen to 9 units, so the prefix is 18.
    kxl_wstr fromC = kxl_c_wstr_from_ascii("made in C");
    ASSERT_NE(fromC, nullptr);
    EXPECT_EQ(std::u16string(fromC, kxl_wstr_len(fromC)), u"made in C");
    EXPECT_EQ(BytePrefix(fromC), 18u);
    kxl_wstr_free(fromC);

    const char16_t text[] = u"made in C++";
    kxl_wstr fromCxx = kxl_wstr_alloc(text, 11);
    EXPECT_TRUE(kxl_c_wstr_equals_ascii(fromCxx, "made in C++"));
    kxl_c_wstr_free(fromCxx);
}

// ---- 1-based access -------------------------------------------------------------------------------

TEST(KxlAt1, ElementIIsCIndexIMinusOne) {
    auto vars = std::make_unique<kxl_global_vars>();
    EXPECT_EQ(&at1(vars->P, 1), &vars->P[0]);
    EXPECT_EQ(&at1(vars->PUL, KXL_NVALS), &vars->PUL[KXL_NVALS - 1]);
    EXPECT_EQ(&at1(vars->FVS, KXL_NVALS), &vars->FVS[KXL_NVALS - 1]);
    EXPECT_EQ(&at1(vars->ColNames, KXL_NNAMES), &vars->ColNames[KXL_NNAMES - 1]);
    const kxl_global_vars& cv = *vars;
    EXPECT_EQ(&at1(cv.K, 2), &cv.K[1]);

    // An array received as a pointer to element 1.
    kxl_ext* x = vars->K;
    // The pointer form takes the length explicitly: index 5 maps to K[4].
    at1(x, KXL_NVALS, 5) = 3.0L;
    EXPECT_EQ(vars->K[4], 3.0L);
}

TEST(KxlAt1, IndexOutsideTheArrayThrowsNamingIt) {
    auto vars = std::make_unique<kxl_global_vars>();
    struct Case {
        int index;
        const char* text;
    };
    // The trailing space in each expected text keeps "index -1 " from matching inside a longer
    // number.
    for (const Case& c : {Case{0, "index 0 "}, Case{-1, "index -1 "}, Case{127, "index 127 "}}) {
        SCOPED_TRACE(c.index);
        try {
            (void)at1(vars->P, c.index);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_THROW((void)at1(vars->FVS, c.index), std::out_of_range);
        // Adding 0 decays the array to a pointer, which selects the bounds-taking overload.
        EXPECT_THROW((void)at1(vars->K + 0, KXL_NVALS, c.index), std::out_of_range);
    }
    // ColNames accepts 128 and refuses 129, so its bound is 128.
    EXPECT_NO_THROW((void)at1(vars->ColNames, 128));
    EXPECT_THROW((void)at1(vars->ColNames, 129), std::out_of_range);
    // The pointer overload checks against the given length 3, not the array's real size.
    EXPECT_THROW((void)at1(vars->K + 0, 3, 4), std::out_of_range);
    EXPECT_THROW((void)at1(static_cast<kxl_ext*>(nullptr), KXL_NVALS, 1), std::out_of_range);
}

}  // namespace
