// One run of the fit engine against GSL's trust-region Levenberg-Marquardt on the same data, model,
// Jacobian and start: function 1 with one background term (FVS1 = 1, K1 = 1) and function 10 with
// FVS1 = FVS2 = 3, for 10^3, 10^4 and 10^5 fixed-seed points. The engine runs twice per case: with every
// central difference computed before the module's analytical derivatives overwrite them ("all"), and with
// the module first and differences only for what it leaves ("skip", the default); both must end at the same
// bits. Prints per case the time ratios, both chi-square values, iterations, model evaluations per fit and
// the share of numeric derivatives that the module's analytical ones overwrite, and at 10^4 points the cost of
// one model evaluation in double, in 80-bit arithmetic and through the module. Then a Monte Carlo series:
// 200 fits of function 1 to 10^3-point data sets (fixed seeds) through the analysis run's fit call (the data
// tables, the record's fields, no status dialog), against GSL on the same sets. With --repetitions=R every
// timed fit or series runs R times and the fastest counts. GSL is linked by this program only.

#include <gsl/gsl_blas.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FitDriver.h"
#include "fitting/LevenbergMarquardt.h"
#include "fitting/ModuleHost.h"

using namespace kx;

namespace {

long ftnCalls = 0;
long derivCalls = 0;
kxl_FTN_fn realFTN = nullptr;
kxl_AnalyticalDerivatives_fn realDerivs = nullptr;

int32_t CountingFTN(int32_t f, const int32_t* fvs, const kxl_ext* x, const kxl_ext* k, kxl_ext* p, kxl_ext* y)
{
    ++ftnCalls;
    return realFTN(f, fvs, x, k, p, y);
}
int32_t CountingDerivs(int32_t f, const int32_t* fvs, const kxl_ext* x, const kxl_ext* k, kxl_ext* p, kxl_ext* d)
{
    ++derivCalls;
    return realDerivs(f, fvs, x, k, p, d);
}

struct Case {
    const char* name;
    int32_t ftn;
    std::vector<double> truth, start;
    double xmax;
};

struct Data {
    std::vector<double> x, y;
    int32_t ftn;
};

// GSL's model and Jacobian; T = long double gives the same formulas in 80-bit arithmetic, for the floor.
template <typename T>
T Model(int32_t ftn, const T* p, T x)
{
    if (ftn == 1) return p[0] * std::exp(-p[1] * x) + p[2];
    const T num = p[0] + x * (p[1] + x * (p[2] + x * p[3]));
    const T den = 1 + x * (p[4] + x * (p[5] + x * p[6]));
    return num / den;
}

template <typename T>
void Jacobian(int32_t ftn, const T* p, T x, T* d)
{
    if (ftn == 1) {
        const T e = std::exp(-p[1] * x);
        d[0] = e;
        d[1] = -p[0] * x * e;
        d[2] = 1;
        return;
    }
    const T num = p[0] + x * (p[1] + x * (p[2] + x * p[3]));
    const T den = 1 + x * (p[4] + x * (p[5] + x * p[6]));
    T xi = 1;
    for (int i = 0; i < 4; ++i, xi *= x) d[i] = xi / den;
    xi = x;
    for (int i = 4; i < 7; ++i, xi *= x) d[i] = -num * xi / (den * den);
}

int GslF(const gsl_vector* p, void* data, gsl_vector* f)
{
    const auto* d = static_cast<const Data*>(data);
    for (size_t i = 0; i < d->x.size(); ++i) gsl_vector_set(f, i, Model<double>(d->ftn, p->data, d->x[i]) - d->y[i]);
    return GSL_SUCCESS;
}

int GslDf(const gsl_vector* p, void* data, gsl_matrix* J)
{
    const auto* d = static_cast<const Data*>(data);
    double row[7];
    for (size_t i = 0; i < d->x.size(); ++i) {
        Jacobian<double>(d->ftn, p->data, d->x[i], row);
        for (size_t j = 0; j < p->size; ++j) gsl_matrix_set(J, i, j, row[j]);
    }
    return GSL_SUCCESS;
}

double Seconds(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// One GSL fit of the data from the start (the time of the fastest of `repetitions`).
struct GslRun {
    double time = 1e300;
    double chi = 0;
    std::size_t iterations = 0, nevalf = 0, nevaldf = 0;
};

GslRun FitWithGsl(Data& data, const std::vector<double>& start, int repetitions)
{
    const auto n = data.x.size();
    const auto np = start.size();
    gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
    params.trs = gsl_multifit_nlinear_trs_lm;
    gsl_multifit_nlinear_workspace* w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, np);
    gsl_multifit_nlinear_fdf fdf;
    fdf.f = GslF;
    fdf.df = GslDf;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = np;
    fdf.params = &data;
    gsl_vector* p0 = gsl_vector_alloc(np);
    for (std::size_t j = 0; j < np; ++j) gsl_vector_set(p0, j, start[j]);
    GslRun r;
    for (int rep = 0; rep < repetitions; ++rep) {
        int info = 0;
        const auto t0 = std::chrono::steady_clock::now();
        gsl_multifit_nlinear_init(p0, &fdf, w);
        gsl_multifit_nlinear_driver(1000, 1e-12, 1e-12, 0, nullptr, nullptr, &info, w);
        r.time = std::min(r.time, Seconds(t0));
    }
    gsl_blas_ddot(gsl_multifit_nlinear_residual(w), gsl_multifit_nlinear_residual(w), &r.chi);
    r.iterations = gsl_multifit_nlinear_niter(w);
    r.nevalf = fdf.nevalf;  // counted from the latest init
    r.nevaldf = fdf.nevaldf;
    gsl_vector_free(p0);
    gsl_multifit_nlinear_free(w);
    return r;
}

// FNV-1a over the 10 value bytes of extended values and over plain objects.
struct Fingerprint {
    uint64_t bits = 1469598103934665603ull;
    void Mix(const void* data, std::size_t size)
    {
        for (std::size_t b = 0; b < size; ++b)
            bits = (bits ^ static_cast<const unsigned char*>(data)[b]) * 1099511628211ull;
    }
    void Mix(const Extended& v) { Mix(&v, 10); }
};

// n points of the model at its true parameters plus normal noise (sigma 0.01) of the seed.
Data MakeData(int32_t ftn, const std::vector<double>& truth, double xmax, int32_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0, 0.01);
    Data data{{}, {}, ftn};
    for (int32_t i = 0; i < n; ++i) {
        const double x = xmax * (i + 0.5) / n;
        data.x.push_back(x);
        data.y.push_back(Model<double>(ftn, truth.data(), x) + noise(gen));
    }
    return data;
}

