#pragma once

// The info page "Info": a read-only two-column grid of facts about the data set, the current function, the
// program, the loaded function libraries, the system and the word processors. The page keeps no copy of
// the data set: its cells are composed from the program state when the grid asks, so every repaint shows
// current values. The function's name is a library call, which may fail; the page takes it once per
// contents stage, so that painting never calls a module.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/PgGrid.h"
#include "windows/logic/InfoText.h"

namespace kx {

class TPgInfo : public TPg1Grid {
    Q_OBJECT

public:
    TPgInfo(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void FormUpdateMenu() override;

    // The lines as the grid shows them now.
    std::vector<TInfoLine> Lines() const;

private:
    void FormUpdateFormContents();
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay) const;

    // Taken in the contents stage: the function's name and the texts read from files and the system.
    TInfoSnapshot FFixed;
    // The function whose name the library failed to give (0: none).
    int32_t FNameFailedFor = 0;
};

}  // namespace kx
