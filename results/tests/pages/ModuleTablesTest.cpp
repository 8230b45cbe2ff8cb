// The result and statistics pages through the program's own model module. Their tables against reference
// texts that tools/gen_result_tables_reference.py computes in 60-digit arithmetic from the same inputs:
// three fits (one exponential with a background term and a constant; two exponentials with two constants,
// constrained, one parameter on its limit, least absolute deviations; a plane through two X columns with a
// clipped analysis range), and the five statistics pages of the third. The sensitivities of the largest
// data set. A model that faults at a point of the data: one box (the model wrapper's), the residual and
// distribution pages close, the sensitivity page stays.

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GridText.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ModuleHost.h"
#include "fitting/PartialDerivatives.h"
#include "fitting/tests/FitTestSupport.h"
#include "results/pages/ResultPages.h"
#include "shell/tests/FormTestSupport.h"

namespace kx::testing {
namespace {

struct GoldenFixture {
    const char* name;
    int32_t ftn, fvs1, fvs2, method;
    bool constrained;
    std::vector<std::string> xNames;
    std::vector<std::vector<Extended>> x;  // per X column
    std::vector<Extended> y, sigma;
    std::vector<Extended> p, pdev, pll, pul, k;
    std::vector<std::string> pNames, kNames;
    Extended variance;
    int32_t first, last;
    int32_t headerRows;
};

const std::vector<Extended> Ones(10, 1);

const GoldenFixture fixtures[] = {
    {"exp1", 1, 1, 0, 0, false, {"X"}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
     {4.52L, 3.41L, 2.71L, 2.12L, 1.80L, 1.55L, 1.30L, 1.22L, 1.09L, 1.07L}, Ones,
     {5.1L, 0.35L, 0.9L}, {0.12L, 0.011L, 0.05L}, {}, {}, {1}, {"A", "k", "B"}, {"K1"}, 0.0009L, 1, 10, 10},
    {"exp2c", 2, 2, 0, 1, true, {"X"}, {{0.5L, 1, 1.5L, 2, 2.5L, 3, 3.5L, 4, 4.5L, 5}},
     {4.414L, 3.681L, 3.204L, 2.781L, 2.561L, 2.324L, 2.243L, 2.108L, 2.036L, 1.919L}, Ones,
     {0.5L, 3.0L, 0.8L, 2.0L, 0.3L}, {0.02L, 0.1L, 0.03L, 0, 0.004L}, {0, 0, 0, 0, 0}, {10, 10, 10, 2, 10},
     {1, 0.25L}, {"P1", "P2", "P3", "P4", "P5"}, {"K1", "K2"}, 0.0004L, 1, 10, 10},
    {"lin2x", 8, 1, 2, 2, false, {"X1", "X2"}, {{1, 2, 3, 5, 6, 7, 8, 10, 11, 13}, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}},
     {1.37L, 4.66L, 4.28L, 10.79L, 9.37L, 8.64L, 16.21L, 17.02L, 19.63L, 25.91L},
     {0.5L, 0.5L, 1, 1, 1, 2, 2, 0.5L, 1, 2}, {1.5L, 2.0L, -0.75L}, {0.3L, 0.05L, 0.07L}, {}, {}, {},
     {"P1", "P2", "P3"}, {}, 0.09L, 2, 10, 9},
};

class ModuleTablesTest : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        ASSERT_GE(FindFtnModule(1), 0) << "the model module is not loaded";
    }
    void TearDown() override
    {
        RunDeferredDeletes();
        FitFixture::TearDown();
    }

    static void Use(const GoldenFixture& f)
    {
        kxl_global_vars& g = GlobalVars;
        g.FtnNum = f.ftn;
        g.FVS[0] = f.fvs1;
        g.FVS[1] = f.fvs2;
        g.NTerms = static_cast<int32_t>(f.p.size());
        g.NKonsts = static_cast<int32_t>(f.k.size());
        g.ConstrainParameters = f.constrained;
        AnalysisMethod = f.method;
        FitVariance = f.variance;
        for (size_t i = 0; i < f.p.size(); ++i) {
            g.P[i] = f.p[i];
            g.PDev[i] = f.pdev[i];
            if (f.constrained) {
                g.PLL[i] = f.pll[i];
                g.PUL[i] = f.pul[i];
            }
            SetWstr(g.PNames[i], f.pNames[i]);
        }
        for (size_t j = 0; j < f.k.size(); ++j) {
            g.K[j] = f.k[j];
            SetWstr(g.KNames[j], f.kNames[j]);
        }
        LoadData(f.x[0], f.y, f.sigma);
        if (f.x.size() == 2) {
            // A second X column before Y and SigmaY.
            g.NIV = 2;
            g.NC = 4;
            SetColName(1, "X1");
            SetColName(2, "X2");
            SetColName(3, "Y");
            SetColName(4, "SigmaY");
            for (int32_t i = 1; i <= g.NPts; ++i) SetX(i, 2, f.x[1][size_t(i - 1)]);
        }
        g.FirstPt = f.first;
        g.LastPt = f.last;
    }

    template <typename TPage>
    std::string PageText()
    {
        auto* page = Open<TPage>();
        if (page == nullptr) return "(no page)";
        HeaderRows = page->Grid1->RowCount();
        return GridToText(*page->Grid2);
    }

    template <typename TPage>
    TPage* Open()
    {
        return static_cast<TPage*>(AddPage(PageFactory<TPage>(), &Notebook, QStringLiteral("Page"), 0, nullptr));
    }

    static std::string Golden(const GoldenFixture& f, const std::string& Page)
    {
        std::ifstream in(std::string(KX_GOLDEN_DIR) + "/" + f.name + "_" + Page + ".txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    QTabWidget Notebook;
    int32_t HeaderRows = 0;
};

class GoldenResultTablesTest : public ModuleTablesTest, public ::testing::WithParamInterface<GoldenFixture> {};

TEST_P(GoldenResultTablesTest, EqualTheReferenceTexts)
{
    const GoldenFixture& f = GetParam();
    Use(f);
    EXPECT_EQ(PageText<TPgFit>(), Golden(f, "fit"));
    EXPECT_EQ(HeaderRows, f.headerRows);
    // The page as drawn, for a look: test-output/fit-page-<fixture>.png in the build folder.
    Notebook.resize(900, 560);
    Notebook.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KX_TEST_OUTPUT_DIR)));
    EXPECT_TRUE(Notebook.grab().save(QStringLiteral(KX_TEST_OUTPUT_DIR "/fit-page-") + f.name + ".png"));
    EXPECT_EQ(PageText<TPgResid>(), Golden(f, "resid"));
    EXPECT_EQ(PageText<TPgResidDist>(), Golden(f, "dist"));
    EXPECT_EQ(PageText<TPgSen>(), Golden(f, "sen"));
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenResultTablesTest, ::testing::ValuesIn(fixtures),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(ModuleTablesTest, StatisticsTablesEqualTheReferenceTexts)
{
    const GoldenFixture& f = fixtures[2];
    Use(f);
    EXPECT_EQ(PageText<TPgStandard>(), Golden(f, "standard"));
    EXPECT_EQ(HeaderRows, 4);
    EXPECT_EQ(PageText<TPgPearson>(), Golden(f, "pearson"));
    EXPECT_EQ(PageText<TPgKendall>(), Golden(f, "kendall"));
    EXPECT_EQ(PageText<TPgSpearman>(), Golden(f, "spearman"));
    EXPECT_EQ(PageText<TPgSumSqrdDiff>(), Golden(f, "sumsqrddiff"));
}

