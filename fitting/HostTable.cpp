/*
 * Builds the table of C-callable host routines that loaded model modules call back into, and hands
 * it out through HostTable. Each kxh_ thunk runs its kx routine inside Guarded. Guarded clears
 * GlobalVars.HostError on entry and turns any exception into HostError plus a message and a fixed
 * failure answer: NaN, 0 or nothing. Through FaultFlagsKeeper it also keeps the caller's
 * floating-point fault flags apart from the routine's. Vector and matrix handles from a module are
 * checked before use, against a process-wide registry of module-created vectors and the record's
 * three data objects. MakeHostTable fills each slot with its thunk, points the reserved slots at
 * one empty callback, and HostTable builds that table once and returns the same object.
 */
#include "fitting/HostTable.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DynArray.h"
#include "core/ExtMath.h"
#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"
#include "core/HostUi.h"
#include "core/PolyRoots.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FitDriver.h"
#include "fitting/MultiFitFiles.h"

namespace kx {

// When set, each FaultFlagsKeeper built afterwards does nothing: the caller's pending flags are
// neither saved nor cleared, and flags the routine raises stay raised for the caller. The value is
// read once, in the keeper's constructor, so changing it mid-call does not affect a keeper already
// built.
bool HostRoutinesLeaveFlags = false;

namespace {

// Only invalid, divide-by-zero and overflow are tracked; underflow and inexact flags pass through
// the keeper untouched.
constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// Failure answer of every thunk returning kxl_ext, so a module sees a quiet NaN whenever the
// routine threw.
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// The three fault flags as fetestexcept(FaultFlags) answers them, read without libm's store and wider
// reload of the x87 status word (a store-forwarding stall on every host call of a model evaluation).
int RaisedFaultFlags()
{
#if defined(__x86_64__)
    // On x86-64 the x87 unit and SSE keep separate sticky flags; fnstsw writes the x87 status word
    // to AX and stmxcsr stores MXCSR to memory.
    unsigned short status;
    unsigned int mxcsr;
    __asm__ __volatile__("fnstsw %0" : "=a"(status) : : "memory");
    __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    // OR-ing the two gives the union of both units' flags; the mask works because the code relies
    // on the FE_ values matching the low flag bits of both registers.
    return static_cast<int>((status | mxcsr) & FaultFlags);
#else
    // Elsewhere the standard test answers for the same three flags.
    return fetestexcept(FaultFlags);
#endif
}

// Clears the three fault flags for the routine and gives the caller back its own on the way out (nothing
// while HostRoutinesLeaveFlags is set).
class FaultFlagsKeeper {
public:
    // Testing the flags is cheap; saving, clearing and restoring the floating-point environment is not
    // (about a microsecond together), so the common case of no pending flag only tests them.
    FaultFlagsKeeper() : FActive(!HostRoutinesLeaveFlags), FPending(FActive ? RaisedFaultFlags() : 0)
    {
        // The caller's flags are saved and cleared only when one is pending, so the routine always
        // starts with none raised and any flag seen on exit is the routine's own.
        if (FPending != 0) {
            fegetexceptflag(&FSaved, FaultFlags);
            feclearexcept(FaultFlags);
        }
    }
    // Example: the caller has FE_OVERFLOW pending and the routine raises FE_INVALID. The
    // constructor saves OVERFLOW and clears it; here INVALID is cleared, then OVERFLOW is
    // restored, so the caller sees only its own flag.
    ~FaultFlagsKeeper()
    {
        if (!FActive) return;
        // Clearing is skipped when nothing was raised, which keeps the usual exit down to the
        // cheap test.
        if (const int raised = RaisedFaultFlags(); raised != 0) feclearexcept(raised);
        // Runs after the clear, so the restored state is exactly the saved one and not mixed with
        // the routine's flags.
        if (FPending != 0) fesetexceptflag(&FSaved, FaultFlags);
    }
    // A copy would restore the same saved flags a second time from its own destructor.
    FaultFlagsKeeper(const FaultFlagsKeeper&) = delete;
    FaultFlagsKeeper& operator=(const FaultFlagsKeeper&) = delete;

private:
    // False when HostRoutinesLeaveFlags was set at construction; the destructor then leaves every
    // flag as it finds it.
    bool FActive;
    // The caller's fault flags at entry; zero means FSaved was never filled and nothing is
    // restored.
    int FPending;
    // Meaningful only when FPending is nonzero.
    fexcept_t FSaved{};
};

// noexcept because it runs inside Guarded's catch handlers. HostError is set first, so even when
// storing the text throws, the error stays flagged and FreeWstr is called on the message instead;
// the exception goes no further.
void SetHostError(const char* text) noexcept
{
    GlobalVars.HostError = 1;
    try {
        SetWstr(GlobalVars.HostErrorMsg, text);
    } catch (...) {
        FreeWstr(GlobalVars.HostErrorMsg);
    }
}

// Runs one routine for a module: HostError cleared on entry, any exception turned into the host error
// (the answer is then `failed`), the caller's fault flags kept.
template <class R, class F>
R Guarded(R failed, F&& body) noexcept
{
    // Built before the body runs, so its destructor runs last, after the body and after any catch
    // handler, and also covers flags raised while the error message is stored.
    FaultFlagsKeeper keep;
    // Cleared on every call, so after any host call a module's HostError reflects that call alone.
    GlobalVars.HostError = 0;
    try {
        return body();
    } catch (const std::exception& e) {
        SetHostError(e.what());
    } catch (...) {
        SetHostError("Unknown error in a host routine");
    }
    // Reached only when the body threw; the message is already in GlobalVars.HostErrorMsg.
    return failed;
}

// The void form reuses the int form with a dummy answer of 0 that the caller never sees.
template <class F>
void Guarded(F&& body) noexcept
{
    Guarded<int>(0, [&] {
        body();
        return 0;
    });
}

// ---- vectors and matrices that modules own ----------------------------------------------------------

struct VectorRegistry {
    // Each object a module received from VecCreate or MatCreate and has not yet released through
    // VecFree. Membership here is what makes Known and Owned accept a handle.
    std::unordered_set<const TDynamic2DArray*> Live;
    // One-shot switch armed by FailNextHostVectorCreation and consumed by the next CreateThunk
    // that asks for positive rows and columns.
    bool FailNext = false;
};

// Never destroyed: a module's finalisation may still free its vectors while the process exits.
VectorRegistry& Vectors()
{
    // A function-local static pointer, built on first use, so the registry exists for the first
    // module call without depending on the order in which statics are initialised.
    static VectorRegistry* const registry = new VectorRegistry;
    return *registry;
}

// Handles are the object pointers themselves, cast both ways; nothing is checked here, which is
// why the routines go through Known or Owned.
TDynamic2DArray* ObjectOf(kxl_vec v) { return reinterpret_cast<TDynamic2DArray*>(v); }
kxl_vec HandleOf(TDynamic2DArray* a) { return reinterpret_cast<kxl_vec>(a); }

// The record's data tables are never in Live, yet Known accepts them so modules can read and write
// data columns through them.
bool IsDataObject(const TDynamic2DArray* a)
{
    return a != nullptr && (a == XDataArray() || a == YDataArray() || a == SigmaYDataArray());
}

// Only a null variable pointer is rejected; a variable holding nil comes back as nullptr for the
// caller to judge.
TDynamic2DArray* Variable(kxl_vec* V, const char* routine)
{
    if (V == nullptr) throw std::out_of_range(std::string(routine) + ": no vector variable");
    return ObjectOf(*V);
}

[[noreturn]] void UnknownHandle(const char* routine)
{
    throw std::out_of_range(std::string(routine) + ": unknown vector handle");
}

// A handle the routine may read or write: nil, a module's vector or one of the record's data objects.
TDynamic2DArray* Known(kxl_vec* V, const char* routine)
{
    TDynamic2DArray* a = Variable(V, routine);
    // Checked in order: nil first, then the three data objects, then the registry; any other
    // pointer, for example one already freed, reaches UnknownHandle.
    if (a == nullptr || IsDataObject(a) || Vectors().Live.count(a) != 0) return a;
    // UnknownHandle is [[noreturn]], so control never falls off the end of this function.
    UnknownHandle(routine);
}

// A handle the routine may replace or free: nil or a module's own vector.
TDynamic2DArray* Owned(kxl_vec* V, const char* routine)
{
    TDynamic2DArray* a = Variable(V, routine);
    if (a == nullptr || Vectors().Live.count(a) != 0) return a;
    // The data objects get their own message, so a module that tries to recreate or free a data
    // table learns why it was refused.
    if (IsDataObject(a)) throw std::out_of_range(std::string(routine) + ": the data tables belong to the program");
    UnknownHandle(routine);
}

// After VecCreate or MatCreate replaced `old` by `now` in the module's variable.
void Adopt(kxl_vec* V, TDynamic2DArray* old, TDynamic2DArray* now)
{
    // When MatCreate kept the same object, Live is left alone and only the variable is rewritten.
    auto& live = Vectors().Live;
    if (now != old) {
        // The old object is dropped from the registry before the new one is added, so a replaced
        // handle stops being accepted at once.
        live.erase(old);
        if (now != nullptr) {
            try {
                live.insert(now);
            } catch (...) {
                VecFree(now);
                *V = nullptr;
                throw;
            }
        }
    }
    *V = HandleOf(now);
}

kxl_bool CreateThunk(kxl_vec* V, int32_t Rows, int32_t Cols, const char* routine)
{
    return Guarded<kxl_bool>(0, [&]() -> kxl_bool {
        // Owned runs first, so a data table or an unknown handle throws before anything is
        // allocated or freed.
        TDynamic2DArray* const old = Owned(V, routine);
        VectorRegistry& reg = Vectors();
        // Both dimensions must be positive, so a zero-size request still goes to MatCreate and
        // leaves FailNext armed for a later call.
        if (reg.FailNext && Rows > 0 && Cols > 0) {
            // As a failed allocation: the old object is gone, the variable holds a new empty one.
            reg.FailNext = false;
            // The fresh object is registered before the old one is erased and freed; if
            // registering throws, the unique_ptr deletes fresh and both the old object and the
            // module's variable stay as they were.
            auto fresh = std::make_unique<TDynamic2DArray>();
            reg.Live.insert(fresh.get());
            TDynamic2DArray* doomed = old;
            reg.Live.erase(old);
            VecFree(doomed);
            *V = HandleOf(fresh.release());
            // The answer 0 matches what a failing MatCreate gives, so a module's failure path can
            // be tested without running out of memory.
            return 0;
        }
        TDynamic2DArray* now = old;
        bool ok = false;
        try {
            // MatCreate takes `now` by reference and may put a different object, or nil, in its
            // place.
            ok = MatCreate(now, Rows, Cols);
        } catch (...) {
            // Adopt runs on the exception path too, so whatever object MatCreate left is
            // registered, or the old one is dropped, before the exception reaches Guarded.
            Adopt(V, old, now);
            throw;
        }
        Adopt(V, old, now);
        // Any true result from MatCreate becomes 1, everything else 0.
        return ok ? 1 : 0;
    });
}

// Callers take every Out reference before starting the routine, so a missing result pointer throws
// before any work is done or any other result is written.
template <class T>
T& Out(T* p, const char* routine)
{
    if (p == nullptr) throw std::out_of_range(std::string(routine) + ": no result variable");
    return *p;
}

// Only null is rejected; callers then view the array as exactly KXL_NVALS elements.
template <class T>
T* Array(T* p, const char* routine)
{
    if (p == nullptr) throw std::out_of_range(std::string(routine) + ": no array");
    return p;
}

// A null text becomes an empty string through BorrowedTextToUtf8.
std::string Text(const kxl_char16* t) { return BorrowedTextToUtf8(t); }

// ---- polynomial roots in the scalar shape ------------------------------------------------------------

template <int N, std::size_t... I>
int32_t RealRootsOf(const std::array<Extended, N + 1>& c, std::array<Extended, 2 * N>& out,
                    std::index_sequence<I...>)
{
    // std::apply spreads the N+1 coefficients as separate arguments and the index pack appends
    // out[0] to out[2N-1] as references, matching RealRoots' all-scalar signature. For N = 3 that
    // is 4 coefficients followed by 6 result slots.
    return std::apply([&](auto... coef) { return PolyDegree<N>::RealRoots(coef..., out[I]...); }, c);
}

template <int N>
int32_t PolyRealRootsThunk(const std::array<Extended, N + 1>& c, const std::array<kxl_ext*, 2 * N>& r)
{
    return Guarded<int32_t>(0, [&] {
        // All 2N result pointers are checked first, so one null pointer anywhere throws before any
        // root is computed or any slot written.
        for (kxl_ext* p : r) Out(p, "PolyRealRoots");
        // The slots start at zero and all 2N are copied out below, whatever count RealRoots
        // returns.
        std::array<Extended, 2 * N> values{};
        // The returned count is handed back to the module unchanged; on an exception Guarded
        // answers 0.
        const int32_t n = RealRootsOf<N>(c, values, std::make_index_sequence<2 * N>());
        for (std::size_t j = 0; j < values.size(); ++j) *r[j] = values[j];
        return n;
    });
}

template <int N, class F>
Extended PolyRootThunk(F& routine, const std::array<Extended, N + 1>& c)
{
    // `routine` is MaxRoot or MinRoot of PolyDegree<N>, called with the coefficients as separate
    // arguments; NaN comes back if it throws.
    return Guarded<Extended>(NaN, [&] { return std::apply(routine, c); });
}

}  // namespace

// The module's text is only read, up to its first zero code unit, and converted into a new string;
// a null pointer gives an empty string.
std::string BorrowedTextToUtf8(const kxl_char16* Text)
{
    if (Text == nullptr) return {};
    // Counts code units, not characters; surrogate pairs are left for Utf16ToUtf8 to combine.
    std::size_t n = 0;
    while (Text[n] != 0) ++n;
    return Utf16ToUtf8(std::u16string_view(Text, n));
}

// The number of module-created vectors not yet freed through VecFree.
std::size_t HostVectorCount() { return Vectors().Live.size(); }

// Arms the one-shot failure that CreateThunk consumes on its next positive-sized request.
void FailNextHostVectorCreation() { Vectors().FailNext = true; }

void NoAutoEstimatesMsg()
{
    // No message appears during Monte Carlo runs, during multi-fits, or when the current function
    // is linear.
    if (MonteCarloRunning || MultiFitRunning || CurFtnIsLinear) return;
    Ui().InfoMsgFont(rscnoautoestimates, nullptr);
}

void StatusLineText(const kxl_char16* Text)
{
    Ui().StatusLineText(BorrowedTextToUtf8(Text));
    // Messages are processed right away so the new text is shown even while a module keeps
    // computing without returning.
    Ui().ProcessMessages();
}

void RaiseLibraryError()
{
    // The message is copied before LibError is cleared, and the same text goes both to the notice
    // and to the exception.
    const std::string text = WstrToUtf8(GlobalVars.LibErrorMsg);
    Ui().PostFitErrorNotice(text);
    GlobalVars.LibError = 0;
    // When called through kxh_RaiseLibraryError, Guarded catches this throw and turns it into the
    // host error for the module.
    throw LibraryError(text);
}

}  // namespace kx

