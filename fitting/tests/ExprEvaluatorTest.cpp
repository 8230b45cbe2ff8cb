/*
 * Tests TExprEvaluator: text is compiled with SetExpression, then evaluated with EvaluateFloat or
 * Evaluate. The fixture defines four float variables before each test: X = 3, P1 = 2, Nan and Inf.
 * Run classifies each evaluation by its result or by the exception it throws, and ErrorOf returns
 * the message of a compile error. Most tests walk a table and use SCOPED_TRACE so that a failure
 * names the expression text.
 */
#include "fitting/ExprEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/NumberText.h"

namespace kx {
namespace {

// One outcome for each exception type that Run catches, plus NaN and an ordinary value.
enum class Outcome { Value, NaN, InvalidOp, ZeroDivide, Overflow, IntOverflow };

// Gives each outcome a name, so a failed EXPECT_EQ prints a readable word rather than an enum
// integer.
const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::Value: return "a value";
    case Outcome::NaN: return "NaN";
    case Outcome::InvalidOp: return "InvalidOpError";
    case Outcome::ZeroDivide: return "ZeroDivideError";
    case Outcome::Overflow: return "OverflowError";
    case Outcome::IntOverflow: return "ExprIntOverflow";
    }
    // No listed enumerator reaches this line; it is here because the switch has no default.
    return "?";
}

class ExprEvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitExtMath();
        // Variables take slots in the order they are defined: X is slot 0, P1 slot 1, Nan slot 2
        // and Inf slot 3. VariablesAreSetByPositionAndCompiledOnce depends on this order.
        e.DefineFloatVariable("X", 3);
        e.DefineFloatVariable("P1", 2);
        e.DefineFloatVariable("Nan", std::numeric_limits<Extended>::quiet_NaN());
        e.DefineFloatVariable("Inf", std::numeric_limits<Extended>::infinity());
    }

    // What evaluating the text gives (the value in *value for Value).
    Outcome Run(const std::string& text, Extended* value)
    {
        // Compiling sits outside the try, so a compile error propagates and fails the test rather
        // than being taken as an outcome.
        e.SetExpression(text);
        try {
            const Extended v = e.EvaluateFloat();
            // A NaN returns before *value is written, so the caller's value stays 0.
            if (std::isnan(v)) return Outcome::NaN;
            *value = v;
            return Outcome::Value;
        } catch (const InvalidOpError&) {
            return Outcome::InvalidOp;
        } catch (const ZeroDivideError&) {
            return Outcome::ZeroDivide;
        } catch (const OverflowError&) {
            return Outcome::Overflow;
        } catch (const ExprIntOverflow&) {
            return Outcome::IntOverflow;
        }
    }

    // Returns the message of the ExprError from compiling; if the text compiles, it returns
    // "(compiled)", which contains none of the phrases the tests search for.
    std::string ErrorOf(const std::string& text)
    {
        try {
            e.SetExpression(text);
        } catch (const ExprError& err) {
            return err.what();
        }
        return "(compiled)";
    }

    // Google Test builds a new fixture for each test, so each test starts with only the four
    // variables from SetUp.
    TExprEvaluator e;
};

// Value is checked only when Expect is Value. A Tolerance of 0 asks for exact equality.
struct Case {
    const char* Text;
    Outcome Expect;
    Extended Value = 0;
    Extended Tolerance = 0;
};