// The largest data set with 20 parameters (function 11, exponents 0..19): the page holds no more than its
// budget, and the rows it computes when asked (beyond the stored first screenful) are NumericPartials'.
TEST_F(ModuleTablesTest, SensitivitiesOfTheLargestDataSetStayWithinTheBudget)
{
    constexpr int32_t n = 2097152, terms = 20;
    kxl_global_vars& g = GlobalVars;
    g.FtnNum = 11;
    g.FVS[0] = 0;
    g.FVS[1] = terms - 1;
    g.NTerms = terms;
    g.NKonsts = 0;
    for (int32_t i = 0; i < terms; ++i) {
        g.P[i] = Extended(1) / (i + 1);
        g.PDev[i] = 0;
        SetWstr(g.PNames[i], "P" + std::to_string(i + 1));
    }
    RecreateDataTables(n, 3);
    LoadData({0}, {0});
    g.NPts = g.LastPt = n;
    // X from 0.5 up in steps of 2^-21; Y and SigmaY stay 0 (the sensitivities do not read them).
    ASSERT_TRUE(FillColumnLinear(1, 1, n, 0.5L, Extended(1) / n));
    auto* page = Open<TPgSen>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid2->RowCount(), n + 1);
    const bool asDisplayed = CopyDataAsDisplayed;
    CopyDataAsDisplayed = false;  // the cells as Float2Str writes them
    for (const int32_t pt : {1, n / 2 + 1, n}) {
        std::array<Extended, KXL_NVALS> x{}, p{}, d{};
        GetXRow(pt, x);
        std::copy(std::begin(g.P), std::end(g.P), p.begin());
        NumericPartials(g.FtnNum, TIntValues(g.FVS), TExtValues(x), TExtValues(g.K), TVarExtValues(p),
                        TExtValues(g.PDev), TVarExtValues(d));
        std::string want = Float2Str(x[0]) + "\t" + Float2Str(GetY(pt)) + "\t" + Float2Str(GetSigmaY(pt));
        for (int32_t i = 0; i < terms; ++i) want += "\t" + Float2Str(g.P[i] * d[size_t(i)]);
        EXPECT_EQ(GridRowToText(*page->Grid2, pt), want + "\r\n") << pt;
    }
    CopyDataAsDisplayed = asDisplayed;
    EXPECT_GT(page->StoredBytes(), 0u);
    EXPECT_LE(page->StoredBytes(), TPgSen::MemoryBudget);
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