// The data set in the data tables and the record, as an opened data file leaves them for a fit.
void LoadIntoRecord(const Data& data, int32_t np)
{
    const auto n = static_cast<int32_t>(data.x.size());
    RecreateDataTables(std::max(n, 1024), 32);
    kxl_global_vars& g = GlobalVars;
    g.NC = 3;
    g.NIV = 1;
    g.NPts = n;
    g.FirstPt = 1;
    g.LastPt = n;
    g.FtnNum = data.ftn;
    g.NTerms = np;
    g.FVS[0] = data.ftn == 1 ? 1 : 3;
    g.FVS[1] = data.ftn == 1 ? 0 : 3;
    g.K[0] = 1;
    g.AnalyticalPartials = 1;
    g.MaxIters = 1000;
    for (int32_t i = 1; i <= n; ++i) {
        SetX(i, 1, data.x[i - 1]);
        SetY(i, data.y[i - 1]);
        SetSigmaY(i, 1);
    }
    WeightingMode = 0;
    AnalysisMethod = 0;
    TerminationCriterion = 1e-10L;
}

// The cost of one model evaluation (value and derivatives at one point), in ns, three ways: GSL's formulas
// in double, the same formulas inline in 80-bit arithmetic, and the engine's way, through the module's
// exports (kxl_FTN and kxl_AnalyticalDerivatives with the argument records, the host's power routine and the
// floating-point control guard). The data set must be in the record. Fastest of 5 passes over the points.
void EvaluationFloor(const char* name, const Data& data, const std::vector<double>& params)
{
    const auto n = static_cast<int32_t>(data.x.size());
    const auto np = params.size();
    volatile double sinkD = 0;
    volatile long double sinkE = 0;
    const auto fastest = [n](auto pass) {
        double best = 1e300;
        for (int rep = 0; rep < 5; ++rep) {
            const auto t = std::chrono::steady_clock::now();
            pass();
            best = std::min(best, Seconds(t));
        }
        return 1e9 * best / n;
    };
    std::vector<long double> pe(params.begin(), params.end());
    const double nsDouble = fastest([&] {
        double d[7], sum = 0;
        for (int32_t i = 0; i < n; ++i) {
            sum += Model<double>(data.ftn, params.data(), data.x[size_t(i)]);
            Jacobian<double>(data.ftn, params.data(), data.x[size_t(i)], d);
            sum += d[np - 1];
        }
        sinkD = sum;
    });
    const double nsExtended = fastest([&] {
        long double d[7], sum = 0;
        for (int32_t i = 0; i < n; ++i) {
            const long double x = data.x[size_t(i)];
            sum += Model<long double>(data.ftn, pe.data(), x);
            Jacobian<long double>(data.ftn, pe.data(), x, d);
            sum += d[np - 1];
        }
        sinkE = sum;
    });
    kxl_global_vars& g = GlobalVars;
    for (size_t j = 0; j < np; ++j) g.P[j] = params[j];
    const double nsModule = fastest([&] {
        std::array<Extended, KXL_NVALS> xr{}, d{};
        Extended sum = 0;
        for (int32_t i = 1; i <= n; ++i) {
            GetXRow(i, xr);
            sum += EvalFTN(data.ftn, TIntValues(g.FVS), TExtValues(xr), TExtValues(g.K), TVarExtValues(g.P));
            FtnAnalyticalDerivatives(data.ftn, TIntValues(g.FVS), TExtValues(xr), TExtValues(g.K),
                                     TVarExtValues(g.P), TVarExtValues(d));
            sum += d[np - 1];
        }
        sinkE = sum;
    });
    std::printf("%-20s %7d one evaluation: double inline %.1f ns, 80-bit inline %.1f ns (x%.2f), "
                "through the module %.1f ns (x%.2f)\n",
                name, n, nsDouble, nsExtended, nsExtended / nsDouble, nsModule, nsModule / nsDouble);
}