TEST_F(ExprEvaluatorTest, NumberRulesAndBuiltins)
{
    const Extended sqrt2 = std::sqrt(2.0L);
    // Each row gives the text and the outcome expected for it, and a value when the outcome is
    // Value.
    const std::vector<Case> cases = {
        // Float division gives NaN; integer division by zero faults.
        {"1/0.0", Outcome::NaN},
        {"0.0/0.0", Outcome::NaN},
        {"1/0", Outcome::ZeroDivide},
        {"0/0", Outcome::InvalidOp},
        {"7/2", Outcome::Value, 3.5L},
        // Non-finite operands give NaN without a fault.
        {"sqrt(Nan)", Outcome::NaN},
        {"sqrt(-1)", Outcome::InvalidOp},
        {"Inf + 1", Outcome::NaN},
        {"X - Nan", Outcome::NaN},
        {"Inf * 0", Outcome::NaN},
        {"Inf / Inf", Outcome::NaN},
        {"exp(Inf)", Outcome::NaN},
        {"Power(Inf, 2)", Outcome::NaN},
        {"BpwrP(2, Nan)", Outcome::NaN},
        {"IntPower(Nan, 2)", Outcome::NaN},
        {"abs(-Inf)", Outcome::NaN},
        // Both operands are evaluated before the finiteness test.
        {"Nan + sqrt(-1)", Outcome::InvalidOp},
        {"sqrt(-1) * Nan", Outcome::InvalidOp},
        // Logarithms.
        {"log(-100)", Outcome::Value, 2},
        {"log(1000)", Outcome::Value, 3, 5e-19L},  // the facade's log10 is one unit in the last place above 3
        {"log(0)", Outcome::ZeroDivide},
        {"ln(0)", Outcome::ZeroDivide},
        {"ln(-1)", Outcome::InvalidOp},
        {"ArcSin(2)", Outcome::InvalidOp},
        // Powers.
        {"Power(0, 0)", Outcome::Value, 0},
        {"Power(-2, 2)", Outcome::Value, 4},
        {"Power(-2, 0.5)", Outcome::Value, sqrt2, 1e-18L},
        {"BpwrP(2, 10)", Outcome::Value, 1024},
        {"IntPower(0, 0)", Outcome::Value, 0},
        {"IntPower(2, -2)", Outcome::Value, 0.25L},
        {"IntPower(-2, 3)", Outcome::Value, -8},
        {"IntPower(2, 3000000000)", Outcome::InvalidOp},
        {"IntPower(2, -2147483648)", Outcome::Value, 0},
        // Rounding.
        {"round(2.5)", Outcome::Value, 2},
        {"round(3.5)", Outcome::Value, 4},
        {"round(-2.5)", Outcome::Value, -2},
        {"trunc(-2.7)", Outcome::Value, -2},
        {"frac(-2.75)", Outcome::Value, -0.75L},
        {"int(-2.75)", Outcome::Value, -2},
        {"round(Nan)", Outcome::InvalidOp},
        {"trunc(Inf)", Outcome::InvalidOp},
        {"round(1e19)", Outcome::InvalidOp},
        // Overflow of finite operands.
        {"1e4900*1e100", Outcome::Overflow},
        {"1e4932 + 1e4932", Outcome::Overflow},
        {"1e4900 / 1e-100", Outcome::Overflow},
        {"exp(20000)", Outcome::Overflow},
        {"sqr(1e3000)", Outcome::Overflow},
        {"Power(10, 1e400)", Outcome::Overflow},
        {"9223372036854775807 + 1", Outcome::IntOverflow},
        {"-9223372036854775807 - 2", Outcome::IntOverflow},
        {"4294967296 * 4294967296", Outcome::IntOverflow},
        {"-(-9223372036854775807 - 1)", Outcome::IntOverflow},
        // A run of operators keeps the rules of each binary step: Int64 until a float operand or '/'.
        {"4294967296 * 4294967296 * 2.0", Outcome::IntOverflow},
        {"4294967296 * 4294967296.0 * 2", Outcome::Value, 0x1p65L},
        {"2 * 3 / 4 * 2", Outcome::Value, 3},
        {"1 + 1/0 + 1.5", Outcome::ZeroDivide},
        {"Inf + 1 - Inf + 2", Outcome::NaN},
        {"1 + Nan + sqrt(-1)", Outcome::InvalidOp},
        // and, or evaluate every operand.
        {"if(1 > 2 and 2 > 1 and Nan < 1, 1, 2)", Outcome::InvalidOp},
        {"if(1 > 2 or 2 > 3 or 3 < 4, 1, 2)", Outcome::Value, 1},
        // A digit string beyond Int64 is a float.
        {"9223372036854775808 + 1", Outcome::Value, 9223372036854775809.0L},
        // Comparisons with NaN fault.
        {"if(Nan < 1, 1, 2)", Outcome::InvalidOp},
        {"if(Nan = Nan, 1, 2)", Outcome::InvalidOp},
        {"if(Inf > 1e4000, 1, 2)", Outcome::Value, 1},
        // Only the chosen branch is evaluated.
        {"if(1 < 2, 1, ln(0))", Outcome::Value, 1},
        {"if(1 > 2, ln(0), 2.5)", Outcome::Value, 2.5L},
        // Other built-ins.
        {"pi", Outcome::Value, std::acos(-1.0L), 1e-18L},
        {"cos(0) + sin(0) + arctan(0) + ArcCos(1) + Exp10(2)", Outcome::Value, 101},
        {"abs(-2.5)", Outcome::Value, 2.5L},
        {"sqr(-3)", Outcome::Value, 9},
        {"exp(0) + ln(1)", Outcome::Value, 1},
    };
    // A case passes when the outcome names match and, when both outcomes are Value, the values
    // also match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Extended v = 0;
        const Outcome got = Run(c.Text, &v);
        // Names are compared as strings, so a mismatch prints both names.
        EXPECT_EQ(Name(got), std::string(Name(c.Expect)));
        if (got == Outcome::Value && c.Expect == Outcome::Value) {
            // The difference is taken in Extended before the cast to double, so a gap of about
            // 1e-19 is not lost in rounding to double.
            if (c.Tolerance == 0) EXPECT_EQ(v, c.Value);
            else EXPECT_NEAR(static_cast<double>(v - c.Value), 0.0, static_cast<double>(c.Tolerance));
        }
    }
}

