// Accuracy of the elementary functions against correctly rounded results computed with mpmath at the exact
// extended arguments (tools/gen_fp_reference.py writes data/fp_reference.tsv). Each routine's worst error,
// in units of the last place of the expected value, must stay within the bound listed beside it below.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/FpTrigHyp.h"
#include "core/testing/ReferenceTable.h"

namespace kx {
namespace {

using Routine = Extended (*)(Extended x, Extended y);

// One routine under test. The name must match column 0 of the reference file exactly and also
// becomes the test's parameter name. eval adapts the routine to two arguments; one-argument
// routines ignore y. Rows pass when their error is at most maxUlps, because only err > maxUlps
// counts as a failure.
struct Accuracy {
    const char* name;
    Routine eval;
    double maxUlps;
};

// For FpArcTan2 the x column is the first argument (Y); for FpIntPower the y column is the exponent N.
// FpPowM1 forms expm1(y ln x) for |y ln x| < 4: the rounding of y ln x reaches the result magnified up to
// fourfold, which near y ln x = 4 costs up to 7 ulp.
constexpr Accuracy Accuracies[] = {
    {"FpExp", [](Extended x, Extended) { return FpExp(x); }, 2},
    {"FpExp10", [](Extended x, Extended) { return FpExp10(x); }, 2},
    {"FpLn", [](Extended x, Extended) { return FpLn(x); }, 2},
    {"FpLog10", [](Extended x, Extended) { return FpLog10(x); }, 2},
    {"FpSqrt", [](Extended x, Extended) { return FpSqrt(x); }, 2},
    {"FpExpm1", [](Extended x, Extended) { return FpExpm1(x); }, 4},
    {"FpLn1p", [](Extended x, Extended) { return FpLn1p(x); }, 4},
    {"FpLn1pmx", [](Extended x, Extended) { return FpLn1pmx(x); }, 4},
    {"FpExpX2", [](Extended x, Extended) { return FpExpX2(x); }, 3},
    {"FpPower", [](Extended x, Extended y) { return FpPower(x, y); }, 4},
    {"FpPowM1", [](Extended x, Extended y) { return FpPowM1(x, y); }, 8},
    {"FpIntPower", [](Extended x, Extended y) { return FpIntPower(x, static_cast<int32_t>(y)); }, 2},
    {"FpSin", [](Extended x, Extended) { return FpSin(x); }, 2},
    {"FpCos", [](Extended x, Extended) { return FpCos(x); }, 2},
    {"FpTan", [](Extended x, Extended) { return FpTan(x); }, 2},
    {"FpSinPi", [](Extended x, Extended) { return FpSinPi(x); }, 2},
    {"FpArcTan", [](Extended x, Extended) { return FpArcTan(x); }, 2},
    {"FpArcTan2", [](Extended x, Extended y) { return FpArcTan2(x, y); }, 2},
    {"FpArcSin", [](Extended x, Extended) { return FpArcSin(x); }, 2},
    {"FpArcCos", [](Extended x, Extended) { return FpArcCos(x); }, 2},
    {"FpSinh", [](Extended x, Extended) { return FpSinh(x); }, 4},
    {"FpCosh", [](Extended x, Extended) { return FpCosh(x); }, 4},
    {"FpCoshM1", [](Extended x, Extended) { return FpCoshM1(x); }, 4},
};

// One parsed line. line is kept for failure messages. hasY only decides whether y is printed; for
// a "-" column y stays 0, and adapters receive that 0.
struct Row {
    int line;
    std::string name;
    Extended x;
    Extended y;
    Extended expected;
    bool hasY;
};

// opened records whether the file could be read, and the tests assert it before using rows.
// Rejected lines go to malformed instead of being dropped, so the well-formedness test can report
// each of them.
struct ReferenceData {
    bool opened = false;
    std::vector<Row> rows;
    std::vector<std::string> malformed;  // "line N: text"
};

using testing::Hex;
using testing::ParseHex;
using testing::UlpError;

// Parses the file once, on the first call, into a function-local static, and every test instance
// shares that result.
const ReferenceData& Reference()
{
    static const ReferenceData data = [] {
        ReferenceData d;
        d.opened = testing::ForEachReferenceLine(
            KX_TEST_DATA_DIR "/fp_reference.tsv",
            [&](int line, const std::vector<std::string>& fields, const std::string& text) {
                // hasY is decided from the raw fields before validation, so a malformed line may
                // still set it; only accepted rows are ever used.
                Row row{line, fields.empty() ? "" : fields[0], 0, 0, 0, fields.size() > 2 && fields[2] != "-"};
                // Checking for exactly four fields first short-circuits the indexing of fields[1]
                // to fields[3], so a short line cannot index past the vector. A line with three
                // fields is recorded as malformed.
                const bool ok = fields.size() == 4 && ParseHex(fields[1], row.x) &&
                                (fields[2] == "-" || ParseHex(fields[2], row.y)) &&
                                ParseHex(fields[3], row.expected);
                if (ok)
                    d.rows.push_back(row);
                else
                    d.malformed.push_back("line " + std::to_string(line) + ": " + text);
            });
        return d;
    }();
    return data;
}

// The parameterised test only visits routines listed in Accuracies. A row naming any other routine
// would never be checked, so this test reports such rows.
TEST(FpReferenceData, EveryRowIsWellFormedAndNamesATestedRoutine)
{
    const ReferenceData& data = Reference();
    ASSERT_TRUE(data.opened) << "cannot read " KX_TEST_DATA_DIR "/fp_reference.tsv";
    for (const std::string& bad : data.malformed) ADD_FAILURE() << "malformed " << bad;
    std::set<std::string> known;
    for (const Accuracy& a : Accuracies) known.insert(a.name);
    for (const Row& r : data.rows)
        EXPECT_TRUE(known.count(r.name)) << "line " << r.line << ": no accuracy bound for " << r.name;
}

// GoogleTest finds this by argument-dependent lookup and prints the routine's name for a parameter
// instead of a byte dump.
void PrintTo(const Accuracy& a, std::ostream* os)
{
    *os << a.name;
}

class FpReference : public ::testing::TestWithParam<Accuracy> {};

TEST_P(FpReference, WorstErrorWithinBound)
{
    const Accuracy& fn = GetParam();
    const ReferenceData& data = Reference();
    ASSERT_TRUE(data.opened);

    int count = 0;
    int above = 0;
    // Starting below any possible error makes the first matching row become worstRow even when its
    // error is 0. worstRow is dereferenced in the message below.
    double worst = -1;
    const Row* worstRow = nullptr;
    std::string worstGot;
    for (const Row& r : data.rows) {
        if (r.name != fn.name) continue;
        ++count;
        double err;
        std::string got;
        // A thrown FloatError is scored as testing::Never, and its message takes the place of the
        // value in the report.
        try {
            const Extended v = fn.eval(r.x, r.y);
            err = UlpError(v, r.expected);
            got = Hex(v);
        } catch (const FloatError& e) {
            err = testing::Never;
            got = std::string("threw \"") + e.what() + "\"";
        }
        if (err > fn.maxUlps) ++above;
        if (err > worst) {
            worst = err;
            worstRow = &r;
            worstGot = got;
        }
    }
    // A routine with no rows fails here instead of passing vacuously. Passing this check also
    // guarantees that worstRow is set.
    ASSERT_GT(count, 0) << "no reference rows for " << fn.name;
    RecordProperty("worst_ulps", std::to_string(worst));
    // The message gives the worst error, the number of rows over the bound, and the worst row's
    // line, arguments and results in hex.
    EXPECT_LE(worst, fn.maxUlps) << fn.name << ": worst error " << worst << " ulp (bound " << fn.maxUlps
                                 << "), " << above << " of " << count
                                 << " rows above the bound; worst at line " << worstRow->line
                                 << ": x = " << Hex(worstRow->x)
                                 << (worstRow->hasY ? ", y = " + Hex(worstRow->y) : std::string()) << ", got "
                                 << worstGot << ", expected " << Hex(worstRow->expected);
}

// Each instance is named after its routine, giving names such as
// Routines/FpReference.WorstErrorWithinBound/FpExp.
INSTANTIATE_TEST_SUITE_P(Routines, FpReference, ::testing::ValuesIn(Accuracies),
                         [](const ::testing::TestParamInfo<Accuracy>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kx
