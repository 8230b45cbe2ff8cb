#pragma once

// The report contents page without widgets: the 16 report elements with their check marks in report order,
// the chosen word processor, appending and the heading level, and the rules of the page's buttons. The
// page works on this copy; the report settings change only through Store.

#include <array>
#include <cstdint>
#include <string>

#include "core/ReportElements.h"

namespace kx {

// True when Names holds the 16 default names in some order: the report writer knows elements only by them.
bool IsDefaultNameSet(const std::array<std::string, RptElementCount>& Names);

// Which word processors the start-up probes found.
struct TWordProcessors {
    bool Word = false;
    bool LibreOffice = false;
};

class TReportModel {
public:
    // Fills from the settings. Stored names that are not the default set are replaced by the defaults (with
    // their check marks); a radio is checked only for a kind whose word processor is installed.
    void Fill(const TRptElements& Elements, int32_t RptKind, bool AppendToExistingDoc, int32_t HeadingStyleLevel,
              TWordProcessors Installed);

    const TRptElements& Elements() const { return FElements; }
    int32_t Selected() const { return FSelected; }
    bool WordChecked() const { return FWord; }
    bool WriterChecked() const { return FWriter; }
    bool Append() const { return FAppend; }
    int32_t HeadingLevel() const { return FLevel; }
    TWordProcessors Installed() const { return FInstalled; }

    void Select(int32_t Index);
    void SetChecked(int32_t Index, bool Checked);
    // The radios: checking one clears the other; a radio of a missing word processor stays clear.
    void CheckWord();
    void CheckWriter();
    void SetAppend(bool Append) { FAppend = Append; }
    void SetHeadingLevel(int32_t Level);

    // Only a selected, checked element moves, and not past either end; it stays selected.
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    void MoveUp();
    void MoveDown();
    // Every check mark set / cleared, nothing selected.
    void SelectAll();
    void UnselectAll();
    // The default order and check marks, nothing selected, the installed word processor (Word first),
    // appending on, heading level 2.
    void RestoreDefaults();

    // The heading-style controls show while a word processor is chosen.
    bool HeadingVisible() const { return FWord || FWriter; }
    // 1 Word, 2 LibreOffice Writer, 0 none.
    int32_t Kind() const;

    // Writes the page's choices into the settings.
    void Store(TRptElements& Elements, int32_t& RptKind, bool& AppendToExistingDoc, int32_t& HeadingStyleLevel) const;

private:
    void Swap(int32_t A, int32_t B);

    TRptElements FElements;
    int32_t FSelected = -1;
    bool FWord = false;
    bool FWriter = false;
    bool FAppend = true;
    int32_t FLevel = 2;
    TWordProcessors FInstalled;
};

}  // namespace kx