TEST_F(ExprEvaluatorTest, PrecedenceAssociativityAndNames)
{
    // Every value here is exact. For example, in the names row, case does not matter: 0 + 0 + 0 +
    // 4 + 3 + 2 = 9.
    const std::vector<std::pair<const char*, Extended>> cases = {
        {"2-3-4", -5},
        {"2*-3", -6},
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"8/4/2", 1},
        {"- -2 * 3", 6},
        {"if(not 1 < 2 or 3 > 2, 1, 0)", 1},
        {"if(not (1 < 2 or 3 > 2), 1, 0)", 0},
        {"if(1 < 2 and 2 > 3 or 1 = 1, 1, 0)", 1},
        {"if((1 < 2) = (2 < 3), 1, 0)", 1},
        {"if(2 <> 2.0, 1, 0)", 0},
        {"SIN(0) + Pi*0 + ARCCOS(1) + intpower(2, 2) + x + p1", 9},
        {"P1*X", 6},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        e.SetExpression(text);
        // "not 1 < 2" compiles, so 'not' takes the comparison 1 < 2. On a bare 1 it would be the
        // Boolean-operand error.
        EXPECT_EQ(e.EvaluateFloat(), expected);
    }
}

TEST_F(ExprEvaluatorTest, ResultTypes)
{
    // Int64 holds while every operand is an integer and no '/' appears: "2*3/1" is float. round,
    // trunc and an if with two integer branches stay integer, while abs gives float.
    const std::vector<std::pair<const char*, TResultType>> cases = {
        {"1+2", TResultType::rtInteger},        {"2*3-1", TResultType::rtInteger},
        {"1+2-3+4.0", TResultType::rtFloat},    {"1+2*3-4", TResultType::rtInteger},
        {"2*3/1", TResultType::rtFloat},        {"1<2 and 2<3 or 1>2", TResultType::rtBoolean},
        {"-5", TResultType::rtInteger},         {"6/3", TResultType::rtFloat},
        {"1+2.0", TResultType::rtFloat},        {"X*2", TResultType::rtFloat},
        {"round(X)", TResultType::rtInteger},   {"trunc(1.5)", TResultType::rtInteger},
        {"if(1<2, 1, 2)", TResultType::rtInteger}, {"if(1<2, 1, 2.5)", TResultType::rtFloat},
        {"abs(-1)", TResultType::rtFloat},      {"1 < 2", TResultType::rtBoolean},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        e.SetExpression(text);
        EXPECT_EQ(e.ResultType(), type);
        // The type known after compiling and the type of the evaluated result must agree.
        EXPECT_EQ(e.Evaluate().ResultType, type);
    }
    // A Boolean result is refused by both routes that read it as a float.
    e.SetExpression("1 < 2");
    EXPECT_THROW(e.EvaluateFloat(), ExprError);
    EXPECT_THROW(ResultAsFloat(e.Evaluate()), ExprError);
}

TEST_F(ExprEvaluatorTest, RealLiteralIsReadByStr2Float)
{
    for (const char* text : {"0.1", "2.5e-3", "1E300", "3.", "1e-4940", "0.30000000000000000001"}) {
        SCOPED_TRACE(text);
        e.SetExpression(text);
        const Extended got = e.EvaluateFloat();
        const Extended want = Str2Float(text);
        // Compares the first 10 bytes bit for bit rather than with ==, so the literal must be
        // rounded exactly as Str2Float rounds it. Bytes past the tenth are not compared.
        EXPECT_EQ(std::memcmp(&got, &want, 10), 0);
    }
}