// ---- the thunks --------------------------------------------------------------------------------------

using namespace kx;

extern "C" {

// Data set (Part of the data store).
static kxl_ext kxh_GetY(int32_t Pt) { return Guarded<Extended>(NaN, [&] { return GetY(Pt); }); }
// Data-store reads answer NaN when the routine throws, for example on a point or column it
// rejects.
static kxl_ext kxh_GetSigmaY(int32_t Pt) { return Guarded<Extended>(NaN, [&] { return GetSigmaY(Pt); }); }
static kxl_ext kxh_GetX(int32_t Pt, int32_t Col) { return Guarded<Extended>(NaN, [&] { return GetX(Pt, Col); }); }
static void kxh_GetXRow(int32_t Pt, kxl_ext* Values)
{
    // Values must hold KXL_NVALS entries; only null is checked before the span is built over it.
    Guarded([&] { GetXRow(Pt, std::span<Extended, KXL_NVALS>(Array(Values, "GetXRow"), KXL_NVALS)); });
}
static void kxh_SetY(int32_t Pt, kxl_ext Value) { Guarded([&] { SetY(Pt, Value); }); }
static void kxh_SetSigmaY(int32_t Pt, kxl_ext Value) { Guarded([&] { SetSigmaY(Pt, Value); }); }
static void kxh_SetX(int32_t Pt, int32_t Col, kxl_ext Value) { Guarded([&] { SetX(Pt, Col, Value); }); }
static void kxh_SetXRow(int32_t Pt, const kxl_ext* Values)
{
    // The row is read from Values as exactly KXL_NVALS entries, after the same null check as
    // GetXRow.
    Guarded([&] { SetXRow(Pt, std::span<const Extended, KXL_NVALS>(Array(Values, "SetXRow"), KXL_NVALS)); });
}
static void kxh_GetDataColumn(int32_t Col, kxl_vec* V)
{
    // Known lets through nil, a module vector or a data object; the column routine gets the object
    // itself.
    Guarded([&] { GetDataColumn(Col, Known(V, "GetDataColumn")); });
}
static void kxh_GetDataColumnRange(int32_t Col, int32_t First, int32_t Last, kxl_vec* V)
{
    // The range bounds go to the routine unchecked; only the handle is validated here.
    Guarded([&] { GetDataColumnRange(Col, First, Last, Known(V, "GetDataColumnRange")); });
}
static void kxh_SetDataColumn(int32_t Col, kxl_vec* V)
{
    // The source handle passes the same Known check as the reads.
    Guarded([&] { SetDataColumn(Col, Known(V, "SetDataColumn")); });
}

// Numeric facade and special functions.
#define KXH_EXT1(name) \
    static kxl_ext kxh_##name(kxl_ext x) { return Guarded<Extended>(NaN, [&] { return name(x); }); }
// Two-argument form of KXH_EXT1, answering NaN on a throw.
#define KXH_EXT2(name) \
    static kxl_ext kxh_##name(kxl_ext a, kxl_ext b) { return Guarded<Extended>(NaN, [&] { return name(a, b); }); }
// Any true result becomes 1. A thrown exception also answers 0, so only HostError tells a failure
// from false.
#define KXH_BOOL1(name) \
    static kxl_bool kxh_##name(kxl_ext x) { return Guarded<kxl_bool>(0, [&] { return kxl_bool(name(x) ? 1 : 0); }); }

static int32_t kxh_ExtSign(kxl_ext x) { return Guarded<int32_t>(0, [&] { return ExtSign(x); }); }
KXH_EXT1(Log10Abs)
static kxl_ext kxh_ExtPower(kxl_ext Base, double Exponent)
{
    // The exponent is a double, not an extended value, as the routine takes it.
    return Guarded<Extended>(NaN, [&] { return ExtPower(Base, Exponent); });
}
static kxl_ext kxh_ExtPowerTol(kxl_ext Base, double Exponent)
{
    return Guarded<Extended>(NaN, [&] { return ExtPowerTol(Base, Exponent); });
}
static kxl_ext kxh_ExtIntPower(kxl_ext Base, int32_t N)
{
    return Guarded<Extended>(NaN, [&] { return ExtIntPower(Base, N); });
}
static kxl_ext kxh_ExprIntPower(kxl_ext Base, int32_t N)
{
    return Guarded<Extended>(NaN, [&] { return ExprIntPower(Base, N); });
}
KXH_EXT1(Erf)
KXH_EXT1(Erfc)
KXH_EXT1(Gamma)
KXH_EXT1(LnGamma)
KXH_EXT2(GammaP)
KXH_EXT2(GammaQ)
static int32_t kxh_IntMax(int32_t A, int32_t B) { return Guarded<int32_t>(0, [&] { return IntMax(A, B); }); }
KXH_EXT2(ExtMax)
KXH_EXT2(ExtMin)
static int32_t kxh_IntMin(int32_t A, int32_t B) { return Guarded<int32_t>(0, [&] { return IntMin(A, B); }); }
static int32_t kxh_YIndexOfMin(int32_t First, int32_t Last)
{
    return Guarded<int32_t>(0, [&] { return YIndexOfMin(First, Last); });
}
static int32_t kxh_YIndexOfHalfRange(int32_t First, int32_t Last)
{
    return Guarded<int32_t>(0, [&] { return YIndexOfHalfRange(First, Last); });
}
static int32_t kxh_YIndexOfMax(int32_t First, int32_t Last)
{
    return Guarded<int32_t>(0, [&] { return YIndexOfMax(First, Last); });
}

// The module's function, its Data pointer and the three integer parameters are passed through to
// FindRootBrent untouched.
static kxl_ext kxh_FindRootBrent(int32_t MaxIter, kxl_brent_func Func, void* Data, kxl_ext X1, kxl_ext X2,
                                 kxl_ext Tol, intptr_t P1, intptr_t P2, intptr_t P3)
{
    return Guarded<Extended>(NaN, [&] {
        // Checked before the search starts, so a missing function fails at once with NaN.
        if (Func == nullptr) throw std::invalid_argument("FindRootBrent: no function");
        // The wrapper turns the module's status into an exception: a negative status throws, any
        // other status passes through the value written to y, which starts at 0.
        const BrentFunction f = [Func](void* data, intptr_t p1, intptr_t p2, intptr_t p3, Extended x) {
            kxl_ext y = 0;
            if (Func(data, p1, p2, p3, x, &y) < 0) throw std::runtime_error("FindRootBrent: the function failed");
            return y;
        };
        // On success the root comes back through Guarded; if the search itself throws, the module
        // gets NaN.
        const Extended root = FindRootBrent(MaxIter, f, Data, X1, X2, Tol, P1, P2, P3);
        // The search caught whatever failed inside it, host routines the function called included.
        GlobalVars.HostError = 0;
        return root;
    });
}

// Vectors and matrices.
static kxl_bool kxh_VecCreate(kxl_vec* V, int32_t N) { return CreateThunk(V, N, 1, "VecCreate"); }
// Same path as VecCreate with both dimensions given.
static kxl_bool kxh_MatCreate(kxl_vec* M, int32_t Rows, int32_t Cols)
{
    return CreateThunk(M, Rows, Cols, "MatCreate");
}
static void kxh_VecFree(kxl_vec* V)
{
    Guarded([&] {
        // Owned refuses data tables and unknown handles, so only a module's own vector or nil gets
        // past this line.
        TDynamic2DArray* a = Owned(V, "VecFree");
        // Freeing nil does nothing and raises no error.
        if (a == nullptr) return;
        // Erased before VecFree, so the freed address is no longer accepted even if VecFree
        // throws.
        Vectors().Live.erase(a);
        VecFree(a);
        *V = nullptr;
    });
}
static kxl_ext kxh_VecGet(kxl_vec* V, int32_t I)
{
    // NaN on a bad handle or an index the routine rejects.
    return Guarded<Extended>(NaN, [&] { return VecGet(Known(V, "VecGet"), I); });
}
static void kxh_VecSet(kxl_vec* V, int32_t I, kxl_ext X) { Guarded([&] { VecSet(Known(V, "VecSet"), I, X); }); }
static kxl_ext kxh_MatGet(kxl_vec* M, int32_t I, int32_t J)
{
    // Same checks as VecGet, with a row and a column index.
    return Guarded<Extended>(NaN, [&] { return MatGet(Known(M, "MatGet"), I, J); });
}
static void kxh_MatSet(kxl_vec* M, int32_t I, int32_t J, kxl_ext X)
{
    Guarded([&] { MatSet(Known(M, "MatSet"), I, J, X); });
}
static void kxh_VecMinMax(kxl_vec* V, int32_t First, int32_t Last, kxl_ext* Min, kxl_ext* Max)
{
    Guarded([&] {
        // Both results are taken before the handle is checked, so a missing result pointer is
        // reported first.
        Extended& min = Out(Min, "VecMinMax");
        Extended& max = Out(Max, "VecMinMax");
        VecMinMax(Known(V, "VecMinMax"), First, Last, min, max);
    });
}
static int32_t kxh_VecIndexOfMin(kxl_vec* V, int32_t First, int32_t Last)
{
    // 0 on any failure, the same as a valid first index; only HostError tells them apart.
    return Guarded<int32_t>(0, [&] { return VecIndexOfMin(Known(V, "VecIndexOfMin"), First, Last); });
}
static int32_t kxh_VecIndexOfHalfRange(kxl_vec* V, int32_t First, int32_t Last)
{
    return Guarded<int32_t>(0, [&] { return VecIndexOfHalfRange(Known(V, "VecIndexOfHalfRange"), First, Last); });
}
static int32_t kxh_VecIndexOfMax(kxl_vec* V, int32_t First, int32_t Last)
{
    return Guarded<int32_t>(0, [&] { return VecIndexOfMax(Known(V, "VecIndexOfMax"), First, Last); });
}
// Both handles may be data objects or module vectors; they are checked in argument order, after
// the two result pointers.
static void kxh_VecLineFit(kxl_vec* X, kxl_vec* Y, int32_t First, int32_t Last, kxl_ext* Intercept,
                           kxl_ext* Slope)
{
    Guarded([&] {
        Extended& intercept = Out(Intercept, "VecLineFit");
        Extended& slope = Out(Slope, "VecLineFit");
        VecLineFit(Known(X, "VecLineFit"), Known(Y, "VecLineFit"), First, Last, intercept, slope);
    });
}
static kxl_bool kxh_DataSortedOnColumn(int32_t Col, int32_t First, int32_t Last)
{
    // Any true result becomes 1; a throw also gives 0.
    return Guarded<kxl_bool>(0, [&] { return kxl_bool(DataSortedOnColumn(Col, First, Last) ? 1 : 0); });
}

// Prompts and boxes: the answer is handed on as given.
static kxl_bool kxh_InputLongIntValueCB(const kxl_char16* Prompt, int32_t Min, int32_t Max, int32_t* Value)
{
    // The value passed in is what the prompt receives, and whatever the prompt leaves there is
    // written back through the reference; the answer is 1 only when the prompt returns true.
    return Guarded<kxl_bool>(0, [&] {
        int32_t& value = Out(Value, "InputLongIntValueCB");
        return kxl_bool(Ui().InputLongIntValue(Text(Prompt), Min, Max, value) ? 1 : 0);
    });
}
static kxl_bool kxh_InputIntegerValueCB(const kxl_char16* Prompt, int32_t Min, int32_t Max, int32_t* Value)
{
    return Guarded<kxl_bool>(0, [&] {
        int32_t& value = Out(Value, "InputIntegerValueCB");
        return kxl_bool(Ui().InputIntegerValue(Text(Prompt), Min, Max, value) ? 1 : 0);
    });
}
// The same pattern with 16-bit unsigned bounds and value.
static kxl_bool kxh_InputWordValueCB(const kxl_char16* Prompt, uint16_t Min, uint16_t Max, uint16_t* Value)
{
    return Guarded<kxl_bool>(0, [&] {
        uint16_t& value = Out(Value, "InputWordValueCB");
        return kxl_bool(Ui().InputWordValue(Text(Prompt), Min, Max, value) ? 1 : 0);
    });
}
static kxl_bool kxh_InputFloatValueCB(const kxl_char16* Prompt, kxl_ext Min, kxl_ext Max, kxl_ext* Value)
{
    return Guarded<kxl_bool>(0, [&] {
        Extended& value = Out(Value, "InputFloatValueCB");
        return kxl_bool(Ui().InputFloatValue(Text(Prompt), Min, Max, value) ? 1 : 0);
    });
}
static kxl_bool kxh_VerifyBoolean(const kxl_char16* Text_, kxl_bool* Value)
{
    return Guarded<kxl_bool>(0, [&]() -> kxl_bool {
        kxl_bool& value = Out(Value, "VerifyBoolean");
        // The current value chooses the default button: nonzero gives Yes, zero gives No.
        switch (Ui().VerifyMsgFont(Text(Text_), value != 0 ? mrYes : mrNo, nullptr)) {
            // Yes and No both answer 1 and store the choice; Cancel answers 0 and sets the value
            // to 0; any other result answers 0 and leaves the value as it was.
            case mrYes: value = 1; return 1;
            case mrNo: value = 0; return 1;
            case mrCancel: value = 0; return 0;
            default: return 0;
        }
    });
}
static void kxh_NoAutoEstimatesMsg(void) { Guarded([] { NoAutoEstimatesMsg(); }); }
static int32_t kxh_ErrorMsgFont(const kxl_char16* Text_, kxl_font Font)
{
    // The dialog's result goes back to the module as given; 0 if showing it threw.
    return Guarded<int32_t>(0, [&] { return Ui().ErrorMsgFont(Text(Text_), Font); });
}
static int32_t kxh_InfoMsgFont(const kxl_char16* Text_, kxl_font Font)
{
    return Guarded<int32_t>(0, [&] { return Ui().InfoMsgFont(Text(Text_), Font); });
}
// The multi-fit configuration writer comes with the multi-fit files; until then nothing is written.
static kxl_bool kxh_WriteMFConfig(void)
{
    return Guarded<kxl_bool>(0, [] { return kxl_bool(WriteMFConfig() ? 1 : 0); });
}
// A running multi-fit generation also hears its stop requests here, between its configurations.
static void kxh_AppProcessMessages(void)
{
    Guarded([] {
        Ui().ProcessMessages();
        // Polled after the messages are handled, so a stop request made through them is seen in
        // the same call.
        PollMFGenerationStop();
    });
}
static void kxh_StatusLineText(const kxl_char16* Text_) { Guarded([&] { StatusLineText(Text_); }); }
// The module always comes back with HostError set, carrying the library error's text.
static void kxh_RaiseLibraryError(void) { Guarded([] { RaiseLibraryError(); }); }

KXH_EXT1(ExtAbs)
KXH_EXT1(ExtExp)
KXH_BOOL1(ExtIsInf)
KXH_BOOL1(ExtIsNaN)
KXH_BOOL1(ExtIsZero)
KXH_EXT1(ExtLn)
static int64_t kxh_ExtRound(kxl_ext x) { return Guarded<int64_t>(0, [&] { return ExtRound(x); }); }
KXH_EXT1(ExtSqr)
KXH_EXT1(ExtSqrt)
static int64_t kxh_ExtTrunc(kxl_ext x) { return Guarded<int64_t>(0, [&] { return ExtTrunc(x); }); }
KXH_EXT1(ExtArcCos)
KXH_EXT1(ExtArcSin)
KXH_EXT1(ExtArcTan)
KXH_EXT2(ExtArcTan2)
KXH_EXT1(ExtCos)
KXH_EXT1(ExtCosh)
KXH_EXT1(ExtSin)
KXH_EXT1(ExtSinh)
KXH_EXT1(ExtTan)

#undef KXH_EXT1
#undef KXH_EXT2
#undef KXH_BOOL1

static kxl_bool kxh_RunFit(kxl_vec XData, kxl_vec YData, kxl_vec SigmaYData, kxl_ext* P, kxl_ext* PDev,
                           kxl_bool ConstrainParameters, const kxl_ext* PLL, const kxl_ext* PUL, kxl_ext* ChiSquare,
                           kxl_ext* FitVariance, kxl_ext QLimit, int32_t* FitIterations, const kxl_ext* K,
                           int32_t NTerms, int32_t FirstPt, int32_t LastPt, int32_t NPts, int32_t WeightingMode,
                           int32_t MaxIters, int32_t AnalysisMethod, kxl_bool DisplayStatus)
{
    // The three data handles go to RunFit as objects through ObjectOf; the parameter arrays are
    // checked for null and viewed as KXL_NVALS-long spans.
    return Guarded<kxl_bool>(0, [&] {
        using Vals = std::span<Extended, KXL_NVALS>;
        using ConstVals = std::span<const Extended, KXL_NVALS>;
        const bool ok = RunFit(ObjectOf(XData), ObjectOf(YData), ObjectOf(SigmaYData), Vals(Array(P, "RunFit"), KXL_NVALS),
                               Vals(Array(PDev, "RunFit"), KXL_NVALS), ConstrainParameters != 0,
                               ConstVals(Array(PLL, "RunFit"), KXL_NVALS), ConstVals(Array(PUL, "RunFit"), KXL_NVALS),
                               Out(ChiSquare, "RunFit"), Out(FitVariance, "RunFit"), QLimit,
                               Out(FitIterations, "RunFit"), ConstVals(Array(K, "RunFit"), KXL_NVALS), NTerms,
                               FirstPt, LastPt, NPts, WeightingMode, MaxIters, AnalysisMethod, DisplayStatus != 0);
        // The fit's own success flag becomes 1 or 0; a throw inside the fit also answers 0 with
        // HostError set.
        return kxl_bool(ok ? 1 : 0);
    });
}

static int32_t kxh_QuadraticRoots(kxl_ext A, kxl_ext B, kxl_ext C, kxl_ext* R1re, kxl_ext* R1im, kxl_ext* R2re,
                                  kxl_ext* R2im)
{
    return Guarded<int32_t>(0, [&] {
        // All four root outputs are checked before the roots are computed.
        Extended& r1re = Out(R1re, "QuadraticRoots");
        Extended& r1im = Out(R1im, "QuadraticRoots");
        Extended& r2re = Out(R2re, "QuadraticRoots");
        Extended& r2im = Out(R2im, "QuadraticRoots");
        return QuadraticRoots(A, B, C, r1re, r1im, r2re, r2im);
    });
}
static kxl_ext kxh_QuadraticMaxRoot(kxl_ext A, kxl_ext B, kxl_ext C)
{
    return Guarded<Extended>(NaN, [&] { return QuadraticMaxRoot(A, B, C); });
}
static kxl_ext kxh_QuadraticMinRoot(kxl_ext A, kxl_ext B, kxl_ext C)
{
    return Guarded<Extended>(NaN, [&] { return QuadraticMinRoot(A, B, C); });
}

// Degrees 3 to 10, coefficients leading first.
static int32_t kxh_PolyRealRootsDeg3(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext* r0, kxl_ext* r1,
    kxl_ext* r2, kxl_ext* r3, kxl_ext* r4, kxl_ext* r5)
{
    // Six result pointers for degree 3, twice the degree, all checked before the roots are
    // computed.
    return PolyRealRootsThunk<3>({c0, c1, c2, c3}, {r0, r1, r2, r3, r4, r5});
}

static kxl_ext kxh_PolyMaxRootDeg3(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3)
{
    // NaN when the routine throws, as for every MaxRoot and MinRoot thunk below.
    return PolyRootThunk<3>(PolyDegree<3>::MaxRoot, {c0, c1, c2, c3});
}

static kxl_ext kxh_PolyMinRootDeg3(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3)
{
    return PolyRootThunk<3>(PolyDegree<3>::MinRoot, {c0, c1, c2, c3});
}

static int32_t kxh_PolyRealRootsDeg4(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext* r0,
    kxl_ext* r1, kxl_ext* r2, kxl_ext* r3, kxl_ext* r4, kxl_ext* r5, kxl_ext* r6, kxl_ext* r7)
{
    // Degree 4: five coefficients and eight result pointers; the higher degrees follow the same
    // pattern up to 10.
    return PolyRealRootsThunk<4>({c0, c1, c2, c3, c4}, {r0, r1, r2, r3, r4, r5, r6, r7});
}

static kxl_ext kxh_PolyMaxRootDeg4(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4)
{
    return PolyRootThunk<4>(PolyDegree<4>::MaxRoot, {c0, c1, c2, c3, c4});
}

static kxl_ext kxh_PolyMinRootDeg4(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4)
{
    return PolyRootThunk<4>(PolyDegree<4>::MinRoot, {c0, c1, c2, c3, c4});
}

static int32_t kxh_PolyRealRootsDeg5(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext* r0, kxl_ext* r1, kxl_ext* r2, kxl_ext* r3, kxl_ext* r4, kxl_ext* r5, kxl_ext* r6, kxl_ext* r7,
    kxl_ext* r8, kxl_ext* r9)
{
    return PolyRealRootsThunk<5>({c0, c1, c2, c3, c4, c5}, {r0, r1, r2, r3, r4, r5, r6, r7, r8, r9});
}

static kxl_ext kxh_PolyMaxRootDeg5(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5)
{
    return PolyRootThunk<5>(PolyDegree<5>::MaxRoot, {c0, c1, c2, c3, c4, c5});
}

static kxl_ext kxh_PolyMinRootDeg5(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5)
{
    return PolyRootThunk<5>(PolyDegree<5>::MinRoot, {c0, c1, c2, c3, c4, c5});
}

static int32_t kxh_PolyRealRootsDeg6(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext* r0, kxl_ext* r1, kxl_ext* r2, kxl_ext* r3, kxl_ext* r4, kxl_ext* r5, kxl_ext* r6,
    kxl_ext* r7, kxl_ext* r8, kxl_ext* r9, kxl_ext* r10, kxl_ext* r11)
{
    return PolyRealRootsThunk<6>({c0, c1, c2, c3, c4, c5, c6}, {r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10,
        r11});
}

static kxl_ext kxh_PolyMaxRootDeg6(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6)
{
    return PolyRootThunk<6>(PolyDegree<6>::MaxRoot, {c0, c1, c2, c3, c4, c5, c6});
}

static kxl_ext kxh_PolyMinRootDeg6(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6)
{
    return PolyRootThunk<6>(PolyDegree<6>::MinRoot, {c0, c1, c2, c3, c4, c5, c6});
}

static int32_t kxh_PolyRealRootsDeg7(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext* r0, kxl_ext* r1, kxl_ext* r2, kxl_ext* r3, kxl_ext* r4, kxl_ext* r5,
    kxl_ext* r6, kxl_ext* r7, kxl_ext* r8, kxl_ext* r9, kxl_ext* r10, kxl_ext* r11, kxl_ext* r12, kxl_ext*
    r13)
{
    return PolyRealRootsThunk<7>({c0, c1, c2, c3, c4, c5, c6, c7}, {r0, r1, r2, r3, r4, r5, r6, r7, r8, r9,
        r10, r11, r12, r13});
}

static kxl_ext kxh_PolyMaxRootDeg7(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7)
{
    return PolyRootThunk<7>(PolyDegree<7>::MaxRoot, {c0, c1, c2, c3, c4, c5, c6, c7});
}

static kxl_ext kxh_PolyMinRootDeg7(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7)
{
    return PolyRootThunk<7>(PolyDegree<7>::MinRoot, {c0, c1, c2, c3, c4, c5, c6, c7});
}

static int32_t kxh_PolyRealRootsDeg8(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext* r0, kxl_ext* r1, kxl_ext* r2, kxl_ext* r3, kxl_ext* r4,
    kxl_ext* r5, kxl_ext* r6, kxl_ext* r7, kxl_ext* r8, kxl_ext* r9, kxl_ext* r10, kxl_ext* r11, kxl_ext* r12,
    kxl_ext* r13, kxl_ext* r14, kxl_ext* r15)
{
    return PolyRealRootsThunk<8>({c0, c1, c2, c3, c4, c5, c6, c7, c8}, {r0, r1, r2, r3, r4, r5, r6, r7, r8,
        r9, r10, r11, r12, r13, r14, r15});
}

static kxl_ext kxh_PolyMaxRootDeg8(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8)
{
    return PolyRootThunk<8>(PolyDegree<8>::MaxRoot, {c0, c1, c2, c3, c4, c5, c6, c7, c8});
}

static kxl_ext kxh_PolyMinRootDeg8(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8)
{
    return PolyRootThunk<8>(PolyDegree<8>::MinRoot, {c0, c1, c2, c3, c4, c5, c6, c7, c8});
}

static int32_t kxh_PolyRealRootsDeg9(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext c9, kxl_ext* r0, kxl_ext* r1, kxl_ext* r2, kxl_ext* r3,
    kxl_ext* r4, kxl_ext* r5, kxl_ext* r6, kxl_ext* r7, kxl_ext* r8, kxl_ext* r9, kxl_ext* r10, kxl_ext* r11,
    kxl_ext* r12, kxl_ext* r13, kxl_ext* r14, kxl_ext* r15, kxl_ext* r16, kxl_ext* r17)
{
    return PolyRealRootsThunk<9>({c0, c1, c2, c3, c4, c5, c6, c7, c8, c9}, {r0, r1, r2, r3, r4, r5, r6, r7,
        r8, r9, r10, r11, r12, r13, r14, r15, r16, r17});
}

static kxl_ext kxh_PolyMaxRootDeg9(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext c9)
{
    return PolyRootThunk<9>(PolyDegree<9>::MaxRoot, {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9});
}

static kxl_ext kxh_PolyMinRootDeg9(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext c9)
{
    return PolyRootThunk<9>(PolyDegree<9>::MinRoot, {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9});
}

static int32_t kxh_PolyRealRootsDeg10(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext c9, kxl_ext c10, kxl_ext* r0, kxl_ext* r1, kxl_ext* r2,
    kxl_ext* r3, kxl_ext* r4, kxl_ext* r5, kxl_ext* r6, kxl_ext* r7, kxl_ext* r8, kxl_ext* r9, kxl_ext* r10,
    kxl_ext* r11, kxl_ext* r12, kxl_ext* r13, kxl_ext* r14, kxl_ext* r15, kxl_ext* r16, kxl_ext* r17, kxl_ext*
    r18, kxl_ext* r19)
{
    return PolyRealRootsThunk<10>({c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10}, {r0, r1, r2, r3, r4, r5, r6,
        r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17, r18, r19});
}

static kxl_ext kxh_PolyMaxRootDeg10(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext c9, kxl_ext c10)
{
    return PolyRootThunk<10>(PolyDegree<10>::MaxRoot, {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10});
}

static kxl_ext kxh_PolyMinRootDeg10(kxl_ext c0, kxl_ext c1, kxl_ext c2, kxl_ext c3, kxl_ext c4, kxl_ext c5,
    kxl_ext c6, kxl_ext c7, kxl_ext c8, kxl_ext c9, kxl_ext c10)
{
    return PolyRootThunk<10>(PolyDegree<10>::MinRoot, {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10});
}

static int32_t kxh_ConfirmMsgFont(const kxl_char16* Text_, int32_t DefaultResult, kxl_font Font)
{
    // DefaultResult and Font go to the dialog unchanged; its result goes back to the module, or 0
    // on a throw.
    return Guarded<int32_t>(0, [&] { return Ui().ConfirmMsgFont(Text(Text_), DefaultResult, Font); });
}
static int32_t kxh_VerifyMsgFont(const kxl_char16* Text_, int32_t DefaultResult, kxl_font Font)
{
    return Guarded<int32_t>(0, [&] { return Ui().VerifyMsgFont(Text(Text_), DefaultResult, Font); });
}

// Every reserved position.
static void kxh_EmptyCallback(void) { Guarded([] { EmptyCallback(); }); }

}  // extern "C"

