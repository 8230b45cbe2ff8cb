#include "report/lowriter/WriterReport.h"

#include "report/lowriter/OfficeClipboard.h"
#include "report/lowriter/OfficeSession.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTableCursor.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <chrono>
#include <thread>

namespace kx::lowriter {

using namespace css;
using rtl::OUString;

namespace {

constexpr sal_Int16 HoriOrientLeft = 3;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(ReportSleepMs)); }

// The view cursor is the user's too: a click into the document during a pause takes it elsewhere, into a
// heading, a table or onto a picture. What the report writes after a pause is written at its end again.
void PauseAtEnd(OfficeSession& s)
{
    Pause();
    s.WriterCursorToEnd(false);
}

uno::Any Bool(bool value) { return uno::Any(value); }

bool WriterEscape(OfficeSession& s) { return s.Dispatch(".uno:Escape"); }
bool WriterLeftPara(OfficeSession& s) { return s.Dispatch(".uno:LeftPara", {{"LeftPara", Bool(true)}}); }
bool WriterRightPara(OfficeSession& s) { return s.Dispatch(".uno:RightPara", {{"RightPara", Bool(true)}}); }
bool WriterInsertPara(OfficeSession& s) { return s.Dispatch(".uno:InsertPara"); }
bool WriterParaKeepTogether(OfficeSession& s, bool value)
{
    return s.Dispatch(".uno:ParaKeepTogether", {{"ParaKeepTogether", Bool(value)}});
}
bool WriterSetMinimalColumnWidth(OfficeSession& s) { return s.Dispatch(".uno:SetMinimalColumnWidth"); }
bool WriterSetMinimalRowHeight(OfficeSession& s) { return s.Dispatch(".uno:SetMinimalRowHeight"); }
bool WriterSelectTable(OfficeSession& s) { return s.Dispatch(".uno:SelectTable"); }
bool WriterBold(OfficeSession& s, bool value) { return s.Dispatch(".uno:Bold", {{"Bold", Bool(value)}}); }
bool WriterInsertText(OfficeSession& s, const std::string& text)
{
    return s.Dispatch(".uno:InsertText", {{"Text", uno::Any(ToOUString(text))}});
}
bool WriterConvertTextToTable(OfficeSession& s, const std::string& delimiter)
{
    return s.Dispatch(".uno:ConvertTextToTable", {{"Delimiter", uno::Any(ToOUString(delimiter))},
                                                  {"WithHeader", Bool(false)},
                                                  {"RepeatHeaderLines", uno::Any(sal_Int16(1))},
                                                  {"WithBorder", Bool(true)},
                                                  {"DontSplitTable", Bool(false)}});
}

// Pastes what was put on the office's clipboard, then empties it again, also when the paste failed.
void PasteOwn(OfficeSession& s)
{
    try {
        s.WriterPaste();
    } catch (...) {
        ClearOfficeClipboard(s.Context());
        throw;
    }
    ClearOfficeClipboard(s.Context());
}

uno::Reference<beans::XPropertySet> Props(const uno::Reference<uno::XInterface>& object)
{
    return uno::Reference<beans::XPropertySet>(object, uno::UNO_QUERY_THROW);
}