TEST_F(ExprEvaluatorTest, CompileErrorsNameTheProblem)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"foo + 1", "Unknown identifier \"foo\""},
        {"bar(1)", "Unknown function \"bar\""},
        {"sin(1, 2)", "expects 1 argument, found 2"},
        {"Power(2)", "expects 2 arguments, found 1"},
        {"IntPower(2, 2.5)", "Argument 2 of IntPower must be an integer"},
        {"IntPower(X, P1)", "Argument 2 of IntPower must be an integer"},
        {"2^3", "'^' is not an operator"},
        {"5 mod 2", "'mod' is not an operator"},
        {"$1F", "Hexadecimal numbers are not allowed"},
        {"'a'", "Strings are not allowed"},
        {"(1+2", "Missing ')'"},
        {"sin(1", "Missing ')'"},
        {"1 < 2 < 3", "cannot be chained"},
        {"1 and 2", "'and' needs a Boolean operand"},
        {"not 1", "'not' needs a Boolean operand"},
        {"if(1, 2, 3)", "condition of if must be Boolean"},
        {"if(1<2, 1<2, 3)", "both be numbers or both be Boolean"},
        {"(1<2) + 1", "needs numbers"},
        {"sqrt(1<2)", "must be a number"},
        {"pi()", "is a constant"},
        {"sin", "needs its arguments in parentheses"},
        {"", "empty"},
        {"1 +", "Unexpected end"},
        {"1 2", "Expected an operator"},
        {"1e", "no exponent digits"},
        {"1e5000", "out of range"},
        {"+1", "Expected a number"},
    };
    for (const auto& [text, phrase] : cases) {
        SCOPED_TRACE(text);
        const std::string message = ErrorOf(text);
        // A substring search, so each row names only the part of the message that identifies the
        // problem. On failure the whole message is streamed.
        EXPECT_NE(message.find(phrase), std::string::npos) << message;
    }
    // A failed compile leaves no expression behind.
    EXPECT_THROW(e.Evaluate(), ExprError);
}

// Gives an empty string when n is 0 or less.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Parsing, evaluating and destroying recurse once per nesting level: one level beyond the limit is the
// evaluator's own error, naming the position of what opens that level; the deepest accepted text evaluates.
TEST_F(ExprEvaluatorTest, NestingDeeperThanTheLimitIsRefused)
{
    // rfind(expected, 0) == 0 checks that the message begins with the expected text. The " of"
    // after the number keeps position 12 from matching 123.
    const auto refused = [this](const std::string& text, int position) {
        const std::string expected = "Expression too deeply nested at position " + std::to_string(position) + " of";
        const std::string message = ErrorOf(text);
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message.substr(0, 80);
    };
    const int n = MaxExprNesting;
    // X = 3 under n negations gives 3 when n is even and -3 when it is odd.
    const Extended sign = n % 2 == 0 ? 1 : -1;  // the sign after n negations
    struct Kind {
        const char* name;
        std::string (*text)(int levels);
        int (*opensLevel)(int level);  // the position of what opens that level
        Extended deepest;              // the value at n levels
    };
    // Positions count from 1. Each "(" or "-" opens level k at position k. "abs(" is four
    // characters, so the k-th "(" sits at 4k. In the not case, "if(" is level 1 and the (k-1)-th
    // "not " starts at 4 + 4(k-2) = 4k-4.
    const std::vector<Kind> kinds = {
        {"parentheses", [](int m) { return Repeat("(", m) + "X" + Repeat(")", m); }, [](int k) { return k; }, 3},
        {"calls", [](int m) { return Repeat("abs(", m) + "X" + Repeat(")", m); }, [](int k) { return 4 * k; }, 3},
        {"unary minus", [](int m) { return Repeat("-", m) + "X"; }, [](int k) { return k; }, 3 * sign},
        // The argument list of if is the first level.
        {"not", [](int m) { return "if(" + Repeat("not ", m - 1) + "X < 1, 3, -3)"; }, [](int k) { return 4 * k - 4; },
         3 * sign},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The deepest accepted text must compile and evaluate; one level more must be refused at
        // the position of the character that opens the extra level.
        e.SetExpression(k.text(n));
        EXPECT_EQ(e.EvaluateFloat(), k.deepest);
        refused(k.text(n + 1), k.opensLevel(n + 1));
    }
    // Minus signs and parentheses each open a level, so character k opens level k. There is no
    // closing ')', so the depth error comes before any missing-')' error.
    refused("-(" + Repeat("-(", n / 2) + "1", n + 1);
    // The reproducers of a damaged definitions file or a pasted text: refused before the stack overflows.
    refused(Repeat("(", 5000) + "1" + Repeat(")", 5000), n + 1);
    refused(Repeat("-", 31250) + "1", n + 1);
    // "not " is four characters, so level k opens at 4k-3, and level n+1 at 4n+1.
    refused(Repeat("not ", 26366) + "1<2", 4 * n + 1);
    // A call's level opens at its '(', so level n+1 opens at the fourth character of the (n+1)-th
    // "sin(", which is position 4n+4.
    refused(Repeat("sin(", 10000), 4 * n + 4);
    // After the refused compile, there is no expression to evaluate.
    EXPECT_THROW(e.Evaluate(), ExprError);
}

