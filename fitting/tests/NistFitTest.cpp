// The NIST Statistical Reference Datasets: certified values, start points and data read from the copies in
// data/nist. Linear sets through function 11 of Mdul001 (method lls), nonlinear ones through functions 9
// and 10 of Mdul001 and, for Misra1a, function 26 with one exponential (numeric partials only). Prints the
// log relative error reached per set, start and quantity.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitting/ExportWrappers.h"
#include "fitting/tests/FitTestSupport.h"

namespace kx::testing {
namespace {

#ifdef KX_MDUL001

// One reference set: the two start points per parameter (nonlinear sets only), the certified
// values and standard deviations, the certified residual sum of squares, and the data.
struct NistSet {
    std::vector<std::vector<double>> start;  // per parameter: start 1, start 2 (nonlinear only)
    std::vector<long double> value, dev;
    long double rss = 0;
    std::vector<long double> x, y;
};

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // The trailing CR is dropped, so files with CR LF line ends yield the same words as files
        // with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The number is parsed as long double to keep more of the certified digits than a double holds.
// Text that does not parse gives 0.
long double Num(const std::string& s) { return std::strtold(s.c_str(), nullptr); }

// "Data ... (lines a to b)" of the header; the data lines hold y then x.
void ReadData(const std::vector<std::string>& lines, NistSet& set)
{
    int first = 0, last = 0;
    for (const auto& l : lines)
        if (l.find("Data") != std::string::npos && l.find("lines") != std::string::npos) {
            // The header gives 1-based line numbers, which is why the loop below reads lines[i -
            // 1].
            std::sscanf(l.substr(l.find("lines")).c_str(), "lines %d to %d", &first, &last);
            break;
        }
    for (int i = first; i <= last; ++i) {
        const auto w = Words(lines[i - 1]);
        set.y.push_back(Num(w[0]));
        set.x.push_back(Num(w[1]));
    }
}

NistSet ReadLinear(const std::string& path)
{
    NistSet set;
    const auto lines = Lines(path);
    for (const auto& l : lines) {
        const auto w = Words(l);
        // A certified parameter line such as "B0 value deviation" has exactly three words.
        if (w.size() == 3 && w[0].size() >= 2 && w[0][0] == 'B' && std::isdigit(w[0][1])) {
            set.value.push_back(Num(w[1]));
            set.dev.push_back(Num(w[2]));
        }
        // The ANOVA row starts with Residual followed by its degrees of freedom. Its third word is
        // the residual sum of squares.
        if (w.size() >= 4 && w[0] == "Residual" && std::isdigit(w[1][0])) set.rss = Num(w[2]);
    }
    ReadData(lines, set);
    return set;
}

NistSet ReadNonlinear(const std::string& path)
{
    NistSet set;
    const auto lines = Lines(path);
    for (const auto& l : lines) {
        const auto w = Words(l);
        // A parameter line reads "b1 = start1 start2 certified deviation", which is six words.
        if (w.size() == 6 && w[0][0] == 'b' && w[1] == "=") {
            set.start.push_back({std::stod(w[2]), std::stod(w[3])});
            set.value.push_back(Num(w[4]));
            set.dev.push_back(Num(w[5]));
        }
        if (l.rfind("Residual Sum of Squares:", 0) == 0) set.rss = Num(w.back());
    }
    ReadData(lines, set);
    return set;
}

// Log relative error, or -log10 |x| against a certified 0; capped at the digits the file certifies (11 for
// the nonlinear sets, 15 for the linear ones): agreement beyond them means nothing.
double Lre(long double x, long double c, double digits)
{
    // The relative error is used, or the absolute error when the certified value is 0. For
    // example, x = 1.0000001 against c = 1 gives e = 1e-7 and an LRE of 7.
    const long double e = c == 0 ? std::fabs(x) : std::fabs((x - c) / c);
    if (e == 0) return digits;
    return std::min(digits, static_cast<double>(-std::log10(e)));
}

std::string DataFile(const std::string& name)
{
    return std::string(KX_NIST_DATA) + "/" + name + ".dat";
}

class NistFitTest : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        AddTestModule();
        // AddTestModule registers the model assigned below, which is served as function 26 in the
        // Misra1a case.
        if (GetFtnName(11).empty()) GTEST_SKIP() << "Mdul001 is not loaded";
        // Misra1a: y = b1*(1 - exp(-b2*x)), no analytical derivatives.
        TestModels::model = [](int32_t, const Extended* X, Extended* P) {
            return P[0] * (1 - std::exp(-P[1] * X[0]));
        };
    }
    static void Print(const std::string& line)
    {
        std::printf("%s\n", line.c_str());
        // Flushing keeps the printed table in order with the gtest output.
        std::fflush(stdout);
    }
};

