// The expression evaluator on arbitrary text, with the variables the scripted-function editor defines: X
// and P1 .. P126. The first input byte chooses the value of X and the second that of every Pi (from values
// that reach the evaluator's special cases: zero, signs, NaN, infinities, the extremes); the rest is the
// expression.
//
// Beyond "no crash": only the evaluator's documented errors may escape; a text that does not compile leaves
// no expression behind; evaluating twice gives the same answer; the answers of Evaluate, EvaluateFloat
// and ResultType agree; and the same text in parentheses, compiled on the same evaluator, gives the same
// answer (or is one level too deep).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "fitting/ExprEvaluator.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kx::Extended;
using kx::TExprResult;
using kx::TResultType;

constexpr Extended VariableValues[] = {
    0.0L,
    1.0L,
    -2.5L,
    1e-4940L,  // subnormal
    std::numeric_limits<Extended>::max(),
    -std::numeric_limits<Extended>::infinity(),
    std::numeric_limits<Extended>::quiet_NaN(),
    9.3e18L,  // beyond Int64
};
constexpr std::size_t ValueCount = sizeof VariableValues / sizeof VariableValues[0];

[[noreturn]] void Fail(const std::string& text, const char* what)
{
    std::fprintf(stderr, "ExprEvaluator on \"%s\": %s\n", text.c_str(), what);
    std::abort();
}

// One answer of an evaluation: a value, or the kind of error it raised. Errors of the evaluator's
// documented kinds are answers; any other exception escapes to the fuzzer as a finding.
struct Answer {
    enum Kind { Value, ExprErr, IntOverflow, InvalidOp, ZeroDivide, Overflow } kind = Value;
    TExprResult result;

    bool operator==(const Answer& o) const
    {
        if (kind != o.kind) return false;
        if (kind != Value) return true;
        if (result.ResultType != o.result.ResultType) return false;
        switch (result.ResultType) {
        case TResultType::rtBoolean: return result.ResBoolean == o.result.ResBoolean;
        case TResultType::rtInteger: return result.ResInteger == o.result.ResInteger;
        case TResultType::rtFloat: break;
        }
        const Extended a = result.ResFloat, b = o.result.ResFloat;
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
        return std::memcmp(&a, &b, 10) == 0;  // the same value and the same sign of zero
    }
};

template <class F>
Answer Catch(F&& f)
{
    Answer a;
    try {
        a.result = f();
    } catch (const kx::ExprError&) {
        a.kind = Answer::ExprErr;
    } catch (const kx::ExprIntOverflow&) {
        a.kind = Answer::IntOverflow;
    } catch (const kx::InvalidOpError&) {
        a.kind = Answer::InvalidOp;
    } catch (const kx::ZeroDivideError&) {
        a.kind = Answer::ZeroDivide;
    } catch (const kx::OverflowError&) {
        a.kind = Answer::Overflow;
    }
    return a;
}

// Compiles the text; false when it does not compile, and then no expression may be left behind.
bool Compile(kx::TExprEvaluator& e, const std::string& text, bool* tooDeep = nullptr)
{
    try {
        e.SetExpression(text);
        return true;
    } catch (const kx::ExprError& error) {
        if (tooDeep != nullptr) *tooDeep = std::strstr(error.what(), "too deeply nested") != nullptr;
    }
    const Answer left = Catch([&] { return e.Evaluate(); });
    if (left.kind != Answer::ExprErr) Fail(text, "a text that does not compile left an expression behind");
    return false;
}

Answer EvaluateChecked(const kx::TExprEvaluator& e, const std::string& text)
{
    const Answer first = Catch([&] { return e.Evaluate(); });
    if (!(Catch([&] { return e.Evaluate(); }) == first)) Fail(text, "a second evaluation answers differently");
    if (first.kind == Answer::Value && first.result.ResultType != e.ResultType())
        Fail(text, "ResultType differs from the type of the result");
    // EvaluateFloat: the same value as a float, or the same error; a Boolean result is an ExprError.
    const Answer asFloat = Catch([&] {
        TExprResult r;
        r.ResultType = TResultType::rtFloat;
        r.ResFloat = e.EvaluateFloat();
        return r;
    });
    // A Boolean expression is refused before it is evaluated.
    Answer expected = first;
    if (e.ResultType() == TResultType::rtBoolean) {
        expected.kind = Answer::ExprErr;
    } else if (first.kind == Answer::Value) {
        expected.result.ResultType = TResultType::rtFloat;
        expected.result.ResFloat = kx::ResultAsFloat(first.result);
    }
    if (!(asFloat == expected)) Fail(text, "EvaluateFloat differs from Evaluate");
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kx::InitExtMath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    kx::fuzz::FuzzHostUi ui;
    const kx::fuzz::FileHandleCheck files;
    const Extended x = VariableValues[data[0] % ValueCount];
    const Extended p = VariableValues[data[1] % ValueCount];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    // One evaluator for all inputs, as the editor keeps one: every variable is set and every input sets
    // its expression, so nothing of one input reaches the next.
    static kx::TExprEvaluator e;
    if (e.VariableCount() == 0) {
        e.DefineFloatVariable("X", 0);
        for (int i = 1; i <= 126; ++i) e.DefineFloatVariable("P" + std::to_string(i), 0);
    }
    e.SetVariable(0, x);
    for (int i = 1; i <= 126; ++i) e.SetVariable(i, p);

    if (!Compile(e, text)) return 0;
    const Answer plain = EvaluateChecked(e, text);

    const std::string wrapped = "(" + text + ")";
    bool tooDeep = false;
    if (!Compile(e, wrapped, &tooDeep)) {
        if (!tooDeep) Fail(text, "compiles, but not in parentheses");
        return 0;
    }
    if (!(EvaluateChecked(e, wrapped) == plain)) Fail(text, "answers differently in parentheses");
    return 0;
}
