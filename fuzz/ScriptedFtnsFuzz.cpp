// The scripted-function definitions file KxScriptFtns.cfg, read as the editor reads it when it opens: the
// first function number 101..200 whose section exists (101 when none does) is read into a definition
// just reset, and the editor's Test evaluates what was read.
//
// Beyond "no crash": a read that fails leaves the definition as it was apart from its number; what was read,
// written to a new settings object and read back, is the same definition (the real values as the
// writer's text of them reads); and the Test raises only the evaluator's documented errors.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/IniFile.h"
#include "core/NumberText.h"
#include "fitting/ScriptedFtns.h"
#include "fuzz/FittingFilesFuzz.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kx::Extended;
using kx::fuzz::Rewritten;
using kx::fuzz::SameBits;
using kx::TKxScriptedFtnDefinition;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "ScriptedFtns: %s\n", what);
    std::abort();
}

bool SameDefinition(const TKxScriptedFtnDefinition& a, const TKxScriptedFtnDefinition& b)
{
    if (a.FtnNumber != b.FtnNumber || a.Expression != b.Expression || a.Descr != b.Descr
        || a.Categories != b.Categories || a.NTerms != b.NTerms || a.Linear != b.Linear
        || !SameBits(a.XValueDflt, b.XValueDflt) || a.PNames != b.PNames)
        return false;
    for (std::size_t i = 0; i < a.P.size(); ++i)
        if (!SameBits(a.P[i], b.P[i])) return false;
    return true;
}

// The first section 101..200 of the file, as the editor chooses it when it opens.
int32_t FirstFunction(const kx::TqvrIniFile& ini)
{
    for (int32_t n = 101; n <= 200; ++n)
        if (ini.SectionExists(std::to_string(n))) return n;
    return 101;
}

// What was read, written and read back, must come back the same.
void CheckRoundTrip(const TKxScriptedFtnDefinition& read)
{
    std::unique_ptr<kx::TqvrIniFile> ini;
    const std::string name = kx::fuzz::ScratchFolder() + "never-saved.cfg";
    kx::WriteScriptedFtnDefinition(ini, name, read, true);
    TKxScriptedFtnDefinition back;
    kx::InitScriptedFtnDefinition(back);
    kx::ReadScriptedFtnDefinition(ini, name, read.FtnNumber, back);

    if (back.FtnNumber != read.FtnNumber || back.Expression != read.Expression || back.Descr != read.Descr
        || back.Categories != read.Categories || back.NTerms != read.NTerms || back.Linear != read.Linear)
        Fail("a definition written and read back differs in a number, a text or a flag");
    if (!SameBits(back.XValueDflt, Rewritten(read.XValueDflt)))
        Fail("XValueDflt written and read back differs");
    for (int32_t i = 1; i <= read.NTerms; ++i) {
        if (back.PName(i) != read.PName(i)) Fail("a parameter name written and read back differs");
        if (!SameBits(back.PValue(i), Rewritten(read.PValue(i))))
            Fail("a parameter default written and read back differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kx::InitExtMath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::fuzz::FuzzHostUi ui;
    const kx::fuzz::FileHandleCheck files;
    const std::string file = kx::fuzz::WriteScratchFile("KxScriptFtns.cfg", data, size);

    std::unique_ptr<kx::TqvrIniFile> ini;
    kx::EnsureIniFile(ini, file);
    TKxScriptedFtnDefinition def;
    kx::InitScriptedFtnDefinition(def);
    const int32_t number = FirstFunction(*ini);
    TKxScriptedFtnDefinition before;
    kx::CopyScriptedFtnDefinition(def, before);
    before.FtnNumber = number;
    try {
        kx::ReadScriptedFtnDefinition(ini, file, number, def);
    } catch (const kx::ScriptedFtnFileError&) {
        if (!SameDefinition(def, before)) Fail("a failed read left a half-read definition");
        return 0;
    }
    if (def.NTerms < 0 || def.NTerms > kx::ScriptedFtnMaxValues) Fail("NTerms read outside 0..126");
    CheckRoundTrip(def);

    // The editor keeps its test parser for as long as it is open; the Test sets every variable and the
    // expression, so nothing of one input reaches the next.
    static std::unique_ptr<kx::TExprEvaluator> parser;
    try {
        kx::TestScriptedFtnDefinition(parser, def);
    } catch (const kx::ExprError&) {
    } catch (const kx::ExprIntOverflow&) {
    } catch (const kx::FloatError&) {
    }
    return 0;
}