// 200 fits of function 1 to 10^3-point sets through the analysis run's fit call, against GSL.
void MonteCarloSeries(int repetitions)
{
    constexpr int kSets = 200;
    constexpr int32_t kPoints = 1000;
    const std::vector<double> truth = {10, 0.5, 1}, start = {5, 0.2, 0};
    std::vector<Data> sets;
    for (int s = 0; s < kSets; ++s) sets.push_back(MakeData(1, truth, 10, kPoints, 1000u + unsigned(s)));
    kxl_global_vars& g = GlobalVars;
    double kxTime = 0;
    int failed = 0;
    long iterations = 0;
    Fingerprint print;
    for (const Data& d : sets) {
        LoadIntoRecord(d, 3);
        double fastest = 1e300;
        bool ok = false;
        for (int rep = 0; rep < repetitions; ++rep) {
            for (int32_t j = 0; j < 3; ++j) g.P[j] = start[j];
            FitIterations = 0;
            ChiSquare = 0;
            FitVariance = 0;
            const auto t = std::chrono::steady_clock::now();
            ok = RunFit(XDataArray(), YDataArray(), SigmaYDataArray(), TVarExtValues(g.P), TVarExtValues(g.PDev),
                        g.ConstrainParameters != 0, TExtValues(g.PLL), TExtValues(g.PUL), ChiSquare, FitVariance,
                        TerminationCriterion, FitIterations, TExtValues(g.K), g.NTerms, g.FirstPt, g.LastPt, g.NPts,
                        WeightingMode, g.MaxIters, AnalysisMethod, false);
            fastest = std::min(fastest, Seconds(t));
        }
        kxTime += fastest;
        failed += ok ? 0 : 1;
        iterations += FitIterations;
        for (int32_t j = 0; j < 3; ++j) {
            print.Mix(g.P[j]);
            print.Mix(g.PDev[j]);
        }
        print.Mix(ChiSquare);
        print.Mix(&FitIterations, sizeof FitIterations);
    }
    double gslTime = 0;
    long gslIterations = 0;
    for (Data& d : sets) {
        const GslRun r = FitWithGsl(d, start, repetitions);
        gslTime += r.time;
        gslIterations += long(r.iterations);
    }
    std::printf("Monte Carlo series: %d fits of ftn 1 to %d points: Kx %.4f s, GSL %.4f s, ratio %.2f; "
                "iterations Kx %ld, GSL %ld%s\n",
                kSets, kPoints, kxTime, gslTime, kxTime / gslTime, iterations, gslIterations,
                failed != 0 ? " (fits failed)" : "");
    std::printf("%-20s %7s result bits %016llx\n", "", "", static_cast<unsigned long long>(print.bits));
}

}  // namespace

