#include "fitting/ExprEvaluator.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/NumberText.h"

namespace kx {

namespace expr_detail {

// A compiled node. Its static Type says which of F, I, B its parent calls; an integer node also answers F
// (its value converted), so that float rules take integer operands without a conversion node.
struct Node {
    explicit Node(TResultType type) : Type(type) {}
    virtual ~Node() = default;
    virtual Extended F() const { return static_cast<Extended>(I()); }
    // Reached only when a parent calls a getter that its child's Type does not offer. The parser's
    // type checks keep that from happening, so these throw logic_error rather than a user-facing
    // ExprError.
    virtual int64_t I() const { throw std::logic_error("expression node has no integer value"); }
    virtual bool B() const { throw std::logic_error("expression node has no Boolean value"); }
    const TResultType Type;
};

}  // namespace expr_detail

namespace {

using expr_detail::Node;
using NodePtr = std::unique_ptr<Node>;
using TResultType::rtBoolean;
using TResultType::rtFloat;
using TResultType::rtInteger;

// Neither NaN nor an infinity: a test of the exponent bits, inline, that never faults.
inline bool IsFinite(Extended x) { return std::isfinite(x); }

// Names a result type in parser messages; '?' is only for a value outside the three enumerators.
const char* TypeName(TResultType t)
{
    switch (t) {
    case rtBoolean: return "Boolean";
    case rtInteger: return "Integer";
    case rtFloat: return "Float";
    }
    return "?";
}

// ASCII-only lower-casing, which makes identifier matching case-insensitive: 'SIN', 'Sin' and
// 'sin' all give the key 'sin'. Other bytes pass through unchanged.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// ---- nodes ----------------------------------------------------------------------------------------------

struct FloatConst final : Node {
    explicit FloatConst(Extended v) : Node(rtFloat), Value(v) {}
    Extended F() const override { return Value; }
    Extended Value;
};

struct IntConst final : Node {
    explicit IntConst(int64_t v) : Node(rtInteger), Value(v) {}
    int64_t I() const override { return Value; }
    int64_t Value;
};

// Holds the address of the variable's slot in the evaluator, not a copy of its value, so a value
// set through SetVariable is read at the next evaluation.
struct FloatVar final : Node {
    explicit FloatVar(const Extended* v) : Node(rtFloat), Value(v) {}
    Extended F() const override { return *Value; }
    const Extended* Value;
};

enum class ArithOp { Add, Sub, Mul, Div };

// Int64 + - *: an exact result that does not fit Int64 is an error, never a wrap.
int64_t IntArith(ArithOp op, int64_t a, int64_t b)
{
    // The last branch below treats every op other than Add and Sub as multiplication. The parser
    // types every run that contains / as Float, so I() never passes Div here, and IntegerPrefix
    // handles / itself before calling.
    int64_t r = 0;
    bool overflow;
    if (op == ArithOp::Add) overflow = __builtin_add_overflow(a, b, &r);
    else if (op == ArithOp::Sub) overflow = __builtin_sub_overflow(a, b, &r);
    else overflow = __builtin_mul_overflow(a, b, &r);
    // Example: 9223372036854775807 + 1 sets the overflow flag, so ExprIntOverflow("+") is thrown
    // instead of a wrapped negative value.
    if (overflow) throw ExprIntOverflow(op == ArithOp::Add ? "+" : op == ArithOp::Sub ? "-" : "*");
    return r;
}

// Float + - * / of operands already evaluated: NaN when either is not finite (and for a division by 0); an
// infinite result of finite operands overflowed.
Extended FloatArith(ArithOp op, Extended a, Extended b)
{
    // Tested before the operation: inf - inf or NaN * 0 give NaN without computing anything, and
    // so does a finite value divided by 0 below.
    if (!IsFinite(a) || !IsFinite(b)) return ExtNaN;
    Extended r;
    if (op == ArithOp::Add) r = a + b;
    else if (op == ArithOp::Sub) r = a - b;
    else if (op == ArithOp::Mul) r = a * b;
    else if (b == 0) return ExtNaN;
    else r = a / b;
    // Only finite operands get here, so an infinite result means the exact result lies beyond the
    // Extended range; e.g. 1e4000 * 1e4000.
    if (std::isinf(r)) RaiseOverflow();
    return r;
}

// A run of left-associative + - or * / operators, First op1 R1 op2 R2 ..., as one node that evaluates it
// left to right in a loop: a sum of a million terms neither evaluates nor destroys by recursion as deep as
// its length. Each step follows the type rules of one binary operator on the value so far: while the
// value and the operand are Int64, + - * stay Int64 and / divides the two as floats with the faults of
// the hardware division; from the first float operand or / on, the value is a float and the float rule
// applies. The left value is complete before the right operand is evaluated.
struct ArithRun final : Node {
    struct Step {
        ArithOp Op;
        NodePtr R;
    };
    ArithRun(TResultType type, NodePtr first, std::vector<Step> steps)
        : Node(type), First(std::move(first)), Steps(std::move(steps))
    {
        // Counts IntSteps: it walks from the first step while the operands are Int64 and stops
        // after the first /. Example: 6 * 2 / 4 * x gives IntSteps = 2 (the * 2 and the / 4); the
        // * x step is not counted. A float First leaves IntSteps at 0.
        if (First->Type == rtInteger)
            while (IntSteps < Steps.size() && Steps[IntSteps].R->Type == rtInteger)
                if (Steps[IntSteps++].Op == ArithOp::Div) break;
    }
    // Called only when the run's Type is Integer. The parser gives that type only when First and
    // every operand are Int64 and no step is /, so every step here is a checked Int64 + - *.
    int64_t I() const override
    {
        int64_t v = First->I();
        for (const Step& s : Steps) v = IntArith(s.Op, v, s.R->I());
        return v;
    }
    Extended F() const override
    {
        auto s = Steps.begin();
        Extended f;
        // An Int64 first operand, so the Int64 prefix is computed exactly first. Continuing the
        // example 6 * 2 / 4 * x: IntegerPrefix gives 12 / 4 = 3, and the loop starts at step 2
        // with FloatArith(Mul, 3, x).
        if (First->Type == rtInteger) {
            f = IntegerPrefix();
            s += static_cast<std::ptrdiff_t>(IntSteps);
        } else {
            // A float first operand: IntSteps is 0, and every step follows the float rule.
            f = First->F();
        }
        // An Int64 operand after the prefix is converted by its own F.
        for (; s != Steps.end(); ++s) f = FloatArith(s->Op, f, s->R->F());
        return f;
    }
    NodePtr First;
    std::vector<Step> Steps;
    // The steps at the start taken while the value is Int64: those with an Int64 operand, up to and
    // including the first /.
    std::size_t IntSteps = 0;

private:
    // First and the IntSteps steps as a float. Out of line: the usual run starts with a float and
    // evaluates without it.
    [[gnu::noinline]] Extended IntegerPrefix() const
    {
        int64_t i = First->I();
        for (std::size_t k = 0; k < IntSteps; ++k) {
            if (Steps[k].Op == ArithOp::Div) {
                const Extended a = static_cast<Extended>(i);
                // An integer / divides both values converted to Extended through CheckedDiv, not
                // FloatArith, and ends the prefix: from here on the value is a float. Example: 7 /
                // 2 gives 3.5.
                return CheckedDiv(a, static_cast<Extended>(Steps[k].R->I()));
            }
            i = IntArith(Steps[k].Op, i, Steps[k].R->I());
        }
        // The prefix had no /, so the step after it has a float operand and the Int64 value so far
        // is converted once. Example: 2 * 3 * x returns 6 here.
        return static_cast<Extended>(i);
    }
};

struct FloatNeg final : Node {
    explicit FloatNeg(NodePtr a) : Node(rtFloat), A(std::move(a)) {}
    Extended F() const override { return -A->F(); }
    NodePtr A;
};

struct IntNeg final : Node {
    explicit IntNeg(NodePtr a) : Node(rtInteger), A(std::move(a)) {}
    int64_t I() const override
    {
        const int64_t v = A->I();
        // Int64's minimum has no positive counterpart, so -(-9223372036854775807 - 1) is an
        // overflow, not a wrap back to itself.
        if (v == std::numeric_limits<int64_t>::min()) throw ExprIntOverflow("-");
        return -v;
    }
    NodePtr A;
};

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

// Used by all three operand kinds. For Booleans only = and <> reach it, because the parser refuses
// every other comparison of Booleans through RequireNumber.
template <typename T>
bool Compare(CmpOp op, T a, T b)
{
    switch (op) {
    case CmpOp::Eq: return a == b;
    case CmpOp::Ne: return a != b;
    case CmpOp::Lt: return a < b;
    case CmpOp::Gt: return a > b;
    case CmpOp::Le: return a <= b;
    case CmpOp::Ge: return a >= b;
    }
    return false;
}

struct Comparison final : Node {
    Comparison(CmpOp op, TResultType operands, NodePtr l, NodePtr r)
        : Node(rtBoolean), Op(op), Operands(operands), L(std::move(l)), R(std::move(r))
    {
    }
    bool B() const override
    {
        // Operands is fixed by the parser and says which getter both sides answer. It is Boolean
        // for = or <> of two Booleans, Integer when both sides are Int64, else Float, where an
        // Int64 side is converted by its F.
        switch (Operands) {
        case rtBoolean: {
            const bool a = L->B();
            return Compare(Op, a, R->B());
        }
        case rtInteger: {
            const int64_t a = L->I();
            return Compare(Op, a, R->I());
        }
        case rtFloat: break;
        }
        // Both sides are evaluated before the NaN test, so an error raised inside the right side
        // still surfaces when the left side is NaN.
        const Extended a = L->F();
        const Extended b = R->F();
        // The compare of the hardware faults on a NaN operand.
        if (std::isnan(a) || std::isnan(b)) RaiseInvalidOp();
        return Compare(Op, a, b);
    }
    CmpOp Op;
    TResultType Operands;
    NodePtr L, R;
};

// A run of and (And = true) or of or: every operand is evaluated, left to right, in a loop.
template <bool And>
struct BoolRun final : Node {
    explicit BoolRun(std::vector<NodePtr> operands) : Node(rtBoolean), Operands(std::move(operands)) {}
    bool B() const override
    {
        // The parser builds a run only from two or more operands, so front() exists. There is no
        // short circuit: in x > 0 and ln(x) > 1, the ln is evaluated even when x > 0 is false.
        bool v = Operands.front()->B();
        for (std::size_t k = 1; k < Operands.size(); ++k) {
            const bool b = Operands[k]->B();
            v = And ? v && b : v || b;
        }
        return v;
    }
    std::vector<NodePtr> Operands;
};

struct NotNode final : Node {
    explicit NotNode(NodePtr a) : Node(rtBoolean), A(std::move(a)) {}
    bool B() const override { return !A->B(); }
    NodePtr A;
};

struct IfNode final : Node {
    IfNode(TResultType type, NodePtr c, NodePtr a, NodePtr b)
        : Node(type), C(std::move(c)), A(std::move(a)), Bn(std::move(b))
    {
    }
    // Only the chosen branch is evaluated, unlike and/or: if(x > 0, ln(x), 0) never calls ln when
    // x <= 0. With one Integer and one Float branch the node is Float, and F converts the Integer
    // branch.
    Extended F() const override { return C->B() ? A->F() : Bn->F(); }
    int64_t I() const override { return C->B() ? A->I() : Bn->I(); }
    bool B() const override { return C->B() ? A->B() : Bn->B(); }
    NodePtr C, A, Bn;
};

// ---- built-ins --------------------------------------------------------------------------------------------

using Fn1 = Extended (*)(Extended);

// One float argument: NaN for a non-finite argument, else the routine; an infinite result of a finite
// argument overflowed.
struct Guarded1 final : Node {
    Guarded1(Fn1 fn, NodePtr a) : Node(rtFloat), Fn(fn), A(std::move(a)) {}
    Extended F() const override
    {
        // Example: abs of an infinite argument gives NaN, not infinity. Overflow is reported only
        // for an infinity produced from a finite argument.
        const Extended x = A->F();
        if (!IsFinite(x)) return ExtNaN;
        const Extended r = Fn(x);
        if (std::isinf(r)) RaiseOverflow();
        return r;
    }
    Fn1 Fn;
    NodePtr A;
};

using FnI = int64_t (*)(Extended);

// round and trunc: no guard; NaN, infinities and values beyond Int64 are invalid operations.
struct ToInt final : Node {
    ToInt(FnI fn, NodePtr a) : Node(rtInteger), Fn(fn), A(std::move(a)) {}
    // An Int64 result from a float argument; an Int64 argument arrives converted through its F.
    int64_t I() const override { return Fn(A->F()); }
    FnI Fn;
    NodePtr A;
};

// Power and BpwrP: ExtPower with the exponent narrowed to Double.
struct PowerNode final : Node {
    PowerNode(NodePtr b, NodePtr e) : Node(rtFloat), Base(std::move(b)), Exponent(std::move(e)) {}
    Extended F() const override
    {
        // Base and exponent are both evaluated before the finiteness test, so an error inside
        // either still surfaces.
        const Extended b = Base->F();
        const Extended e = Exponent->F();
        if (!IsFinite(b) || !IsFinite(e)) return ExtNaN;
        // Example: an exponent of 1e5000 is a finite Extended but beyond the Double range. It
        // narrows to infinity and reports overflow below, before ExtPower is called.
        const double d = static_cast<double>(e);
        // The narrowing of a finite exponent beyond the Double range overflows.
        if (std::isinf(d)) RaiseOverflow();
        const Extended r = ExtPower(b, d);
        if (std::isinf(r)) RaiseOverflow();
        return r;
    }
    NodePtr Base, Exponent;
};

// IntPower: the exponent is taken as a 32-bit Integer; one outside that range is an invalid operation.
struct IntPowerNode final : Node {
    IntPowerNode(NodePtr b, NodePtr n) : Node(rtFloat), Base(std::move(b)), N(std::move(n)) {}
    Extended F() const override
    {
        const Extended b = Base->F();
        // The exponent is evaluated even when the base turns out not to be finite, so an error
        // inside it is raised even then.
        const int64_t n = N->I();
        if (!IsFinite(b)) return ExtNaN;
        // Example: IntPower(2, 3000000000) reports an invalid operation, while IntPower(2, 10)
        // passes 10 on as a 32-bit Integer.
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            RaiseInvalidOp();
        const Extended r = ExprIntPower(b, static_cast<int32_t>(n));
        if (std::isinf(r)) RaiseOverflow();
        return r;
    }
    NodePtr Base, N;
};

// frac and int keep the sign: frac(-2.75) = -0.75 and int(-2.75) = -2.
Extended BuiltinFrac(Extended x) { return x - std::trunc(x); }
Extended BuiltinInt(Extended x) { return std::trunc(x); }

enum class BuiltinKind { Constant, Guarded, ToInteger, Power, IntPower };

// One built-in. Kind selects its node and argument count. In the table, Guarded is set only for
// the Guarded kind and ToInteger only for the ToInteger kind.
struct Builtin {
    const char* Name;
    BuiltinKind Kind;
    Fn1 Guarded = nullptr;
    FnI ToInteger = nullptr;
};

// The math category, in registration order.
const Builtin Builtins[] = {
    {"pi", BuiltinKind::Constant},
    {"abs", BuiltinKind::Guarded, ExtAbs},
    {"arctan", BuiltinKind::Guarded, ExtArcTan},
    {"cos", BuiltinKind::Guarded, ExtCos},
    {"exp", BuiltinKind::Guarded, ExtExp},
    {"frac", BuiltinKind::Guarded, BuiltinFrac},
    {"int", BuiltinKind::Guarded, BuiltinInt},
    {"ln", BuiltinKind::Guarded, ExtLn},
    {"log", BuiltinKind::Guarded, Log10OfAbs},
    {"round", BuiltinKind::ToInteger, nullptr, ExtRound},
    {"sin", BuiltinKind::Guarded, ExtSin},
    {"sqr", BuiltinKind::Guarded, ExtSqr},
    {"sqrt", BuiltinKind::Guarded, ExtSqrt},
    {"trunc", BuiltinKind::ToInteger, nullptr, ExtTrunc},
    {"ArcCos", BuiltinKind::Guarded, ExtArcCos},
    {"ArcSin", BuiltinKind::Guarded, ExtArcSin},
    {"Exp10", BuiltinKind::Guarded, ExtExp10},
    {"BpwrP", BuiltinKind::Power},
    {"Power", BuiltinKind::Power},
    {"IntPower", BuiltinKind::IntPower},
};

// A case-insensitive linear search: key is already lower-case, and each registered name is lowered
// for the compare, so arccos and ARCCOS both find ArcCos.
const Builtin* FindBuiltin(const std::string& key)
{
    for (const Builtin& b : Builtins)
        if (Lower(b.Name) == key) return &b;
    return nullptr;
}

// The number of arguments a call must give: 0 for pi, 1 for the Guarded and ToInteger kinds, 2 for
// Power, BpwrP and IntPower.
int ArgumentCount(const Builtin& b)
{
    switch (b.Kind) {
    case BuiltinKind::Constant: return 0;
    case BuiltinKind::Guarded:
    case BuiltinKind::ToInteger: return 1;
    case BuiltinKind::Power:
    case BuiltinKind::IntPower: return 2;
    }
    return 0;
}

// Words of the grammar, and words of other expression languages that are refused with their own message.
bool IsReservedWord(const std::string& key)
{
    // Keys are lower-case, so And, AND and and are all reserved. DefineFloatVariable refuses them
    // as names, and ParseName refuses them where an operand is expected.
    return key == "and" || key == "or" || key == "not" || key == "if" || key == "mod" || key == "div"
           || key == "xor" || key == "shl" || key == "shr" || key == "true" || key == "false";
}

// Identifiers are ASCII letters, digits and underscores and cannot start with a digit; these rules
// serve both the scanner and DefineFloatVariable.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- scanner ----------------------------------------------------------------------------------------------

enum class Tok { End, Number, Name, LParen, RParen, Comma, Plus, Minus, Star, Slash, Eq, Ne, Lt, Gt, Le, Ge };

// One scanned token. Text is the exact source spelling, kept for messages and for the digits of a
// number.
struct Token {
    Tok Kind = Tok::End;
    std::string Text;
    std::size_t Pos = 0;  // 1-based position in the expression
};

// ---- parser -------------------------------------------------------------------------------------------------

// Answers the value slot of a variable by its lower-case name, nullptr when there is none.
using VariableLookup = std::function<const Extended*(const std::string& key)>;

// A one-pass recursive-descent parser. It keeps one token of lookahead in FTok, and the
// constructor reads the first token. Precedence from loosest to tightest: or, and, not,
// comparison, + -, * /, unary minus, primary.
class ExprParser {
public:
    ExprParser(VariableLookup lookup, const std::string& text) : FLookup(std::move(lookup)), FText(text) { Next(); }

