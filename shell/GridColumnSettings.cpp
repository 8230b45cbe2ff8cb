/*
 * Saves and restores a grid's column layout in one settings section, with key names built from the
 * grid's object name so that several grids can share a section. The writer stores the column count
 * and then six keys per column. The reader first applies the stored count, which resizes the grid,
 * and then reads each column's keys over the resized grid with the current values as defaults.
 * Both do nothing without a grid or when EnsureIniFile fails.
 */
#include "shell/GridColumnSettings.h"

#include "shell/KGrid.h"
#include "shell/MessageBoxes.h"

namespace kx {

namespace {

// The arg calls below fill %1 with the section, %2 with the key, %3 with the stored count and %4
// with the count the grid keeps.
inline constexpr const char* rscerrsettingscount_ssd =
    "The settings file holds an invalid column count in section [%1], key \"%2\": %3.\r\n"
    "The grid keeps its %4 columns.";

// A grid named "grdData" with Name "ColCount" gives "grdData-ColCount"; column 2's width is
// "grdData-Column2-Width".
std::string Key(const TKGrid& Grid, const QString& Name)
{
    return (Grid.objectName() + QLatin1Char('-') + Name).toStdString();
}

std::string ColKey(const TKGrid& Grid, int32_t Col, const char* Name)
{
    return Key(Grid, QStringLiteral("Column%1-%2").arg(Col).arg(QLatin1String(Name)));
}

}  // namespace

void WriteGridColumnSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                             const QString& Section, const TKGrid* Grid, bool EraseFirst)
{
    if (Grid == nullptr || !EnsureIniFile(Ini, FileName)) return;
    const std::string section = Section.toStdString();
    // Erasing first removes the keys of columns the grid no longer has; without it, keys for
    // higher column numbers stay in the section.
    if (EraseFirst) IniEraseSection(Ini, FileName, section);
    Ini->WriteInteger(section, Key(*Grid, QStringLiteral("ColCount")), Grid->ColCount());
    for (int32_t c = 0; c < Grid->ColCount(); ++c) {
        const TKGridCol& col = Grid->Cols(c);
        Ini->WriteInteger(section, ColKey(*Grid, c, "InitialPos"), col.InitialPos);
        Ini->WriteInteger(section, ColKey(*Grid, c, "Width"), Grid->ColWidths(c));
        Ini->WriteString(section, ColKey(*Grid, c, "FmtStr4Fmt"), col.FmtStr4Fmt.toStdString());
        Ini->WriteString(section, ColKey(*Grid, c, "FmtStr4FmtCurr"), col.FmtStr4FmtCurr.toStdString());
        Ini->WriteString(section, ColKey(*Grid, c, "FmtStr4FmtDT"), col.FmtStr4FmtDT.toStdString());
        Ini->WriteString(section, ColKey(*Grid, c, "FmtStr4FmtFlt"), col.FmtStr4FmtFlt.toStdString());
    }
}

void ReadGridColumnSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                            const QString& Section, TKGrid* Grid)
{
    if (Grid == nullptr || !EnsureIniFile(Ini, FileName)) return;
    const std::string section = Section.toStdString();
    const std::string countKey = Key(*Grid, QStringLiteral("ColCount"));
    // The current count is the default, so a missing key leaves the grid's size unchanged.
    const int32_t count = Ini->ReadInteger(section, countKey, Grid->ColCount());
    // A hand-edited count would size the grid: only what a grid can sensibly hold is taken.
    if (count < 0 || count > MaxStoredGridColCount)
        qvrErrorMsg(QString::fromLatin1(rscerrsettingscount_ssd)
                        .arg(Section, QString::fromStdString(countKey))
                        .arg(count)
                        .arg(Grid->ColCount()));
    else
        Grid->SetColCount(count);
    auto readText = [&](int32_t c, const char* name, QString& value) {
        value = QString::fromStdString(Ini->ReadString(section, ColKey(*Grid, c, name), value.toStdString()));
    };
    // Runs over the grid's count after any resize, so when the count is rejected the existing
    // columns still read their keys.
    for (int32_t c = 0; c < Grid->ColCount(); ++c) {
        TKGridCol& col = Grid->Cols(c);
        col.InitialPos = Ini->ReadInteger(section, ColKey(*Grid, c, "InitialPos"), col.InitialPos);
        Grid->SetColWidths(c, Ini->ReadInteger(section, ColKey(*Grid, c, "Width"), Grid->ColWidths(c)));
        readText(c, "FmtStr4Fmt", col.FmtStr4Fmt);
        readText(c, "FmtStr4FmtCurr", col.FmtStr4FmtCurr);
        readText(c, "FmtStr4FmtDT", col.FmtStr4FmtDT);
        readText(c, "FmtStr4FmtFlt", col.FmtStr4FmtFlt);
    }
}

}  // namespace kx