int main(int argc, char** argv)
{
    // --repetitions=R: the fastest of R runs of each timed fit (and of the Monte Carlo series).
    int repetitions = 1;
    std::vector<const char*> args;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--repetitions=", 14) == 0)
            repetitions = std::max(1, std::atoi(argv[a] + 14));
        else
            args.push_back(argv[a]);
    }
    // Optional: fit_bench FTN N runs that one case only (for profiling); FTN "mc" the Monte Carlo series only.
    const bool mcOnly = !args.empty() && std::strcmp(args[0], "mc") == 0;
    const int32_t onlyFtn = !args.empty() ? std::atoi(args[0]) : 0;
    const int32_t onlyN = args.size() > 1 ? std::atoi(args[1]) : 0;
    // A third argument "skip" leaves out the run that computes every central difference.
    const bool skipOnly = args.size() > 2 && std::strcmp(args[2], "skip") == 0;
    StartupAnalysisState();
    StartupModuleHost();
    ModuleFolder = std::string(KX_BENCH_MODULE_FOLDER) + "/";
    LoadFtnModules();
    const int32_t idx = FindFtnModule(1);
    if (idx < 0) {
        std::printf("Mdul001 not loaded\n");
        return 1;
    }
    realFTN = FtnModules[idx].EntryFTN;
    realDerivs = FtnModules[idx].EntryAnalyticalDerivatives;
    FtnModules[idx].EntryFTN = CountingFTN;
    FtnModules[idx].EntryAnalyticalDerivatives = CountingDerivs;

    const std::vector<Case> cases = {
        {"ftn 1 (exp + 1 bg)", 1, {10, 0.5, 1}, {5, 0.2, 0}, 10},
        {"ftn 10 (3/3)", 10, {1, 0.5, 0.2, 0.05, 0.3, 0.1, 0.02}, {1.1, 0.55, 0.22, 0.055, 0.33, 0.11, 0.022}, 5},
    };
    std::printf("%-20s %7s %9s %9s %9s %18s %18s %5s %5s %10s %10s %10s %8s\n", "case", "N", "Kx all s",
                "Kx skip s", "GSL s", "Kx chi2", "GSL chi2", "Kx it", "G it", "all evals", "skip evals", "GSL evals",
                "overwr.");
    for (const Case& c : cases) {
        for (const int32_t n : {1000, 10000, 100000}) {
            if (mcOnly || (onlyFtn != 0 && onlyFtn != c.ftn) || (onlyN != 0 && onlyN != n)) continue;
            Data data = MakeData(c.ftn, c.truth, c.xmax, n, 1234);
            const auto np = static_cast<int32_t>(c.truth.size());

            // Kurvex.
            LoadIntoRecord(data, np);
            kxl_global_vars& g = GlobalVars;
            for (int32_t j = 0; j < np; ++j) g.P[j] = c.start[j];
            struct KxRun {
                bool ok = false;
                double time = 0;
                long ftn = 0, derivs = 0;
                std::array<Extended, KXL_NVALS> p{};
                std::array<Extended, KXL_NVALS> pdev{};
                Extended chi = 0;
                int32_t iterations = 0;
            };
            auto runKx = [&](bool skip) {
                KxRun r;
                r.time = 1e300;
                for (int rep = 0; rep < repetitions; ++rep) {
                    for (int32_t j = 0; j < np; ++j) g.P[j] = c.start[j];
                    FitSkipsOverwrittenDifferences = skip;
                    ftnCalls = derivCalls = 0;
                    const auto t = std::chrono::steady_clock::now();
                    r.ok = RunFit(nullptr, nullptr, nullptr, TVarExtValues(g.P), TVarExtValues(g.PDev), false,
                                  TExtValues(g.PLL), TExtValues(g.PUL), ChiSquare, FitVariance,
                                  TerminationCriterion, FitIterations, TExtValues(g.K), np, 1, n, n, 0, 1000, 0,
                                  false);
                    r.time = std::min(r.time, Seconds(t));
                }
                r.ftn = ftnCalls;
                r.derivs = derivCalls;
                std::copy(std::begin(g.P), std::end(g.P), r.p.begin());
                std::copy(std::begin(g.PDev), std::end(g.PDev), r.pdev.begin());
                r.chi = ChiSquare;
                r.iterations = FitIterations;
                return r;
            };
            const KxRun all = skipOnly ? KxRun{} : runKx(false);
            const KxRun skip = runKx(true);
            bool same = all.ok == skip.ok && all.iterations == skip.iterations &&
                        std::memcmp(&all.chi, &skip.chi, 10) == 0;
            for (int32_t j = 0; j < np; ++j) same = same && std::memcmp(&all.p[j], &skip.p[j], 10) == 0;
            same = same || skipOnly;
            const double kxChi = static_cast<double>(skip.chi) * (n - np);

            // Share of derivative entries the module writes in closed form (sentinel check at every point).
            long written = 0;
            std::array<Extended, KXL_NVALS> xr{}, d{};
            for (int32_t i = 1; i <= n; i += std::max(1, n / 1000)) {
                GetXRow(i, xr);
                d.fill(-12345.0L);
                FtnAnalyticalDerivatives(c.ftn, TIntValues(g.FVS), TExtValues(xr), TExtValues(g.K),
                                         TVarExtValues(g.P), TVarExtValues(d));
                for (int32_t j = 0; j < np; ++j) written += d[j] != -12345.0L;
            }
            const long sampled = (n + std::max(1, n / 1000) - 1) / std::max(1, n / 1000);
            const double share = double(written) / double(sampled * np);

            // GSL.
            const GslRun gsl = FitWithGsl(data, c.start, repetitions);
            const double gslTime = gsl.time;
            const double gslChi = gsl.chi;
            const auto gslIters = gsl.iterations;
            const long gslEvals = long(gsl.nevalf + gsl.nevaldf) * n;

            const long allEvals = all.ftn + all.derivs;
            const long skipEvals = skip.ftn + skip.derivs;
            std::printf("%-20s %7d %9.4f %9.4f %9.4f %18.10e %18.10e %5d %5zu %10ld %10ld %10ld %7.0f%%  ratio %.2f -> "
                        "%.2f%s%s\n",
                        c.name, n, all.time, skip.time, gslTime, kxChi, gslChi, skip.iterations, gslIters, allEvals,
                        skipEvals, gslEvals, 100 * share, all.time / gslTime, skip.time / gslTime,
                        (all.ok || skipOnly) && skip.ok ? "" : " (fit failed)", same ? "" : " (the two orders differ!)");
            std::printf("%-20s %7s kxl_FTN %ld -> %ld, kxl_AnalyticalDerivatives %ld; %.1f%% of the evaluations "
                        "saved; GSL f %zu, df %zu\n",
                        "", "", all.ftn, skip.ftn, skip.derivs, allEvals > 0 ? 100.0 * double(allEvals - skipEvals) / double(allEvals) : 0.0,
                        gsl.nevalf, gsl.nevaldf);
            // A fingerprint of the fit's result bits (the 10 value bytes of every parameter, deviation and
            // chi-square, and the iterations), to compare builds: a change that makes the engine faster must
            // leave it alone.
            Fingerprint print;
            for (int32_t j = 0; j < np; ++j) {
                print.Mix(skip.p[j]);
                print.Mix(skip.pdev[j]);
            }
            print.Mix(skip.chi);
            print.Mix(&skip.iterations, sizeof skip.iterations);
            std::printf("%-20s %7s result bits %016llx\n", "", "", static_cast<unsigned long long>(print.bits));
            if (n == 10000) EvaluationFloor(c.name, data, c.truth);
        }
    }
    if (onlyFtn == 0 || mcOnly) MonteCarloSeries(repetitions);
    ShutdownModuleHost();
    ShutdownAnalysisState();
    return 0;
}
