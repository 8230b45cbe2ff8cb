/*
 * Keeps named analysis set-ups in a settings file, one section per name, and maps a set-up record
 * to a section's keys and back. TNamedSetups holds the file name and a sorted name list. Load,
 * Save, Delete and Recall each open the file anew; Save and Delete write it at once and then
 * reread the names whatever happened. Recall reads into a copy and only then asks the function
 * library about linearity and text. WithFile catches and shows file errors, and other exceptions
 * pass through.
 */
#include "windows/logic/NamedSetups.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/AnalysisState.h"
#include "core/AppPaths.h"
#include "core/FileError.h"
#include "core/HostUi.h"
#include "core/IniFile.h"
#include "core/NativeDataFile.h"
#include "core/Preferences.h"
#include "windows/logic/FunctionTabRules.h"

namespace kx {

namespace {

// Equal only when the lengths match and each byte pair matches after tolower, which is how section
// names are compared here.
bool SameText(const std::string& A, const std::string& B)
{
    return std::ranges::equal(A, B, [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// Case-blind order for the name list: "alpha" sorts before "Beta".
bool LessText(const std::string& A, const std::string& B)
{
    return std::ranges::lexicographical_compare(
        A, B, [](unsigned char a, unsigned char b) { return std::tolower(a) < std::tolower(b); });
}

// Only the first "%s" is replaced; a format without one comes back unchanged.
std::string Replace(std::string Format, const std::string& Value)
{
    const size_t at = Format.find("%s");
    if (at != std::string::npos) Format.replace(at, 2, Value);
    return Format;
}

// Builds indexed keys numbered from 1: ("PName", 3) gives "PName3".
std::string Indexed(const char* Key, int32_t I)
{
    return Key + std::to_string(I);
}

// Runs Step on the file; a file error is shown and answers False.
template <class F>
bool WithFile(F&& Step)
{
    try {
        // Only FileError is caught; any other exception from Step leaves this function.
        Step();
        return true;
    } catch (const FileError& e) {
        qvrErrorMsg(e.what());
        return false;
    }
}

}  // namespace

std::string NamedSetupsFileName()
{
    return JoinPath(WritableFilesFolder(), NamedSetupsFile);
}

bool CheckSetupName(std::string& Name)
{
    // Blanks and tabs are cut at both ends; a name of blanks only becomes empty, which Save turns
    // into the default name.
    const size_t first = Name.find_first_not_of(" \t");
    const size_t last = Name.find_last_not_of(" \t");
    std::string trimmed = first == std::string::npos ? std::string() : Name.substr(first, last - first + 1);
    // A section name with brackets or a line break could not be read back from the file, so it is
    // refused and Name is left as it was.
    if (trimmed.find_first_of("[]\r\n") != std::string::npos) {
        qvrErrorMsg(rscerrsetupname);
        return false;
    }
    Name = std::move(trimmed);
    return true;
}

void WriteSetupSection(TqvrIniFile& Ini, const std::string& Section, const TTransferDataRec& Rec)
{
    const kxl_global_vars& g = GlobalVars;
    const auto text = [&](const char* Key, const std::string& Value) { Ini.WriteString(Section, Key, OneLineText(Value)); };
    const auto textIfAny = [&](const char* Key, const std::string& Value) {
        if (!Value.empty()) text(Key, Value);
    };
    const auto integer = [&](const std::string& Key, int32_t Value) { Ini.WriteInteger(Section, Key, Value); };
    const auto boolean = [&](const char* Key, bool Value) { Ini.WriteBool(Section, Key, Value); };
    const auto real = [&](const std::string& Key, Extended Value) { IniWriteFloat(Ini, Section, Key, Value); };

    text("Category", Rec.Category);
    integer("FtnNum", Rec.FtnNum);
    integer("MF_NIV", Rec.MF_NIV);
    integer("NIV", Rec.NIV);
    integer("FirstPt", Rec.FirstPt);
    integer("LastPt", Rec.LastPt);
    integer("MaxIters", Rec.MaxIters);
    // MaxCircIters and the MF_ counts are taken from the program state, not from Rec.
    integer("MaxCircIters", g.MaxCircIters);
    boolean("ForceInitialEstimates", Rec.ForceInitialEstimates);
    boolean("ConstrainParameters", Rec.ConstrainParameters);
    boolean("AnalyticalPartials", Rec.AnalyticalPartials);
    integer("Wmode", Rec.Wmode);
    real("QLimit", Rec.QLimit);
    integer("Analysis Method", Rec.AnalysisMethod);
    integer("Analysis Type", Rec.AnalysisType);
    integer("MF_NKonsts", g.MF_NKonsts);
    integer("NKonsts", Rec.NKonsts);
    // Each count is clamped to 0..KXL_NVALS before it indexes the arrays, so a count out of range
    // never reaches past them.
    for (int32_t i = 1; i <= std::clamp<int32_t>(Rec.NKonsts, 0, KXL_NVALS); ++i) {
        text(Indexed("KName", i).c_str(), Rec.KNames[static_cast<size_t>(i - 1)]);
        real(Indexed("K", i), Rec.K[static_cast<size_t>(i - 1)]);
    }
    integer("MF_NTerms", g.MF_NTerms);
    integer("NTerms", Rec.NTerms);
    for (int32_t i = 1; i <= std::clamp<int32_t>(Rec.NTerms, 0, KXL_NVALS); ++i) {
        const auto at = static_cast<size_t>(i - 1);
        text(Indexed("PName", i).c_str(), Rec.PNames[at]);
        real(Indexed("P", i), Rec.P[at]);
        // Limits are written only for constrained parameters, and ReadSetupSection follows the
        // same rule, so an unconstrained set-up keeps the record's limits on recall.
        if (!Rec.ConstrainParameters) continue;
        real(Indexed("PLL", i), Rec.PLL[at]);
        real(Indexed("PUL", i), Rec.PUL[at]);
    }
    integer("MF_NFVS", g.MF_NFVS);
    integer("NFVS", Rec.NFVS);
    // Only non-zero FVS entries are written; ReadSetupSection reads a missing one as 0, so the
    // array comes back the same.
    for (int32_t i = 1; i <= KXL_NVALS; ++i)
        if (const int32_t v = Rec.FVS[static_cast<size_t>(i - 1)]; v != 0) integer(Indexed("FVS", i), v);
    // Empty texts are left out of the section; reading defaults them to empty.
    textIfAny("MonteCarloDir", Rec.MCDataPath);
    textIfAny("MonteCarlo_BaseDataFileName", Rec.MCBaseName);
    integer("MonteCarlo_DataSetNum_First", Rec.MCFirstNum);
    integer("MonteCarlo_DataSetNum_Last", Rec.MCLastNum);
    textIfAny("MonteCarloFirstFile", Rec.MCFirstFile);
    textIfAny("MonteCarloLastFile", Rec.MCLastFile);
    boolean("UseAllDataInFit", Rec.UseAllDataInFit);
    textIfAny("MonteCarloResultsFile", Rec.MCResultsFile);
    textIfAny("MonteCarloTitle", Rec.MCResultsTitle);
    textIfAny("MonteCarloSubTitle", Rec.MCResultsSubTitle);
    textIfAny("MultiFit_ConfigsFileName", Rec.MFConfigsFile);
    integer("MultiFit_EvalConfig_First", Rec.MFFirstConfig);
    integer("MultiFit_EvalConfig_Last", Rec.MFLastConfig);
    textIfAny("MultiFitResultsFile", Rec.MFResultsFile);
    textIfAny("MultiFitTitle", Rec.MFResultsTitle);
    textIfAny("MultiFitSubTitle", Rec.MFResultsSubTitle);
}

bool ReadSetupSection(const TqvrIniFile& Ini, const std::string& Section, TTransferDataRec& Rec,
                      std::string& Error)
{
    // Everything is read into the copy r and moved into Rec only at the end, so a refused count
    // leaves Rec as it was.
    TTransferDataRec r = Rec;
    const auto text = [&](const char* Key, const std::string& Default) { return Ini.ReadString(Section, Key, Default); };
    const auto integer = [&](const std::string& Key, int32_t Default) { return Ini.ReadInteger(Section, Key, Default); };
    const auto boolean = [&](const char* Key, bool Default) { return Ini.ReadBool(Section, Key, Default); };
    const auto real = [&](const std::string& Key, Extended Default) { return IniReadFloat(Ini, Section, Key, Default); };
    // A count indexes the arrays: one outside 0..126 refuses the whole set-up.
    const auto count = [&](const char* Key, int32_t& Value) {
        // The count's default is its present value in the record. A stored NTerms=200, for
        // example, sets Error to "NTerms=200 is not in 0..126" and stops the read.
        Value = integer(Key, Value);
        if (Value >= 0 && Value <= KXL_NVALS) return true;
        Error = std::string(Key) + "=" + std::to_string(Value) + " is not in 0.." + std::to_string(KXL_NVALS);
        return false;
    };

    // Most keys missing from the section keep the record's value. Some take fixed defaults
    // instead: Category "ALL", FirstPt 1, LastPt the record's point count, analysis method and
    // type 0, and the multi-fit range 1..65000.
    r.Category = text("Category", "ALL");
    r.FtnNum = integer("FtnNum", r.FtnNum);
    r.MF_NIV = integer("MF_NIV", r.MF_NIV);
    if (!count("NIV", r.NIV)) return false;
    r.FirstPt = integer("FirstPt", 1);
    r.LastPt = integer("LastPt", r.NPts);
    r.MaxIters = integer("MaxIters", r.MaxIters);
    r.MaxCircIters = integer("MaxCircIters", GlobalVars.MaxCircIters);
    r.ForceInitialEstimates = boolean("ForceInitialEstimates", r.ForceInitialEstimates);
    r.ConstrainParameters = boolean("ConstrainParameters", r.ConstrainParameters);
    r.AnalyticalPartials = boolean("AnalyticalPartials", r.AnalyticalPartials);
    r.Wmode = integer("Wmode", r.Wmode);
    r.QLimit = real("QLimit", r.QLimit);
    r.AnalysisMethod = integer("Analysis Method", 0);
    r.AnalysisType = integer("Analysis Type", 0);
    if (!count("NKonsts", r.NKonsts)) return false;
    for (int32_t i = 1; i <= r.NKonsts; ++i) {
        const auto at = static_cast<size_t>(i - 1);
        r.KNames[at] = text(Indexed("KName", i).c_str(), r.KNames[at]);
        r.K[at] = real(Indexed("K", i), r.K[at]);
    }
    if (!count("NTerms", r.NTerms)) return false;
    for (int32_t i = 1; i <= r.NTerms; ++i) {
        const auto at = static_cast<size_t>(i - 1);
        r.PNames[at] = text(Indexed("PName", i).c_str(), r.PNames[at]);
        r.P[at] = real(Indexed("P", i), r.P[at]);
        if (!r.ConstrainParameters) continue;
        r.PLL[at] = real(Indexed("PLL", i), r.PLL[at]);
        r.PUL[at] = real(Indexed("PUL", i), r.PUL[at]);
    }
    if (!count("NFVS", r.NFVS)) return false;
    // Every FVS slot is read, not only NFVS of them, so a slot without a key becomes 0.
    for (int32_t i = 1; i <= KXL_NVALS; ++i) r.FVS[static_cast<size_t>(i - 1)] = integer(Indexed("FVS", i), 0);
    r.MCDataPath = text("MonteCarloDir", "");
    r.MCBaseName = text("MonteCarlo_BaseDataFileName", "");
    r.MCFirstNum = integer("MonteCarlo_DataSetNum_First", r.MCFirstNum);
    r.MCLastNum = integer("MonteCarlo_DataSetNum_Last", r.MCLastNum);
    r.MCFirstFile = text("MonteCarloFirstFile", "");
    r.MCLastFile = text("MonteCarloLastFile", "");
    r.UseAllDataInFit = boolean("UseAllDataInFit", r.UseAllDataInFit);
    r.MCResultsFile = text("MonteCarloResultsFile", "");
    r.MCResultsTitle = text("MonteCarloTitle", "");
    r.MCResultsSubTitle = text("MonteCarloSubTitle", "");
    r.MFConfigsFile = text("MultiFit_ConfigsFileName", "");
    r.MFFirstConfig = integer("MultiFit_EvalConfig_First", 1);
    r.MFLastConfig = integer("MultiFit_EvalConfig_Last", 65000);
    r.MFResultsFile = text("MultiFitResultsFile", "");
    r.MFResultsTitle = text("MultiFitTitle", "");
    r.MFResultsSubTitle = text("MultiFitSubTitle", "");
    Rec = std::move(r);
    return true;
}

std::string TNamedSetups::Listed(const std::string& Name) const
{
    // Returns the list's spelling, so callers go on with the name exactly as the file holds it.
    const auto it = std::ranges::find_if(FNames, [&](const std::string& n) { return SameText(n, Name); });
    return it == FNames.end() ? std::string() : *it;
}

void TNamedSetups::ReadNames()
{
    // After an operation, whose own failure has been shown: what the file holds, or nothing.
    FNames.clear();
    try {
        FNames = TqvrIniFile(FFileName).SectionNames();
    } catch (const FileError&) {
    }
    std::ranges::sort(FNames, LessText);
}

void TNamedSetups::Load()
{
    FNames.clear();
    WithFile([&] {
        TqvrIniFile ini(FFileName);
        FNames = ini.SectionNames();
        // The file is written back only when repeated sections were removed; the names were taken
        // before that step.
        if (ini.RemoveRepeatedSections()) ini.UpdateFile();
    });
    std::ranges::sort(FNames, LessText);
}

bool TNamedSetups::Save(std::string& Name, const TTransferDataRec& Rec)
{
    // Works on a copy so the caller's Name changes only after the file was written.
    std::string name = Name;
    if (!CheckSetupName(name)) return false;
    if (name.empty()) name = rscdefaultsetupname;
    // A case-blind match takes the listed spelling, so "default" replaces the section "Default"
    // instead of adding a second one. The question's default answer is No.
    if (const std::string listed = Listed(name); !listed.empty()) {
        if (Ui().ConfirmMsgFont(Replace(rscfmtsetupexistsoverwrite, listed), mrNo, nullptr) != mrYes) return false;
        name = listed;
    }
    const bool written = WithFile([&] {
        TqvrIniFile ini(FFileName);
        // Erasing first drops keys the new record would not write, such as old limits or FVS
        // entries that are now zero, which would otherwise be read back later.
        ini.EraseSection(name);
        WriteSetupSection(ini, name, Rec);
        ini.UpdateFile();
    });
    // The list is reread even after a failed write, so it shows what the file really holds.
    ReadNames();
    if (!written) return false;
    Name = name;
    LastFtnSetUp = name;
    return true;
}

bool TNamedSetups::Delete(const std::string& Name)
{
    const std::string listed = Listed(Name);
    if (listed.empty()) return false;
    // Unlike the overwrite question, this one defaults to Yes; a name not in the list has already
    // returned False without a question.
    if (Ui().ConfirmMsgFont(Replace(rscfmtdeletesetup, listed), mrYes, nullptr) != mrYes) return false;
    const bool written = WithFile([&] {
        TqvrIniFile ini(FFileName);
        ini.EraseSection(listed);
        ini.UpdateFile();
    });
    ReadNames();
    return written;
}

bool TNamedSetups::Recall(const std::string& Name, TTransferDataRec& Rec, FtnServices& Services)
{
    std::optional<TqvrIniFile> ini;
    // A file that cannot be opened shows its error; a missing section returns False without a
    // message.
    if (!WithFile([&] { ini.emplace(FFileName); }) || !ini->SectionExists(Name)) return false;
    TTransferDataRec r = Rec;
    std::string error;
    if (!ReadSetupSection(*ini, Name, r, error)) {
        qvrErrorMsg(FFileName + ", setup [" + Name + "]: " + error + ".");
        return false;
    }
    // These library calls come after the section was read but before Rec is touched, so an
    // exception from them leaves Rec unchanged. The stored method and type pass through
    // RunnableAnalysisMethod and RunnableAnalysisType, the method together with the function's
    // linearity.
    r.FtnIsLinear = Services.GetFtnIsLinear(r.FtnNum);
    r.AnalysisMethod = RunnableAnalysisMethod(r.AnalysisMethod, r.FtnIsLinear);
    r.AnalysisType = RunnableAnalysisType(r.AnalysisType);
    r.FtnText = FtnTextOf(Services.GetFtnName(r.FtnNum));
    Rec = std::move(r);
    // The name as the file spells it.
    LastFtnSetUp = Name;
    // Each case-blind match overwrites LastFtnSetUp, so the last matching section's spelling is
    // kept.
    for (const std::string& section : ini->SectionNames())
        if (SameText(section, Name)) LastFtnSetUp = section;
    return true;
}

}  // namespace kx
