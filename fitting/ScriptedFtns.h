#pragma once

// Scripted-function definitions: a formula Y = expression in X and P1, P2, ..., with its description,
// categories, parameter count, linearity, default X and parameter names and default values. They are kept
// in KxScriptFtns.cfg (GlobalVars.ScriptFtnsFile), one section per function number, and are edited and
// tested by the program; fits evaluate them only through a scripted-function module when one is loaded.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Extended.h"
#include "core/IniFile.h"
#include "fitting/ExprEvaluator.h"

namespace kx {

inline constexpr int32_t ScriptedFtnMaxNames = 128;   // parameter names held
inline constexpr int32_t ScriptedFtnMaxValues = 126;  // default values held, and the largest NTerms

// A default-constructed definition has every field zero or empty; InitScriptedFtnDefinition gives the
// reset values. Texts are UTF-8.
struct TKxScriptedFtnDefinition {
    int32_t FtnNumber = 0;
    std::string Expression;
    std::string Descr;
    std::string Categories;
    int32_t NTerms = 0;
    bool Linear = false;
    Extended XValueDflt = 0;
    std::array<std::string, ScriptedFtnMaxNames> PNames{};  // PNames[i - 1] is the name of parameter i
    std::array<Extended, ScriptedFtnMaxValues> P{};        // P[i - 1] is the default of parameter i

    // 1-based access, checked.
    std::string& PName(int32_t i) { return PNames.at(static_cast<std::size_t>(i - 1)); }
    const std::string& PName(int32_t i) const { return PNames.at(static_cast<std::size_t>(i - 1)); }
    Extended& PValue(int32_t i) { return P.at(static_cast<std::size_t>(i - 1)); }
    Extended PValue(int32_t i) const { return P.at(static_cast<std::size_t>(i - 1)); }
};

// A parameter count outside 0..126 in the definitions file (or in a definition to be written).
class ScriptedFtnFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// FtnNumber 0, empty texts, NTerms 1, Linear False, XValueDflt 1.0, names "P1" .. "P128", values 0.
void InitScriptedFtnDefinition(TKxScriptedFtnDefinition& Def);
// Every field, all 128 names and all 126 values.
void CopyScriptedFtnDefinition(const TKxScriptedFtnDefinition& Src, TKxScriptedFtnDefinition& Dst);

// Both make sure Ini holds the settings object of FileName first (EnsureIniFile) and never save it.
//
// Writes Def into the section of its FtnNumber, erasing the section first when EraseFirst is set: the keys
// Expression, Descr, Categories, NTerms, Linear ("1"/"0"), XValueDflt, then PName i and P i together for
// i = 1..NTerms. An NTerms outside 0..126 throws ScriptedFtnFileError and writes nothing.
void WriteScriptedFtnDefinition(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                const TKxScriptedFtnDefinition& Def, bool EraseFirst);
// Reads the section of FtnNumber into Def, each key with Def's current value as its default (a missing
// section leaves Def as it was apart from FtnNumber; a real that is not a number keeps the current value).
// An NTerms outside 0..126 throws ScriptedFtnFileError naming the file, the section and the value, and
// leaves Def as it was apart from FtnNumber.
void ReadScriptedFtnDefinition(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, int32_t FtnNumber,
                               TKxScriptedFtnDefinition& Def);

// The definitions file of the analysis record (GlobalVars.ScriptFtnsFile) as UTF-8.
std::string ScriptFtnsFileName();

// The Test of the definitions editor: on first use creates Parser with the float variables "X" and P1 ..
// P126, in that order; sets X := XValueDflt and Pi := P[i] by position; compiles Def.Expression and answers
// its value as a float (an integer result converted). A Boolean result throws ExprError; parse, type and
// floating-point errors reach the caller.
Extended TestScriptedFtnDefinition(std::unique_ptr<TExprEvaluator>& Parser, const TKxScriptedFtnDefinition& Def);

}  // namespace kx
