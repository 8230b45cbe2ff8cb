#include "shell/CommandState.h"

#include <algorithm>
#include <array>

namespace kx {

namespace {

// Exit and the sixteen view commands.
constexpr std::array<int32_t, 17> RunCommands = {2136, 2308, 2310, 2315, 2316, 2319, 2323, 2326, 2327,
                                                 2328, 2329, 2331, 2332, 2333, 2334, 2336, 2176};

}  // namespace

const TCommandStateRow* TCommandState::Find(int32_t Id) const
{
    for (const TCommandStateRow& row : Rows)
        if (row.Id == Id) return &row;
    return nullptr;
}

bool CommandRunsDuringRun(int32_t Id)
{
    return std::find(RunCommands.begin(), RunCommands.end(), Id) != RunCommands.end();
}

TCommandState ComputeCommandState(const TCommandStateInput& In)
{
    TCommandState out;
    out.DataSaved = In.NPts == 0 ? true : In.DataSaved;
    switch (In.AnalysisType) {
        case 0: out.AnalyzeCaption = "A&nalyze"; break;
        case 1: out.AnalyzeCaption = "A&nalyze MonteCarlo data sets"; break;
        case 2: out.AnalyzeCaption = "A&nalyze Multi-Fit"; break;
        default: break;
    }
    const bool points = In.NPts > 1;
    // The fit range holds more points than the function has parameters (wide arithmetic: the range is
    // whatever the data code left).
    const bool analysis = points && int64_t{In.LastPt} - In.FirstPt >= In.NTerms && In.FtnNum > 0;
    const bool pages = In.PageCount > 0;
    auto& rows = out.Rows;
    auto set = [&rows](std::initializer_list<int32_t> Ids, std::optional<bool> Enabled, bool Visible) {
        for (int32_t id : Ids) rows.push_back({id, Enabled, Visible});
    };
    set({2053, 2054}, analysis, true);  // Analyze; One point follows it
    set({2055}, points, true);
    // The data-editing commands: the active page enables those that apply to it.
    set({2086, 2087, 2088, 2089, 2096, 2098, 2099, 2100, 2101, 2102, 2109, 2111, 2113, 2118, 2119}, false, true);
    set({2104}, In.MultiFitPermitted && In.NPts >= 2, true);
    set({2106}, points, points);
    set({2105}, true, true);
    set({2107}, points && (In.LibreOfficeInstalled || In.WordInstalled), points);
    set({2110, 2130, 2131, 2147}, pages, true);
    set({2136, 2139, 2141, 2142}, true, true);
    set({2140, 2150}, In.NPts > 0, true);
    set({2143, 2144, 2145, 2146}, false, false);
    set({2149}, !out.DataSaved, true);
    set({2161, 2165, 2167, 2171, 2164}, true, true);
    set({2170}, false, false);
    set({2168}, In.FtnNum > 0, true);
    set({2169}, true, In.UDFHelpFilesPresent);
    set({2176}, true, true);
    set({2177, 2220}, false, false);
    set({2194, 2196, 2198, 2199}, true, true);
    set({2308}, true, true);
    set({2310}, points, true);
    // View Fit; the result views follow it, Resid. Graph follows Fit Graph (the same state).
    set({2315, 2316, 2326, 2327, 2328, 2331, 2332, 2329}, analysis, true);
    set({2319, 2333, 2334, 2336}, points, true);
    set({2323}, std::nullopt, points);  // Pearson's R keeps its Enabled state
    if (In.RunActive)
        for (TCommandStateRow& row : rows)
            if (!CommandRunsDuringRun(row.Id)) row.Enabled = false;
    return out;
}

}  // namespace kx