sal_Int32 IntProperty(const uno::Reference<beans::XPropertySet>& props, const char* name)
{
    sal_Int32 value = 0;
    props->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

uno::Reference<uno::XInterface> LastOf(const uno::Reference<container::XIndexAccess>& items)
{
    uno::Reference<uno::XInterface> last;
    items->getByIndex(items->getCount() - 1) >>= last;
    return last;
}

// How long a table writer waits for the view to take up the new table's commands, and the pause between its
// looks, in which the office runs its timers.
constexpr auto TableCommandsLimit = std::chrono::seconds(10);
constexpr auto TableCommandsPoll = std::chrono::milliseconds(10);

// Whether the view cursor is in this table (not when a picture is selected, where it is in no text).
bool CursorInTable(OfficeSession& s, const uno::Reference<text::XTextTable>& table)
{
    uno::Reference<text::XTextTable> cursorTable;
    try {
        Props(s.ReportCursor())->getPropertyValue("TextTable") >>= cursorTable;
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::RuntimeException&) {
        return false;
    } catch (const beans::UnknownPropertyException&) {
        return false;
    }
    return cursorTable == table;
}

// Whether the view's selection is the whole of this table: a table cursor over its first to its last cell.
bool WholeTableSelected(OfficeSession& s, const uno::Reference<text::XTextTable>& table)
{
    const uno::Reference<frame::XModel> model(s.ReportComponent(), uno::UNO_QUERY_THROW);
    const uno::Reference<view::XSelectionSupplier> supplier(model->getCurrentController(),
                                                            uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextTableCursor> selected(supplier->getSelection(), uno::UNO_QUERY);
    if (!selected.is() || !CursorInTable(s, table)) return false;
    const uno::Sequence<OUString> names = table->getCellNames();
    return names.hasElements() && selected->getRangeName() == names[0] + ":" + names[names.getLength() - 1];
}

// WriterSelectTable once the view offers it, until the whole table is selected. The view takes up a table's
// commands only on a timer of its own after the cursor went into the table through the API (as the cell
// steps move it); a table command dispatched before that is dropped without an error, and the minimal
// widths that follow would then go to the cursor's cell or nowhere. False when the limit passed first.
bool WriterSelectWholeTable(OfficeSession& s, const uno::Reference<text::XTextTable>& table)
{
    const auto deadline = std::chrono::steady_clock::now() + TableCommandsLimit;
    for (;;) {
        // A click into the document meanwhile took the view cursor out of the table: back to its first cell.
        if (!CursorInTable(s, table)) {
            const uno::Reference<table::XCellRange> cells(table, uno::UNO_QUERY_THROW);
            const uno::Reference<text::XText> first(cells->getCellByPosition(0, 0), uno::UNO_QUERY_THROW);
            s.WriterCursorTo(uno::Reference<text::XTextRange>(first.get()), false);
        }
        if (s.CommandEnabled(".uno:SelectTable")) {
            WriterSelectTable(s);
            if (WholeTableSelected(s, table)) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline || s.GivenUpOffice()) return false;
        std::this_thread::sleep_for(TableCommandsPoll);
    }
}

// The final steps that run also after an exception: the writer's own bookmark goes, the cursor to the end.
template <class Body, class Final>
void WithFinalSteps(Body body, Final final)
{
    try {
        body();
    } catch (...) {
        final();
        throw;
    }
    final();
}

}  // namespace

int ReportTextWidth(OfficeSession& s)
{
    const uno::Reference<style::XStyleFamiliesSupplier> families(s.ReportComponent(), uno::UNO_QUERY_THROW);
    uno::Reference<container::XNameAccess> pageStyles;
    families->getStyleFamilies()->getByName("PageStyles") >>= pageStyles;
    uno::Reference<beans::XPropertySet> style;
    pageStyles->getByName("Standard") >>= style;
    return TextWidthOf(IntProperty(style, "Width"), IntProperty(style, "LeftMargin"), IntProperty(style, "RightMargin"));
}

void WriterAddHeading(OfficeSession& s, const std::string& text, int headingLevel)
{
    const uno::Reference<text::XTextViewCursor>& cursor = s.ReportCursor();
    s.WriterCursorToEnd(false);
    WriterInsertText(s, text);
    Props(cursor)->setPropertyValue("ParaStyleName", uno::Any(ToOUString(HeadingStyleName(headingLevel))));
    cursor->collapseToEnd();
    WriterParaKeepTogether(s, true);
    WriterInsertPara(s);
}

void WriterAddGraph(OfficeSession& s, const std::vector<unsigned char>& png)
{
    uno::Reference<text::XTextContent> bookmark;
    WithFinalSteps(
        [&] {
            s.WriterCursorToEnd(false);
            WriterParaKeepTogether(s, true);
            WriterInsertPara(s);
            s.WriterCursorToEnd(false);
            bookmark = s.WriterInsertOwnBookmark(false);
            SetOfficeClipboardPng(s.Context(), png);
            PasteOwn(s);

            const uno::Reference<text::XTextGraphicObjectsSupplier> supplier(s.ReportComponent(),
                                                                             uno::UNO_QUERY_THROW);
            const uno::Reference<container::XIndexAccess> graphics(supplier->getGraphicObjects(),
                                                                   uno::UNO_QUERY_THROW);
            const uno::Reference<beans::XPropertySet> graphic = Props(LastOf(graphics));
            // Enum and 16-bit properties: the typed bridge refuses plain integers for them.
            graphic->setPropertyValue("AnchorType", uno::Any(text::TextContentAnchorType_AT_PARAGRAPH));
            graphic->setPropertyValue("HoriOrient", uno::Any(HoriOrientLeft));
            graphic->setPropertyValue("Surround", uno::Any(text::WrapTextMode_NONE));

            const PictureScale scale = PlanPictureScale(ReportTextWidth(s), IntProperty(graphic, "Width"),
                                                        IntProperty(graphic, "Height"));
            if (scale.Resize) {
                graphic->setPropertyValue("Width", uno::Any(scale.NewWidth));
                graphic->setPropertyValue("Height", uno::Any(scale.NewHeight));
            }
            WriterEscape(s);
            WriterEscape(s);
        },
        [&] {
            s.WriterDeleteBookmark(bookmark);
            s.WriterCursorToEnd(false);
            PauseAtEnd(s);
            WriterInsertPara(s);
            PauseAtEnd(s);
            Pause();
        });
}

void WriterAddTable(OfficeSession& s, TableKind kind, const std::string& text)
{
    const TableSteps steps = PlanTableSteps(kind);
    uno::Reference<text::XTextContent> bookmark;
    WithFinalSteps(
        [&] {
            // Every table starts at the end of the report, as the other writers do, and every step after a
            // pause is taken there again: a click into the document meanwhile moved the view cursor, and a
            // table pasted there would go inside a heading or fail inside another table or on a picture.
            switch (kind) {
            case TableKind::Left:
                PauseAtEnd(s);
                WriterParaKeepTogether(s, true);
                PauseAtEnd(s);
                break;
            case TableKind::RightBold:
                PauseAtEnd(s);
                WriterParaKeepTogether(s, true);
                WriterInsertPara(s);
                PauseAtEnd(s);
                WriterParaKeepTogether(s, true);
                PauseAtEnd(s);
                break;
            case TableKind::Right:
                PauseAtEnd(s);
                WriterParaKeepTogether(s, true);
                WriterInsertPara(s);
                PauseAtEnd(s);
                break;
            }
            bookmark = s.WriterInsertOwnBookmark(false);
            SetOfficeClipboardText(s.Context(), LfLineEnds(text));
            PasteOwn(s);
            WriterInsertPara(s);
            // The pasted text starts at the bookmark: select from there to the end and convert it.
            s.WriterCursorTo(bookmark->getAnchor(), false);
            s.WriterCursorToEnd(true);
            WriterConvertTextToTable(s, "\t");

            const uno::Reference<text::XTextTablesSupplier> supplier(s.ReportComponent(), uno::UNO_QUERY_THROW);
            const uno::Reference<container::XIndexAccess> tables(supplier->getTextTables(), uno::UNO_QUERY_THROW);
            const uno::Reference<text::XTextTable> table(LastOf(tables), uno::UNO_QUERY_THROW);
            const uno::Reference<beans::XPropertySet> tableProps = Props(table);
            if (steps.HeaderRow) {
                tableProps->setPropertyValue("HeaderRowCount", uno::Any(sal_Int32(1)));
                tableProps->setPropertyValue("RepeatHeadline", uno::Any(true));
            }
            if (steps.WidthLimited) {
                const sal_Int32 textWidth = ReportTextWidth(s);
                if (IntProperty(tableProps, "Width") > textWidth)
                    tableProps->setPropertyValue("Width", uno::Any(textWidth));
            }
            const uno::Reference<table::XCellRange> cells(table, uno::UNO_QUERY_THROW);
            const sal_Int32 rows = table->getRows()->getCount();
            const sal_Int32 columns = table->getColumns()->getCount();
            for (sal_Int32 i = 0; i < rows; ++i) {
                for (sal_Int32 j = 0; j < columns; ++j) {
                    const uno::Reference<table::XCell> cell = cells->getCellByPosition(j, i);
                    const CellPlan plan = PlanCell(kind, i, j);
                    const uno::Reference<text::XText> cellText(cell, uno::UNO_QUERY_THROW);
                    s.WriterCursorTo(uno::Reference<text::XTextRange>(cellText.get()), false);
                    // Through a cursor of the cell's own: the view cursor is the user's too, and a click
                    // into the document meanwhile may have taken it elsewhere, onto a picture even, where it
                    // has no paragraph to set.
                    Props(cellText->createTextCursor())
                        ->setPropertyValue("ParaBottomMargin", uno::Any(sal_Int32(0)));
                    if (plan.RightAligned)
                        WriterRightPara(s);
                    else
                        WriterLeftPara(s);
                    if (plan.Shaded) Props(cell)->setPropertyValue("BackColor", uno::Any(ShadeColor));
                    if (plan.Bold) WriterBold(s, true);
                }
            }
            WriterEscape(s);
            WriterSelectWholeTable(s, table);
            WriterSetMinimalColumnWidth(s);
            WriterSetMinimalRowHeight(s);
            tableProps->setPropertyValue("HoriOrient", uno::Any(HoriOrientLeft));
            if (steps.EscapeAtEnd) WriterEscape(s);
        },
        [&] {
            if (steps.EscapeFirstInFinal) WriterEscape(s);
            s.WriterDeleteBookmark(bookmark);
            s.WriterCursorToEnd(false);
        });
}

}  // namespace kx::lowriter