namespace kx {

namespace {

// Zero-initialised, so any slot not assigned below is null.
kxl_host_table MakeHostTable()
{
    kxl_host_table t{};
    // Records the table's size and ABI version as this program was built with them.
    t.size = sizeof(kxl_host_table);
    t.abi_version = KXL_ABI_VERSION;
    t.GetY = kxh_GetY;
    t.GetSigmaY = kxh_GetSigmaY;
    t.GetX = kxh_GetX;
    t.GetXRow = kxh_GetXRow;
    t.SetY = kxh_SetY;
    t.SetSigmaY = kxh_SetSigmaY;
    t.SetX = kxh_SetX;
    t.SetXRow = kxh_SetXRow;
    t.GetDataColumn = kxh_GetDataColumn;
    t.GetDataColumnRange = kxh_GetDataColumnRange;
    t.SetDataColumn = kxh_SetDataColumn;
    t.ExtSign = kxh_ExtSign;
    t.Log10Abs = kxh_Log10Abs;
    t.ExtPower = kxh_ExtPower;
    t.ExtPowerTol = kxh_ExtPowerTol;
    t.ExtIntPower = kxh_ExtIntPower;
    t.ExprIntPower = kxh_ExprIntPower;
    t.Erf = kxh_Erf;
    t.Erfc = kxh_Erfc;
    t.Gamma = kxh_Gamma;
    t.LnGamma = kxh_LnGamma;
    t.GammaP = kxh_GammaP;
    t.GammaQ = kxh_GammaQ;
    t.IntMax = kxh_IntMax;
    t.ExtMax = kxh_ExtMax;
    t.ExtMin = kxh_ExtMin;
    t.IntMin = kxh_IntMin;
    t.YIndexOfMin = kxh_YIndexOfMin;
    t.YIndexOfHalfRange = kxh_YIndexOfHalfRange;
    t.YIndexOfMax = kxh_YIndexOfMax;
    t.FindRootBrent = kxh_FindRootBrent;
    t.VecCreate = kxh_VecCreate;
    t.MatCreate = kxh_MatCreate;
    t.VecFree = kxh_VecFree;
    t.VecGet = kxh_VecGet;
    t.VecSet = kxh_VecSet;
    t.MatGet = kxh_MatGet;
    t.MatSet = kxh_MatSet;
    t.VecMinMax = kxh_VecMinMax;
    t.VecIndexOfMin = kxh_VecIndexOfMin;
    t.VecIndexOfHalfRange = kxh_VecIndexOfHalfRange;
    t.VecIndexOfMax = kxh_VecIndexOfMax;
    t.VecLineFit = kxh_VecLineFit;
    t.DataSortedOnColumn = kxh_DataSortedOnColumn;
    t.InputLongIntValueCB = kxh_InputLongIntValueCB;
    t.InputIntegerValueCB = kxh_InputIntegerValueCB;
    t.InputWordValueCB = kxh_InputWordValueCB;
    t.InputFloatValueCB = kxh_InputFloatValueCB;
    t.VerifyBoolean = kxh_VerifyBoolean;
    t.NoAutoEstimatesMsg = kxh_NoAutoEstimatesMsg;
    t.ErrorMsgFont = kxh_ErrorMsgFont;
    t.InfoMsgFont = kxh_InfoMsgFont;
    t.WriteMFConfig = kxh_WriteMFConfig;
    t.AppProcessMessages = kxh_AppProcessMessages;
    t.StatusLineText = kxh_StatusLineText;
    t.RaiseLibraryError = kxh_RaiseLibraryError;
    t.ExtAbs = kxh_ExtAbs;
    t.ExtExp = kxh_ExtExp;
    t.ExtIsInf = kxh_ExtIsInf;
    t.ExtIsNaN = kxh_ExtIsNaN;
    t.ExtIsZero = kxh_ExtIsZero;
    t.ExtLn = kxh_ExtLn;
    t.ExtRound = kxh_ExtRound;
    t.ExtSqr = kxh_ExtSqr;
    t.ExtSqrt = kxh_ExtSqrt;
    t.ExtTrunc = kxh_ExtTrunc;
    t.ExtArcCos = kxh_ExtArcCos;
    t.ExtArcSin = kxh_ExtArcSin;
    t.ExtArcTan = kxh_ExtArcTan;
    t.ExtArcTan2 = kxh_ExtArcTan2;
    t.ExtCos = kxh_ExtCos;
    t.ExtCosh = kxh_ExtCosh;
    t.ExtSin = kxh_ExtSin;
    t.ExtSinh = kxh_ExtSinh;
    t.ExtTan = kxh_ExtTan;
    t.RunFit = kxh_RunFit;
    t.QuadraticRoots = kxh_QuadraticRoots;
    t.QuadraticMaxRoot = kxh_QuadraticMaxRoot;
    t.QuadraticMinRoot = kxh_QuadraticMinRoot;
    t.PolyRealRootsDeg3 = kxh_PolyRealRootsDeg3;
    t.PolyMaxRootDeg3 = kxh_PolyMaxRootDeg3;
    t.PolyMinRootDeg3 = kxh_PolyMinRootDeg3;
    t.PolyRealRootsDeg4 = kxh_PolyRealRootsDeg4;
    t.PolyMaxRootDeg4 = kxh_PolyMaxRootDeg4;
    t.PolyMinRootDeg4 = kxh_PolyMinRootDeg4;
    t.PolyRealRootsDeg5 = kxh_PolyRealRootsDeg5;
    t.PolyMaxRootDeg5 = kxh_PolyMaxRootDeg5;
    t.PolyMinRootDeg5 = kxh_PolyMinRootDeg5;
    t.PolyRealRootsDeg6 = kxh_PolyRealRootsDeg6;
    t.PolyMaxRootDeg6 = kxh_PolyMaxRootDeg6;
    t.PolyMinRootDeg6 = kxh_PolyMinRootDeg6;
    t.PolyRealRootsDeg7 = kxh_PolyRealRootsDeg7;
    t.PolyMaxRootDeg7 = kxh_PolyMaxRootDeg7;
    t.PolyMinRootDeg7 = kxh_PolyMinRootDeg7;
    t.PolyRealRootsDeg8 = kxh_PolyRealRootsDeg8;
    t.PolyMaxRootDeg8 = kxh_PolyMaxRootDeg8;
    t.PolyMinRootDeg8 = kxh_PolyMinRootDeg8;
    t.PolyRealRootsDeg9 = kxh_PolyRealRootsDeg9;
    t.PolyMaxRootDeg9 = kxh_PolyMaxRootDeg9;
    t.PolyMinRootDeg9 = kxh_PolyMinRootDeg9;
    t.PolyRealRootsDeg10 = kxh_PolyRealRootsDeg10;
    t.PolyMaxRootDeg10 = kxh_PolyMaxRootDeg10;
    t.PolyMinRootDeg10 = kxh_PolyMinRootDeg10;
    t.ConfirmMsgFont = kxh_ConfirmMsgFont;
    t.VerifyMsgFont = kxh_VerifyMsgFont;
    // Every reserved slot from 108 to 146 points at the same thunk, so a call through any of them
    // runs EmptyCallback under Guarded.
    t.Reserved108 = kxh_EmptyCallback;
    t.Reserved109 = kxh_EmptyCallback;
    t.Reserved110 = kxh_EmptyCallback;
    t.Reserved111 = kxh_EmptyCallback;
    t.Reserved112 = kxh_EmptyCallback;
    t.Reserved113 = kxh_EmptyCallback;
    t.Reserved114 = kxh_EmptyCallback;
    t.Reserved115 = kxh_EmptyCallback;
    t.Reserved116 = kxh_EmptyCallback;
    t.Reserved117 = kxh_EmptyCallback;
    t.Reserved118 = kxh_EmptyCallback;
    t.Reserved119 = kxh_EmptyCallback;
    t.Reserved120 = kxh_EmptyCallback;
    t.Reserved121 = kxh_EmptyCallback;
    t.Reserved122 = kxh_EmptyCallback;
    t.Reserved123 = kxh_EmptyCallback;
    t.Reserved124 = kxh_EmptyCallback;
    t.Reserved125 = kxh_EmptyCallback;
    t.Reserved126 = kxh_EmptyCallback;
    t.Reserved127 = kxh_EmptyCallback;
    t.Reserved128 = kxh_EmptyCallback;
    t.Reserved129 = kxh_EmptyCallback;
    t.Reserved130 = kxh_EmptyCallback;
    t.Reserved131 = kxh_EmptyCallback;
    t.Reserved132 = kxh_EmptyCallback;
    t.Reserved133 = kxh_EmptyCallback;
    t.Reserved134 = kxh_EmptyCallback;
    t.Reserved135 = kxh_EmptyCallback;
    t.Reserved136 = kxh_EmptyCallback;
    t.Reserved137 = kxh_EmptyCallback;
    t.Reserved138 = kxh_EmptyCallback;
    t.Reserved139 = kxh_EmptyCallback;
    t.Reserved140 = kxh_EmptyCallback;
    t.Reserved141 = kxh_EmptyCallback;
    t.Reserved142 = kxh_EmptyCallback;
    t.Reserved143 = kxh_EmptyCallback;
    t.Reserved144 = kxh_EmptyCallback;
    t.Reserved145 = kxh_EmptyCallback;
    t.Reserved146 = kxh_EmptyCallback;
    return t;
}

}  // namespace

// Built on the first call; initialising a function-local static runs only once even when threads
// race, and the returned reference stays valid until the process ends.
const kxl_host_table& HostTable()
{
    static const kxl_host_table table = MakeHostTable();
    return table;
}

}  // namespace kx
