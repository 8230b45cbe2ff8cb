#pragma once

// The expression evaluator of scripted functions: a scanner, a recursive-descent parser and a typed tree
// that is compiled once per expression and evaluated many times in Extended.
//
// Grammar: decimal integer and real literals, + - * /, unary minus, parentheses, the comparisons
// = <> < > <= >= (not chained), and, or, not, if(c, a, b), float variables and the math built-ins. Names
// ignore ASCII letter case. Precedence, lowest first: or, and, not, comparisons, + -, * /, unary minus;
// binary operators associate to the left.
//
// Types: Boolean, Integer (Int64) and Float (Extended). A digit string is an integer when it fits Int64;
// a literal with '.' or an exponent is a float read by Str2Float. Integer + - * stay Int64 (overflow is an
// error, never a wrap); / is always float; mixed operands become float. Float + - * / evaluate both
// operands, left then right, and give NaN when either is not finite (and for a float division by 0); an
// infinite result of finite operands overflows. An integer / by 0 faults. A comparison with a NaN operand
// is an invalid operation. and, or, not take Booleans and evaluate every operand; if(c, a, b) evaluates
// only the chosen branch.
//
// Errors are exceptions: ExprError for texts that do not compile (syntax, unknown names, argument counts
// and types), ExprIntOverflow for Int64 overflow, and the FloatError kinds for floating-point faults.

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace kx {

// An expression that does not compile, or a result of the wrong type.
class ExprError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Int64 arithmetic whose exact result does not fit Int64.
class ExprIntOverflow : public std::runtime_error {
public:
    explicit ExprIntOverflow(const std::string& op)
        : std::runtime_error("Integer overflow in '" + op + "'")
    {
    }
};

enum class TResultType { rtBoolean, rtInteger, rtFloat };

struct TExprResult {
    TResultType ResultType = TResultType::rtFloat;
    bool ResBoolean = false;
    int64_t ResInteger = 0;
    Extended ResFloat = 0;
};

// The deepest nesting of parentheses, argument lists, unary minus signs and not that an expression may
// have; one level more throws ExprError "Expression too deeply nested". Parsing, evaluation and
// destruction recurse per level, so the limit keeps their stack need small in every build; it admits a
// polynomial of all 126 parameters written in Horner form with room to spare.
inline constexpr int MaxExprNesting = 256;

// The math built-ins in the order they are registered.
const std::vector<std::string>& MathBuiltinNames();

namespace expr_detail {
struct Node;
}

class TExprEvaluator {
public:
    TExprEvaluator();
    ~TExprEvaluator();
    TExprEvaluator(const TExprEvaluator&) = delete;
    TExprEvaluator& operator=(const TExprEvaluator&) = delete;

    // Adds a float variable at the next position (0, 1, ...) and answers that position. A name that is
    // empty, not an identifier, a reserved word or already defined throws ExprError.
    int32_t DefineFloatVariable(const std::string& Name, Extended Value);
    int32_t VariableCount() const { return static_cast<int32_t>(FVariables.size()); }
    // The position of a variable (any letter case), -1 when there is none.
    int32_t IndexOfVariable(const std::string& Name) const;
    // By position; std::out_of_range for a position that is not defined.
    void SetVariable(int32_t Index, Extended Value);
    Extended Variable(int32_t Index) const;

    // Compiles Expression; throws ExprError and then holds no expression.
    void SetExpression(const std::string& Expression);
    const std::string& Expression() const { return FExpression; }
    // The type the compiled expression gives.
    TResultType ResultType() const;

    // Evaluates the compiled expression (ExprError when none is set).
    TExprResult Evaluate() const;
    // Evaluates and answers the value as a float: an integer is converted; a Boolean throws ExprError.
    Extended EvaluateFloat() const;

private:
    struct VariableName {
        std::string Name;  // as defined
        std::string Key;   // lower case
    };
    std::vector<VariableName> FVariables;
    std::deque<Extended> FValues;  // stable addresses: compiled nodes point into it
    std::string FExpression;
    std::unique_ptr<expr_detail::Node> FRoot;
};

// The float value of an evaluation result; a Boolean result throws ExprError.
Extended ResultAsFloat(const TExprResult& Result);

}  // namespace kx