// A run of binary operators is one node evaluated in a loop. Built as nested binary nodes, a sum of
// 132,812 terms overran the 8 MiB stack in evaluation in the release build; in the sanitizer build, whose
// frames are larger, evaluation overran it from 40,000 terms of the sum and 140,000 of the float run,
// destruction from 70,000 terms of each run.
TEST_F(ExprEvaluatorTest, LongOperatorRunsEvaluateAndDestroyWithoutDeepRecursion)
{
    // The sum must give 100001 as an Int64.
    constexpr int Terms = 100001;
    e.SetExpression("1" + Repeat("+1", Terms - 1));
    EXPECT_EQ(e.ResultType(), TResultType::rtInteger);
    EXPECT_EQ(e.Evaluate().ResInteger, Terms);
    // This adds 50000 groups of "*1-X+X". With X = 3 the terms alternate +3 and -3 and end on +3,
    // so the result is 3.
    e.SetExpression("X" + Repeat("*1-X+X", Terms / 2));
    EXPECT_EQ(e.EvaluateFloat(), 3);
    // A chain of 100001 true comparisons joined by 'and' gives true.
    e.SetExpression("X > 1" + Repeat(" and X > 1", Terms - 1));
    EXPECT_TRUE(e.Evaluate().ResBoolean);
}

TEST_F(ExprEvaluatorTest, VariablesAreSetByPositionAndCompiledOnce)
{
    // Four variables come from SetUp. Names match without regard to case, so "p1" finds P1 at slot
    // 1 and "x" is a duplicate of X. A reserved word and a name that starts with a digit are
    // refused.
    EXPECT_EQ(e.VariableCount(), 4);
    EXPECT_EQ(e.IndexOfVariable("p1"), 1);
    EXPECT_EQ(e.IndexOfVariable("P2"), -1);
    EXPECT_THROW(e.DefineFloatVariable("x", 0), ExprError);
    EXPECT_THROW(e.DefineFloatVariable("and", 0), ExprError);
    EXPECT_THROW(e.DefineFloatVariable("2a", 0), ExprError);
    // Slots 0 to 3 exist, so slot 4 is out of range.
    EXPECT_THROW(e.SetVariable(4, 0), std::out_of_range);

    e.SetExpression("P1*exp(-X)");
    // A variable defined after compiling does not move the slots the tree points to.
    for (int i = 0; i < 100; ++i) e.DefineFloatVariable("V" + std::to_string(i), i);
    for (int x = 0; x < 3; ++x) {
        // Slot 0 is X, so the compiled "P1*exp(-X)" gives exactly 2 * ExtExp(-x) for each x.
        e.SetVariable(0, x);
        EXPECT_EQ(e.EvaluateFloat(), 2 * ExtExp(-x));
    }
    // A variable hides nothing of the built-ins that are called with parentheses.
    e.DefineFloatVariable("sin", 5);
    // The bare name reads the variable (5) and the call reaches the built-in (sin(0) = 0), so the
    // result is 5.
    e.SetExpression("sin + sin(0)");
    EXPECT_EQ(e.EvaluateFloat(), 5);
}

TEST(ExprBuiltinsTest, MathCategoryInRegistrationOrder)
{
    // The expected list keeps each name's registered case and follows registration order, not the
    // alphabet.
    const std::vector<std::string> expected = {"pi",   "abs",   "arctan", "cos",    "exp",    "frac",   "int",
                                               "ln",   "log",   "round",  "sin",    "sqr",    "sqrt",   "trunc",
                                               "ArcCos", "ArcSin", "Exp10", "BpwrP", "Power", "IntPower"};
    EXPECT_EQ(MathBuiltinNames(), expected);
}

}  // namespace
}  // namespace kx