TEST_F(NistFitTest, LinearSetsThroughPolynomialFunction)
{
    struct Case {
        const char* name;
        int32_t lo, hi;
    };
    // lo and hi are the first and last power passed to function 11 through FVS[0] and FVS[1].
    // Filip therefore fits 11 parameters (powers 0 to 10), and NoInt1 fits only the x term.
    const Case cases[] = {{"Norris", 0, 1},   {"Pontius", 0, 2},  {"Filip", 0, 10}, {"Wampler1", 0, 5},
                          {"Wampler2", 0, 5}, {"Wampler3", 0, 5}, {"NoInt1", 1, 1}, {"NoInt2", 1, 1}};
    Print("NIST linear (lls, function 11): set  min parameter LRE  min deviation LRE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NistSet set = ReadLinear(DataFile(std::string("lin/") + c.name));
        const int32_t n = c.hi - c.lo + 1;
        ASSERT_EQ(static_cast<int32_t>(set.value.size()), n);
        LoadData(std::vector<Extended>(set.x.begin(), set.x.end()), std::vector<Extended>(set.y.begin(), set.y.end()));
        GlobalVars.FtnNum = 11;
        GlobalVars.FVS[0] = c.lo;
        GlobalVars.FVS[1] = c.hi;
        GlobalVars.NTerms = n;
        AnalysisMethod = 2;
        WeightingMode = 0;
        ASSERT_TRUE(RunFitFromRecord());
        // The minimums start at the cap, so a set that matches exactly reports 15.
        double pmin = 15, dmin = 15;
        for (int32_t j = 1; j <= n; ++j) {
            const double lp = Lre(P(j), set.value[j - 1], 15);
            const double ld = Lre(PDev(j), set.dev[j - 1], 15);
            EXPECT_GE(lp, 10) << "P" << j;
            EXPECT_GE(ld, 10) << "PDev" << j;
            pmin = std::min(pmin, lp);
            dmin = std::min(dmin, ld);
        }
        char line[128];
        std::snprintf(line, sizeof line, "  %-9s %6.2f %6.2f", c.name, pmin, dmin);
        Print(line);
    }
}

TEST_F(NistFitTest, NonlinearSetsFromBothStartsAndTheCertifiedValues)
{
    struct Case {
        const char* name;
        int32_t ftn, f1, f2;
        double paramLre;
    };
    // f1 and f2 are passed as FVS[0] and FVS[1] to the chosen function. paramLre is the least
    // parameter LRE the set must reach.
    const Case cases[] = {{"Misra1a", 26, 1, 0, 8.5},
                          {"Kirby2", 10, 2, 2, 8.5},
                          {"Thurber", 10, 3, 3, 7.5},
                          {"DanWood", 9, 0, 0, 7.5}};
    Print("NIST nonlinear (nls, 1e-15): set start  min parameter LRE  min deviation LRE  RSS LRE  iterations");
    for (const Case& c : cases) {
        const NistSet set = ReadNonlinear(DataFile(std::string("nls/") + c.name));
        const auto n = static_cast<int32_t>(set.value.size());
        // Start 0 is the certified values themselves.
        for (int start = 1; start <= 3; ++start) {
            // start runs 1, 2, 3, so from takes the values 1, 2 and then 0, and the certified
            // values serve as the last start.
            const int from = start % 3;
            SCOPED_TRACE(::testing::Message() << c.name << " start " << from);
            LoadData(std::vector<Extended>(set.x.begin(), set.x.end()),
                     std::vector<Extended>(set.y.begin(), set.y.end()));
            GlobalVars.FtnNum = c.ftn;
            GlobalVars.FVS[0] = c.f1;
            GlobalVars.FVS[1] = c.f2;
            GlobalVars.NTerms = n;
            GlobalVars.MaxIters = 1000;
            GlobalVars.AnalyticalPartials = 1;
            for (int32_t j = 1; j <= n; ++j) {
                P(j) = from == 0 ? set.value[j - 1] : set.start[j - 1][from - 1];
                PDev(j) = 0;
            }
            AnalysisMethod = 0;
            WeightingMode = 0;
            TerminationCriterion = 1e-15L;
            ui.ClearCalls();
            ASSERT_TRUE(RunFitFromRecord());
            EXPECT_TRUE(ui.CallsOf("Error").empty());
            double pmin = 11, dmin = 11;
            for (int32_t j = 1; j <= n; ++j) {
                pmin = std::min(pmin, Lre(P(j), set.value[j - 1], 11));
                const double ld = Lre(PDev(j), set.dev[j - 1], 11);
                // Deviations must reach an LRE of 8 from the certified start and 6 from the
                // published starts.
                EXPECT_GE(ld, from == 0 ? 8 : 6) << "PDev" << j;
                dmin = std::min(dmin, ld);
            }
            // ChiSquare times the degrees of freedom (points minus parameters) is compared with
            // the certified residual sum of squares.
            const double rss = Lre(ChiSquare * (set.x.size() - n), set.rss, 11);
            EXPECT_GE(pmin, c.paramLre);
            EXPECT_GE(rss, 9);
            char line[160];
            std::snprintf(line, sizeof line, "  %-8s %d %6.2f %6.2f %6.2f %5d", c.name, from, pmin, dmin, rss,
                          FitIterations);
            Print(line);
        }
    }
}

#endif

}  // namespace
}  // namespace kx::testing