// Function 3, P1 x / (1 + P1 x), with P1 = -2: a pole at point 4 (x = 0.5), which faults Ycalc; the
// differences of the sensitivities step around P1 and never meet it, but P1 x overflows at point 5 for
// every P1 near -2.
class ModelErrorTest : public ModuleTablesTest {
protected:
    void SetUp() override
    {
        ModuleTablesTest::SetUp();
        GlobalVars.FtnNum = 3;
        GlobalVars.NTerms = 1;
        GlobalVars.NKonsts = 0;
        GlobalVars.P[0] = -2;
        SetWstr(GlobalVars.PNames[0], "P1");
        FitVariance = 0.01L;
        LoadData({0.125L, 0.25L, 0.375L, 0.5L, 1e4932L, 0.75L}, {0.3L, 1, 3, 0, -5, -3});
    }
};

TEST_F(ModelErrorTest, ResidualAndDistributionPagesShowOneBoxAndClose)
{
    for (const bool dist : {false, true}) {
        ui.ClearCalls();
        QPointer<TPgCtrlBaseChildForm> page(dist ? static_cast<TPgCtrlBaseChildForm*>(Open<TPgResidDist>())
                                                 : Open<TPgResid>());
        RunDeferredDeletes();
        EXPECT_EQ(ui.CallsOf("Error").size(), 1u) << dist;
        EXPECT_TRUE(page.isNull()) << dist;
        EXPECT_EQ(Notebook.count(), 0) << dist;
    }
}

TEST_F(ModelErrorTest, SensitivityPageKeepsTheRowsBeforeTheFaultAndZerosAfter)
{
    QPointer<TPgSen> page(Open<TPgSen>());
    RunDeferredDeletes();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
    std::stringstream rows(GridToText(*page->Grid2));
    std::vector<std::string> cells;
    for (std::string line; std::getline(rows, line);) cells.push_back(line.substr(line.rfind('\t') + 1));
    ASSERT_EQ(cells.size(), 7u);
    // P1 * dY/dP1 = P1 x / (1 + P1 x)^2 at x = 0.375: -0.75 / 0.0625.
    EXPECT_EQ(cells[3], "-1.200E+0001\r");
    EXPECT_NE(cells[4], "0.000E+0000\r");
    for (size_t r = 5; r <= 6; ++r) EXPECT_EQ(cells[r], "0.000E+0000\r") << r;
}

}  // namespace
}  // namespace kx::testing
