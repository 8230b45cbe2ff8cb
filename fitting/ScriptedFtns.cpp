/*
 * Keeps scripted-function definitions in a settings file, one section per function number, and
 * evaluates a definition's expression once as a test. InitScriptedFtnDefinition and
 * CopyScriptedFtnDefinition reset or copy the whole record. WriteScriptedFtnDefinition and
 * ReadScriptedFtnDefinition check the parameter count against 0..126 before they touch any other
 * field, because that count bounds the per-parameter loops and the checked 1-based accessors.
 * TestScriptedFtnDefinition builds its evaluator on the first call and reuses it afterwards, and
 * relies on the order in which the variables were defined to set them by position.
 */
#include "fitting/ScriptedFtns.h"

#include <string>

#include "core/AnalysisState.h"
#include "core/WideText.h"

namespace kx {

namespace {

// The per-parameter keys are KeyPName and KeyP followed by the 1-based index, e.g. "PName3" and
// "P3".
const char* const KeyExpression = "Expression";
const char* const KeyDescr = "Descr";
const char* const KeyCategories = "Categories";
const char* const KeyNTerms = "NTerms";
const char* const KeyLinear = "Linear";
const char* const KeyXValueDflt = "XValueDflt";
const char* const KeyPName = "PName";
const char* const KeyP = "P";

// The message names the file, the section (the function number) and the count, e.g. NTerms = 130
// is outside 0..126.
[[noreturn]] void BadNTerms(const std::string& FileName, const std::string& Section, int32_t NTerms)
{
    throw ScriptedFtnFileError("Scripted function file " + FileName + ", section [" + Section + "]: NTerms = "
                               + std::to_string(NTerms) + " is outside 0.." + std::to_string(ScriptedFtnMaxValues));
}

// 0 is accepted, and such a function writes and reads no PName or P keys.
bool NTermsInRange(int32_t n) { return n >= 0 && n <= ScriptedFtnMaxValues; }

}  // namespace

void InitScriptedFtnDefinition(TKxScriptedFtnDefinition& Def)
{
    Def.FtnNumber = 0;
    Def.Expression.clear();
    Def.Descr.clear();
    Def.Categories.clear();
    Def.NTerms = 1;
    Def.Linear = false;
    Def.XValueDflt = 1.0L;
    // Names fill all 128 slots, although the values and NTerms stop at 126.
    for (int32_t i = 1; i <= ScriptedFtnMaxNames; ++i) Def.PName(i) = "P" + std::to_string(i);
    Def.P.fill(0);
}

void CopyScriptedFtnDefinition(const TKxScriptedFtnDefinition& Src, TKxScriptedFtnDefinition& Dst)
{
    Dst.FtnNumber = Src.FtnNumber;
    Dst.Expression = Src.Expression;
    Dst.Descr = Src.Descr;
    Dst.Categories = Src.Categories;
    Dst.NTerms = Src.NTerms;
    Dst.Linear = Src.Linear;
    Dst.XValueDflt = Src.XValueDflt;
    Dst.PNames = Src.PNames;
    Dst.P = Src.P;
}

void WriteScriptedFtnDefinition(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                const TKxScriptedFtnDefinition& Def, bool EraseFirst)
{
    EnsureIniFile(Ini, FileName);
    const std::string section = std::to_string(Def.FtnNumber);
    // The count is checked before any key is written, so a bad count leaves the section untouched
    // and Def.PValue(i) in the loop below cannot go out of range.
    if (!NTermsInRange(Def.NTerms)) BadNTerms(FileName, section, Def.NTerms);
    TqvrIniFile& ini = *Ini;
    // Without erasing, keys left over from a larger earlier NTerms stay in the section (PName5
    // when NTerms is now 4).
    if (EraseFirst && ini.SectionExists(section)) ini.EraseSection(section);
    ini.WriteString(section, KeyExpression, Def.Expression);
    ini.WriteString(section, KeyDescr, Def.Descr);
    ini.WriteString(section, KeyCategories, Def.Categories);
    ini.WriteInteger(section, KeyNTerms, Def.NTerms);
    ini.WriteBool(section, KeyLinear, Def.Linear);
    IniWriteFloat(ini, section, KeyXValueDflt, Def.XValueDflt);
    for (int32_t i = 1; i <= Def.NTerms; ++i) {
        const std::string n = std::to_string(i);
        ini.WriteString(section, KeyPName + n, Def.PName(i));
        IniWriteFloat(ini, section, KeyP + n, Def.PValue(i));
    }
}

void ReadScriptedFtnDefinition(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, int32_t FtnNumber,
                               TKxScriptedFtnDefinition& Def)
{
    EnsureIniFile(Ini, FileName);
    const TqvrIniFile& ini = *Ini;
    const std::string section = std::to_string(FtnNumber);
    Def.FtnNumber = FtnNumber;
    // The count bounds the loops below over the 126 values and 128 names: one outside them is refused
    // before anything is taken over.
    const int32_t nterms = ini.ReadInteger(section, KeyNTerms, Def.NTerms);
    if (!NTermsInRange(nterms)) BadNTerms(FileName, section, nterms);

    Def.Expression = ini.ReadString(section, KeyExpression, Def.Expression);
    Def.Descr = ini.ReadString(section, KeyDescr, Def.Descr);
    Def.Categories = ini.ReadString(section, KeyCategories, Def.Categories);
    Def.NTerms = nterms;
    Def.Linear = ini.ReadBool(section, KeyLinear, Def.Linear);
    Def.XValueDflt = IniReadFloat(ini, section, KeyXValueDflt, Def.XValueDflt);
    // Names and values past the count keep whatever Def held.
    for (int32_t i = 1; i <= Def.NTerms; ++i) {
        const std::string n = std::to_string(i);
        Def.PName(i) = ini.ReadString(section, KeyPName + n, Def.PName(i));
        Def.PValue(i) = IniReadFloat(ini, section, KeyP + n, Def.PValue(i));
    }
}

std::string ScriptFtnsFileName() { return WstrToUtf8(GlobalVars.ScriptFtnsFile); }

Extended TestScriptedFtnDefinition(std::unique_ptr<TExprEvaluator>& Parser, const TKxScriptedFtnDefinition& Def)
{
    if (!Parser) {
        auto parser = std::make_unique<TExprEvaluator>();
        parser->DefineFloatVariable("X", 1.0L);
        // All 126 parameters are defined whatever NTerms is, so one evaluator serves every
        // definition, and this creation order fixes the positions used below.
        for (int32_t i = 1; i <= ScriptedFtnMaxValues; ++i) parser->DefineFloatVariable("P" + std::to_string(i), 1.0L);
        // Parser is assigned only once it is fully built, so an exception while defining leaves it
        // empty and the next call starts over.
        Parser = std::move(parser);
    }
    // By position: X is 0, Pi is i.
    Parser->SetVariable(0, Def.XValueDflt);
    // Every value is set, including those past NTerms, which carry the definition's stored
    // defaults (0 after InitScriptedFtnDefinition).
    for (int32_t i = 1; i <= ScriptedFtnMaxValues; ++i) Parser->SetVariable(i, Def.PValue(i));
    Parser->SetExpression(Def.Expression);
    return ResultAsFloat(Parser->Evaluate());
}

}  // namespace kx