    NodePtr Parse()
    {
        // The text holds only whitespace, so the constructor's first Next found the end at once.
        if (FTok.Kind == Tok::End) throw ExprError("The expression is empty");
        NodePtr n = ParseOr();
        // ParseOr stops at the first token that no rule takes. A stray ) or , gets its own
        // message; e.g. 1 + 2) fails at the ')'.
        if (FTok.Kind == Tok::RParen) Fail("Unexpected ')'");
        if (FTok.Kind == Tok::Comma) Fail("Unexpected ','");
        if (FTok.Kind != Tok::End) Fail("Expected an operator or the end of the expression, found " + Found());
        return n;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { Fail(message, FTok.Pos); }
    [[noreturn]] void Fail(const std::string& message, std::size_t pos) const
    {
        // Every parse error names the 1-based position and the full text, e.g. Unknown identifier
        // "y" at position 5 of "2 * y".
        throw ExprError(message + " at position " + std::to_string(pos) + " of \"" + FText + "\"");
    }

    std::string Found() const
    {
        if (FTok.Kind == Tok::End) return "the end of the expression";
        return "\"" + FTok.Text + "\"";
    }

    // ---- scanning ----

    void Next()
    {
        // Skips blanks, tabs and line ends. Pos is set before the end test, so the end token's
        // position is just past the text (size + 1).
        std::size_t i = FPos;
        while (i < FText.size() && (FText[i] == ' ' || FText[i] == '\t' || FText[i] == '\r' || FText[i] == '\n'))
            ++i;
        FTok = Token{};
        FTok.Pos = i + 1;
        if (i >= FText.size()) {
            FPos = i;
            return;
        }
        const char c = FText[i];
        auto single = [&](Tok kind, std::size_t len) {
            FTok.Kind = kind;
            FTok.Text = FText.substr(i, len);
            FPos = i + len;
        };
        // A number is digits, an optional fraction and an optional exponent. It must start with a
        // digit, so .5 is refused further down.
        if (IsDigit(c)) {
            std::size_t j = i;
            while (j < FText.size() && IsDigit(FText[j])) ++j;
            if (j < FText.size() && FText[j] == '.') {
                ++j;
                while (j < FText.size() && IsDigit(FText[j])) ++j;
            }
            if (j < FText.size() && (FText[j] == 'e' || FText[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < FText.size() && (FText[k] == '+' || FText[k] == '-')) ++k;
                // Example: 1.5e+ and 2e fail here, and the message quotes the text up to the
                // missing digits.
                if (k >= FText.size() || !IsDigit(FText[k]))
                    Fail("The number \"" + FText.substr(i, k - i) + "\" has no exponent digits", i + 1);
                while (k < FText.size() && IsDigit(FText[k])) ++k;
                j = k;
            }
            // A letter, digit, underscore or dot right after the number makes it invalid: 12abc
            // reports "12a", and 1.2.3 reports "1.2.".
            if (j < FText.size() && (IsIdentChar(FText[j]) || FText[j] == '.'))
                Fail("Invalid number \"" + FText.substr(i, j - i + 1) + "\"", i + 1);
            single(Tok::Number, j - i);
            return;
        }
        if (IsIdentStart(c)) {
            std::size_t j = i;
            while (j < FText.size() && IsIdentChar(FText[j])) ++j;
            single(Tok::Name, j - i);
            return;
        }
        // Single-character operators. < and > try a two-character form first, so <> and <= are one
        // token each, and a lone = is equality.
        switch (c) {
        case '(': return single(Tok::LParen, 1);
        case ')': return single(Tok::RParen, 1);
        case ',': return single(Tok::Comma, 1);
        case '+': return single(Tok::Plus, 1);
        case '-': return single(Tok::Minus, 1);
        case '*': return single(Tok::Star, 1);
        case '/': return single(Tok::Slash, 1);
        case '=': return single(Tok::Eq, 1);
        case '<':
            if (i + 1 < FText.size() && FText[i + 1] == '>') return single(Tok::Ne, 2);
            if (i + 1 < FText.size() && FText[i + 1] == '=') return single(Tok::Le, 2);
            return single(Tok::Lt, 1);
        case '>':
            if (i + 1 < FText.size() && FText[i + 1] == '=') return single(Tok::Ge, 2);
            return single(Tok::Gt, 1);
        // Characters that have a meaning in other expression languages get their own messages.
        // Fail never returns, so no case falls through.
        case '^': Fail("'^' is not an operator here: use Power(base, exponent) or IntPower(base, n)", i + 1);
        case '$': Fail("Hexadecimal numbers are not allowed", i + 1);
        case '\'':
        case '"': Fail("Strings are not allowed", i + 1);
        case '.': Fail("A number must begin with a digit", i + 1);
        default: break;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        // Control and non-ASCII bytes are not quoted in the message.
        if (u < 0x20 || u >= 0x7F) Fail("Invalid character", i + 1);
        Fail(std::string("Invalid character '") + c + "'", i + 1);
    }

    // Words such as and, or, not, mod and div are Name tokens, recognised here case-insensitively
    // rather than as token kinds of their own.
    bool AtWord(const char* word) const { return FTok.Kind == Tok::Name && Lower(FTok.Text) == word; }

    void Expect(Tok kind, const char* what)
    {
        if (FTok.Kind != kind) {
            // A parenthesis still open at the end of the text: sin(x reports Missing ')'.
            if (kind == Tok::RParen && FTok.Kind == Tok::End) Fail("Missing ')'");
            Fail(std::string("Expected ") + what + ", found " + Found());
        }
        Next();
    }

    // ---- typing helpers ----

    static bool IsNumber(TResultType t) { return t == rtInteger || t == rtFloat; }

    // The position passed is the operator's, so 1 + (2 > 1) fails at the '+' (position 3).
    void RequireNumber(TResultType t, const std::string& op, std::size_t pos) const
    {
        if (!IsNumber(t)) Fail("The operator '" + op + "' needs numbers, not a " + TypeName(t) + " value", pos);
    }

    void RequireBoolean(const Node& n, const std::string& op, std::size_t pos) const
    {
        if (n.Type != rtBoolean) Fail("'" + op + "' needs a Boolean operand, not a " + std::string(TypeName(n.Type)) + " value", pos);
    }

    // ---- nesting ----

    // One level for each parenthesis, argument list, unary minus and not that encloses the text being
    // parsed; the error names the position of the operator or '(' that opens one level too many.
    // Parsing, evaluating and destroying recurse once per level (a run of binary operators does not), so
    // the limit bounds the stack they need.
    class NestingLevel {
    public:
        // At most MaxExprNesting levels may be open. Each caller constructs the level before
        // calling Next, so a level too many fails at the 'not', '-' or '(' that opens it.
        explicit NestingLevel(ExprParser& parser) : FParser(parser)
        {
            if (FParser.FDepth >= MaxExprNesting) FParser.Fail("Expression too deeply nested");
            ++FParser.FDepth;
        }
        // Runs also when a parse error leaves by exception, so FDepth always matches the levels
        // still open.
        ~NestingLevel() { --FParser.FDepth; }
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        ExprParser& FParser;
    };

    // ---- grammar ----

    // A run of 'or' (And = false) or 'and' over the operands that Operand parses.
    template <bool And>
    NodePtr ParseBoolRun(NodePtr (ExprParser::*Operand)())
    {
        const char* const word = And ? "and" : "or";
        NodePtr first = (this->*Operand)();
        // A single operand is returned as it is, so a BoolRun always has two or more operands.
        if (!AtWord(word)) return first;
        std::vector<NodePtr> operands;
        operands.push_back(std::move(first));
        while (AtWord(word)) {
            const std::size_t pos = FTok.Pos;
            Next();
            NodePtr r = (this->*Operand)();
            // Both type checks come after the right operand is parsed and name the position of the
            // and/or word; e.g. 1 or x > 0 fails at the 'or' (position 3).
            RequireBoolean(*operands.front(), word, pos);
            RequireBoolean(*r, word, pos);
            operands.push_back(std::move(r));
        }
        return std::make_unique<BoolRun<And>>(std::move(operands));
    }

    // or binds more loosely than and, and and more loosely than not: a or b and c groups as a or
    // (b and c).
    NodePtr ParseOr() { return ParseBoolRun<false>(&ExprParser::ParseAnd); }
    NodePtr ParseAnd() { return ParseBoolRun<true>(&ExprParser::ParseNot); }

    NodePtr ParseNot()
    {
        if (AtWord("not")) {
            const std::size_t pos = FTok.Pos;
            const NestingLevel level(*this);
            Next();
            // not applies to another not or to a comparison, so not x = 1 reads as not (x = 1).
            NodePtr a = ParseNot();
            RequireBoolean(*a, "not", pos);
            return std::make_unique<NotNode>(std::move(a));
        }
        return ParseComparison();
    }

    static bool IsComparison(Tok t)
    {
        return t == Tok::Eq || t == Tok::Ne || t == Tok::Lt || t == Tok::Gt || t == Tok::Le || t == Tok::Ge;
    }

    NodePtr ParseComparison()
    {
        // Both sides are additive runs, so arithmetic binds tighter than comparison: x + 1 > 2 * y
        // compares x + 1 with 2 * y.
        NodePtr l = ParseArithRun(true);
        if (!IsComparison(FTok.Kind)) return l;
        const Token opTok = FTok;
        Next();
        NodePtr r = ParseArithRun(true);
        // Example: 0 < x < 1 is refused at the second '<'.
        if (IsComparison(FTok.Kind)) Fail("Comparisons cannot be chained: use 'and'");
        CmpOp op = CmpOp::Eq;
        switch (opTok.Kind) {
        case Tok::Eq: op = CmpOp::Eq; break;
        case Tok::Ne: op = CmpOp::Ne; break;
        case Tok::Lt: op = CmpOp::Lt; break;
        case Tok::Gt: op = CmpOp::Gt; break;
        case Tok::Le: op = CmpOp::Le; break;
        default: op = CmpOp::Ge; break;
        }
        TResultType operands;
        // Booleans compare only with = and <>: (x > 0) = (y > 0) is allowed, while (x > 0) < (y >
        // 0) is refused through RequireNumber.
        if (l->Type == rtBoolean && r->Type == rtBoolean && (op == CmpOp::Eq || op == CmpOp::Ne)) {
            operands = rtBoolean;
        } else {
            RequireNumber(l->Type, opTok.Text, opTok.Pos);
            RequireNumber(r->Type, opTok.Text, opTok.Pos);
            // Mixed operands compare as floats: 1 = 1.0 converts the 1 and is true.
            operands = (l->Type == rtInteger && r->Type == rtInteger) ? rtInteger : rtFloat;
        }
        return std::make_unique<Comparison>(op, operands, std::move(l), std::move(r));
    }

    // The operator of an additive (+ -) or multiplicative (* /) run at the current token, if any.
    std::optional<ArithOp> ArithOperator(bool Additive) const
    {
        if (Additive) {
            if (FTok.Kind == Tok::Plus) return ArithOp::Add;
            if (FTok.Kind == Tok::Minus) return ArithOp::Sub;
        } else {
            // Tested before * and / so that x mod 2 gets this hint instead of the trailing-token
            // error from Parse.
            if (AtWord("mod") || AtWord("div"))
                Fail("'" + FTok.Text + "' is not an operator here: use '/' with int() or frac()");
            if (FTok.Kind == Tok::Star) return ArithOp::Mul;
            if (FTok.Kind == Tok::Slash) return ArithOp::Div;
        }
        return std::nullopt;
    }

    // A left-associative run of + - (Additive) over terms or of * / over unary operands.
    NodePtr ParseArithRun(bool Additive)
    {
        // An additive run's operands are multiplicative runs, and a multiplicative run's operands
        // are unary operands.
        const auto operand = [&] { return Additive ? ParseArithRun(false) : ParseUnary(); };
        NodePtr first = operand();
        TResultType type = first->Type;
        std::vector<ArithRun::Step> steps;
        while (const std::optional<ArithOp> op = ArithOperator(Additive)) {
            const Token opTok = FTok;
            Next();
            NodePtr r = operand();
            // type is the type of the value so far: once a float operand or a / appears, every
            // later step is float. Example: 1 + 2 stays Integer, while 1 + 2.0 and 4 / 2 become
            // Float.
            RequireNumber(type, opTok.Text, opTok.Pos);
            RequireNumber(r->Type, opTok.Text, opTok.Pos);
            type = type == rtInteger && r->Type == rtInteger && *op != ArithOp::Div ? rtInteger : rtFloat;
            steps.push_back({*op, std::move(r)});
        }
        // A lone operand is returned itself, so no run node with zero steps is built.
        if (steps.empty()) return first;
        return std::make_unique<ArithRun>(type, std::move(first), std::move(steps));
    }

    NodePtr ParseUnary()
    {
        // Unary minus takes a unary operand, so -x * y reads as (-x) * y. Repeated minus signs (-
        // - 2) are allowed, and each opens a nesting level.
        if (FTok.Kind == Tok::Minus) {
            const std::size_t pos = FTok.Pos;
            const NestingLevel level(*this);
            Next();
            NodePtr a = ParseUnary();
            RequireNumber(a->Type, "-", pos);
            // The result keeps the operand's type: -3 stays Integer, -3.0 is Float.
            if (a->Type == rtInteger) return std::make_unique<IntNeg>(std::move(a));
            return std::make_unique<FloatNeg>(std::move(a));
        }
        return ParsePrimary();
    }

    NodePtr ParseNumber()
    {
        const std::string& t = FTok.Text;
        // The scanner admits only digits, one optional fraction and one optional exponent, so a
        // token without '.', 'e' or 'E' is all digits.
        const bool isReal = t.find_first_of(".eE") != std::string::npos;
        if (!isReal) {
            int64_t v = 0;
            bool fits = true;
            for (char c : t) {
                // Decimal accumulation with overflow checks: 9223372036854775807 is an Integer,
                // while 9223372036854775808 does not fit and falls through to the float conversion
                // below.
                if (__builtin_mul_overflow(v, int64_t{10}, &v) || __builtin_add_overflow(v, int64_t{c - '0'}, &v)) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                Next();
                return std::make_unique<IntConst>(v);
            }
        }
        Extended value;
        try {
            // A fraction, an exponent or an over-long integer goes through Str2Float. A
            // ConversionError becomes a parse error at the number's position.
            value = Str2Float(t);
        } catch (const ConversionError&) {
            Fail("The number \"" + t + "\" is out of range");
        }
        Next();
        return std::make_unique<FloatConst>(value);
    }

    std::vector<std::pair<NodePtr, std::size_t>> ParseArguments()
    {
        std::vector<std::pair<NodePtr, std::size_t>> args;
        // The level opens while the '(' is the current token, so a call nested too deeply fails at
        // its parenthesis.
        const NestingLevel level(*this);
        Expect(Tok::LParen, "'('");
        // An empty list () comes back empty, and the caller then reports the count mismatch; e.g.
        // sin() expects 1 argument, found 0.
        if (FTok.Kind == Tok::RParen) {
            Next();
            return args;
        }
        for (;;) {
            // Each argument keeps the position of its first token, which the argument type
            // messages name.
            const std::size_t pos = FTok.Pos;
            args.emplace_back(ParseOr(), pos);
            if (FTok.Kind == Tok::Comma) {
                Next();
                continue;
            }
            Expect(Tok::RParen, "',' or ')'");
            return args;
        }
    }

    NodePtr ParseIf(std::size_t pos)
    {
        auto args = ParseArguments();
        // if takes exactly three arguments. Here they are only typed; the condition is evaluated
        // per call by IfNode.
        if (args.size() != 3)
            Fail("if expects 3 arguments (condition, value if true, value if false), found " + std::to_string(args.size()), pos);
        if (args[0].first->Type != rtBoolean) Fail("The condition of if must be Boolean", args[0].second);
        const TResultType a = args[1].first->Type;
        const TResultType b = args[2].first->Type;
        TResultType type;
        // Two Boolean values give a Boolean if, and one Boolean with one number is refused.
        // Integer with Integer stays Integer, and any Float makes it Float; e.g. if(x > 0, 1, 0.5)
        // is Float.
        if (a == rtBoolean || b == rtBoolean) {
            if (a != b) Fail("The two values of if must both be numbers or both be Boolean", pos);
            type = rtBoolean;
        } else {
            type = (a == rtInteger && b == rtInteger) ? rtInteger : rtFloat;
        }
        return std::make_unique<IfNode>(type, std::move(args[0].first), std::move(args[1].first),
                                        std::move(args[2].first));
    }

    NodePtr ParseName()
    {
        const Token nameTok = FTok;
        const std::string key = Lower(nameTok.Text);
        Next();
        const bool call = FTok.Kind == Tok::LParen;
        // if is a reserved word that starts a call, so it is handled before the reserved-word
        // check.
        if (key == "if") {
            if (!call) Fail("Expected '(' after if", FTok.Pos);
            return ParseIf(nameTok.Pos);
        }
        if (key == "mod" || key == "div")
            Fail("'" + nameTok.Text + "' is not an operator here: use '/' with int() or frac()", nameTok.Pos);
        if (IsReservedWord(key)) Fail("Unexpected \"" + nameTok.Text + "\"", nameTok.Pos);

        // Without parentheses a defined variable wins over a built-in of the same name: a variable
        // pi hides the constant, and a variable named sin is read by sin alone, while sin(x) still
        // calls the function.
        if (!call)
            if (const Extended* slot = FLookup(key)) return std::make_unique<FloatVar>(slot);
        const Builtin* b = FindBuiltin(key);
        if (b == nullptr) {
            if (call) Fail("Unknown function \"" + nameTok.Text + "\"", nameTok.Pos);
            Fail("Unknown identifier \"" + nameTok.Text + "\"", nameTok.Pos);
        }
        const int count = ArgumentCount(*b);
        // pi takes no arguments, and its value is the Extended constant pi.
        if (b->Kind == BuiltinKind::Constant) {
            if (call) Fail(std::string(b->Name) + " is a constant: write it without parentheses", nameTok.Pos);
            return std::make_unique<FloatConst>(std::numbers::pi_v<Extended>);
        }
        if (!call) Fail("The function " + std::string(b->Name) + " needs its arguments in parentheses", nameTok.Pos);
        auto args = ParseArguments();
        if (static_cast<int>(args.size()) != count)
            Fail("The function " + std::string(b->Name) + " expects " + std::to_string(count)
                     + (count == 1 ? " argument" : " arguments") + ", found " + std::to_string(args.size()),
                 nameTok.Pos);
        // F parameters take integers and floats; the I parameter of IntPower needs an integer.
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Node& a = *args[i].first;
            // Only the second argument of IntPower needs an Integer: IntPower(2, 3.0) is refused,
            // while IntPower(2.5, 3) is allowed.
            const bool intParam = b->Kind == BuiltinKind::IntPower && i == 1;
            if (intParam && a.Type != rtInteger)
                Fail("Argument " + std::to_string(i + 1) + " of " + b->Name + " must be an integer, not a "
                         + TypeName(a.Type) + " value",
                     args[i].second);
            if (!intParam && !IsNumber(a.Type))
                Fail("Argument " + std::to_string(i + 1) + " of " + b->Name + " must be a number, not a "
                         + TypeName(a.Type) + " value",
                     args[i].second);
        }
        switch (b->Kind) {
        case BuiltinKind::Guarded: return std::make_unique<Guarded1>(b->Guarded, std::move(args[0].first));
        case BuiltinKind::ToInteger: return std::make_unique<ToInt>(b->ToInteger, std::move(args[0].first));
        case BuiltinKind::Power: return std::make_unique<PowerNode>(std::move(args[0].first), std::move(args[1].first));
        case BuiltinKind::IntPower:
            return std::make_unique<IntPowerNode>(std::move(args[0].first), std::move(args[1].first));
        case BuiltinKind::Constant: break;
        }
        Fail("Unknown function \"" + nameTok.Text + "\"", nameTok.Pos);
    }

    NodePtr ParsePrimary()
    {
        switch (FTok.Kind) {
        case Tok::Number: return ParseNumber();
        case Tok::Name: return ParseName();
        case Tok::LParen: {
            // Parentheses build no node of their own, so (x) gives x's node, but they do open a
            // nesting level.
            const NestingLevel level(*this);
            Next();
            NodePtr n = ParseOr();
            Expect(Tok::RParen, "')'");
            return n;
        }
        // Example: 2 * ends here with Unexpected end of the expression.
        case Tok::End: Fail("Unexpected end of the expression");
        default: Fail("Expected a number, a name or '(', found " + Found());
        }
    }

    VariableLookup FLookup;
    // A reference to the caller's text, not a copy. SetExpression passes the evaluator's own
    // FExpression, which outlives the parser.
    const std::string& FText;
    // Index of the first character after the current token, where the next scan starts.
    std::size_t FPos = 0;
    Token FTok;
    int FDepth = 0;  // nesting levels open at the current token
};

}  // namespace

// ---- evaluator ----------------------------------------------------------------------------------------------

const std::vector<std::string>& MathBuiltinNames()
{
    // Built once, in table order and with the registered spelling (ArcCos, Exp10), not
    // lower-cased.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Builtin& b : Builtins) v.emplace_back(b.Name);
        return v;
    }();
    return names;
}

TExprEvaluator::TExprEvaluator() = default;
TExprEvaluator::~TExprEvaluator() = default;

// Names follow the scanner's identifier rules, so every defined variable can be written in an
// expression.
int32_t TExprEvaluator::DefineFloatVariable(const std::string& Name, Extended Value)
{
    if (Name.empty() || !IsIdentStart(Name[0]))
        throw ExprError("\"" + Name + "\" is not a valid variable name");
    for (char c : Name)
        if (!IsIdentChar(c)) throw ExprError("\"" + Name + "\" is not a valid variable name");
    const std::string key = Lower(Name);
    if (IsReservedWord(key)) throw ExprError("\"" + Name + "\" is a reserved word");
    // Duplicates are found case-insensitively: after x is defined, X is refused. A built-in's name
    // is accepted, and the variable then hides the built-in wherever the name is used without
    // parentheses.
    if (IndexOfVariable(key) >= 0) throw ExprError("The variable \"" + Name + "\" is already defined");
    FVariables.push_back({Name, key});
    FValues.push_back(Value);
    // The index is the variable's position for SetVariable and Variable; it equals the number of
    // variables defined before this one.
    return static_cast<int32_t>(FVariables.size()) - 1;
}

int32_t TExprEvaluator::IndexOfVariable(const std::string& Name) const
{
    // Looks up by lower-case key, in time linear in the number of variables.
    const std::string key = Lower(Name);
    for (std::size_t i = 0; i < FVariables.size(); ++i)
        if (FVariables[i].Key == key) return static_cast<int32_t>(i);
    return -1;
}

void TExprEvaluator::SetVariable(int32_t Index, Extended Value)
{
    if (Index < 0 || Index >= VariableCount()) throw std::out_of_range("expression variable position out of range");
    FValues[static_cast<std::size_t>(Index)] = Value;
}

Extended TExprEvaluator::Variable(int32_t Index) const
{
    if (Index < 0 || Index >= VariableCount()) throw std::out_of_range("expression variable position out of range");
    return FValues[static_cast<std::size_t>(Index)];
}

void TExprEvaluator::SetExpression(const std::string& Expression)
{
    // The old tree is dropped first, so after a parse error no expression is set, and Evaluate
    // throws until a parse succeeds.
    FRoot.reset();
    FExpression = Expression;
    FRoot = ExprParser(
                [this](const std::string& key) -> const Extended* {
                    const int32_t v = IndexOfVariable(key);
                    return v >= 0 ? &FValues[static_cast<std::size_t>(v)] : nullptr;
                },
                FExpression)
                .Parse();
}

TResultType TExprEvaluator::ResultType() const
{
    if (!FRoot) throw ExprError("No expression is set");
    return FRoot->Type;
}

TExprResult TExprEvaluator::Evaluate() const
{
    if (!FRoot) throw ExprError("No expression is set");
    TExprResult r;
    r.ResultType = FRoot->Type;
    // The root's static type picks the getter, and only the field of that type is assigned here.
    switch (FRoot->Type) {
    case rtBoolean: r.ResBoolean = FRoot->B(); break;
    case rtInteger: r.ResInteger = FRoot->I(); break;
    case rtFloat: r.ResFloat = FRoot->F(); break;
    }
    return r;
}

Extended TExprEvaluator::EvaluateFloat() const
{
    if (!FRoot) throw ExprError("No expression is set");
    // An Integer root answers F with its value converted, so EvaluateFloat serves Integer and
    // Float expressions alike.
    if (FRoot->Type == rtBoolean) throw ExprError("The expression gives a Boolean value, not a number");
    return FRoot->F();
}

Extended ResultAsFloat(const TExprResult& Result)
{
    // An Integer result is converted to Extended (7 gives 7.0). A Boolean result is refused with
    // the same message as EvaluateFloat.
    switch (Result.ResultType) {
    case rtInteger: return static_cast<Extended>(Result.ResInteger);
    case rtFloat: return Result.ResFloat;
    case rtBoolean: break;
    }
    throw ExprError("The expression gives a Boolean value, not a number");
}

}  // namespace kx
