#include "report/lowriter/WriterReport.h"

#include "report/lowriter/OfficeClipboard.h"
#include "report/lowriter/OfficeSession.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XContentEnumerationAccess.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include <chrono>
#include <thread>

namespace kx::lowriter {

using namespace css;
using rtl::OUString;

namespace {

constexpr sal_Int16 HoriOrientLeft = 3;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(ReportSleepMs)); }

uno::Any Bool(bool value) { return uno::Any(value); }

// How long a writer waits for the view to offer a command.
constexpr auto CommandsLimit = std::chrono::seconds(10);

// Waits until the report document's view offers the command; false when the limit passed first. The view
// takes up the commands of what the cursor is in only on a timer of its own after the cursor moved through
// the API (into a table, out of a picture that Escape left), and a command dispatched before that is
// dropped without an error.
bool WaitUntilOffered(OfficeSession& s, const char* command) { return s.WaitUntilEnabled(command, CommandsLimit); }

// Runs a step, and again while `again` says so, three times at most.
template <class Step, class Again>
void RepeatWhile(Step step, Again again)
{
    for (int tries = 1;; ++tries) {
        step();
        if (tries == 3 || !again()) return;
    }
}

bool WriterEscape(OfficeSession& s) { return s.Dispatch(".uno:Escape"); }
// The text's commands wait until the view offers them. After a picture the view offers them again only once
// it has left the picture: a command dispatched before is dropped without an error (a new paragraph: what
// follows would join the picture's paragraph). The view reports a new paragraph it dropped, so that one is
// waited for and asked again, three times at most.
bool WriterInsertPara(OfficeSession& s)
{
    OfficeSession::Dispatched result = OfficeSession::Dispatched::Error;
    RepeatWhile(
        [&] {
            WaitUntilOffered(s, ".uno:InsertPara");
            result = s.DispatchReported(".uno:InsertPara");
        },
        [&] { return result == OfficeSession::Dispatched::Failed; });
    return result != OfficeSession::Dispatched::Error;
}
bool WriterParaKeepTogether(OfficeSession& s, bool value)
{
    WaitUntilOffered(s, ".uno:ParaKeepTogether");
    return s.Dispatch(".uno:ParaKeepTogether", {{"ParaKeepTogether", Bool(value)}});
}
bool WriterSetMinimalColumnWidth(OfficeSession& s) { return s.Dispatch(".uno:SetMinimalColumnWidth"); }
bool WriterSetMinimalRowHeight(OfficeSession& s) { return s.Dispatch(".uno:SetMinimalRowHeight"); }
bool WriterSelectTable(OfficeSession& s) { return s.Dispatch(".uno:SelectTable"); }
bool WriterInsertText(OfficeSession& s, const std::string& text)
{
    WaitUntilOffered(s, ".uno:InsertText");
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

// WriterSelectTable once the view offers the table's commands: the cell steps moved the cursor into the
// table through the API. The user's input cannot move it meanwhile.
bool WriterSelectWholeTable(OfficeSession& s)
{
    return WaitUntilOffered(s, ".uno:SelectTable") && WriterSelectTable(s);
}

// Every cell's alignment, shading and bold as its plan has them, through runs of cells of one plan down each
// column: a few calls a table, where the view's alignment and bold commands at each cell took three calls a
// cell. Bold as the view's command sets it: for every script.
void FormatCells(const uno::Reference<table::XCellRange>& cells, TableKind kind, sal_Int32 rows, sal_Int32 columns)
{
    for (sal_Int32 j = 0; j < columns; ++j) {
        for (sal_Int32 top = 0; top < rows;) {
            const CellPlan plan = PlanCell(kind, top, j);
            sal_Int32 bottom = top;
            while (bottom + 1 < rows && PlanCell(kind, bottom + 1, j) == plan) ++bottom;
            const uno::Reference<beans::XPropertySet> run = Props(cells->getCellRangeByPosition(j, top, j, bottom));
            run->setPropertyValue("ParaAdjust", uno::Any(plan.RightAligned ? style::ParagraphAdjust_RIGHT
                                                                           : style::ParagraphAdjust_LEFT));
            if (plan.Shaded) run->setPropertyValue("BackColor", uno::Any(ShadeColor));
            if (plan.Bold)
                for (const char* weight : {"CharWeight", "CharWeightAsian", "CharWeightComplex"})
                    run->setPropertyValue(OUString::createFromAscii(weight), uno::Any(awt::FontWeight::BOLD));
            top = bottom + 1;
        }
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

// A text cursor of the document's own (not the view's) at its end.
uno::Reference<text::XTextCursor> CursorAtEnd(OfficeSession& s)
{
    const uno::Reference<text::XText> text = s.ReportText();
    return text->createTextCursorByRange(text->getEnd());
}

// Whether a portion of a paragraph shows nothing by itself: empty text, or a mark (a bookmark, a soft page
// break, where a tracked change or a reference or index entry starts or ends).
bool ShowsNothing(const uno::Reference<text::XTextRange>& portion)
{
    OUString type;
    Props(portion)->getPropertyValue("TextPortionType") >>= type;
    if (type == "Text") return portion->getString().isEmpty();
    return type == "Bookmark" || type == "SoftPageBreak" || type == "Redline" || type == "ReferenceMark" ||
           type == "DocumentIndexMark";
}

// Whether the document's last paragraph holds nothing: no text, and no picture, frame, field or other content
// in it, whether anchored as a character, at one or at the paragraph. Such content has no text of its own (a
// picture anchored as a character is one placeholder the paragraph's string leaves out), but a heading written
// into its paragraph would take it over.
bool LastParagraphEmpty(OfficeSession& s)
{
    const uno::Reference<text::XParagraphCursor> last(CursorAtEnd(s), uno::UNO_QUERY_THROW);
    last->gotoStartOfParagraph(true);
    if (!last->getString().isEmpty()) return false;
    const uno::Reference<container::XEnumerationAccess> within(last, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> paragraphs = within->createEnumeration();
    while (paragraphs->hasMoreElements()) {
        const uno::Reference<container::XContentEnumerationAccess> anchored(paragraphs->nextElement(),
                                                                          uno::UNO_QUERY_THROW);
        if (anchored->createContentEnumeration("com.sun.star.text.TextContent")->hasMoreElements()) return false;
        const uno::Reference<container::XEnumeration> portions =
            uno::Reference<container::XEnumerationAccess>(anchored, uno::UNO_QUERY_THROW)->createEnumeration();
        while (portions->hasMoreElements())
            if (!ShowsNothing(uno::Reference<text::XTextRange>(portions->nextElement(), uno::UNO_QUERY_THROW)))
                return false;
    }
    return true;
}

// Appends an empty paragraph after the document's last one and takes the view cursor there. Appended, not
// split off at the end as the view's new paragraph is: that one takes along what is anchored at a paragraph
// without text or at its start, and a picture would go with the heading written next.
void AppendParagraph(OfficeSession& s)
{
    const uno::Reference<text::XText> text = s.ReportText();
    text->insertControlCharacter(text->getEnd(), text::ControlCharacter::APPEND_PARAGRAPH, false);
    s.WriterCursorToEnd(false);
}

// Takes the view cursor through the table's rows, as the steps per cell did: the view's minimal column widths
// are taken from the rows it has laid out, and a table of some hundred rows came out at the full text width
// when the cursor went to its last cell only (which also lays out the document up to there). A move per row
// costs well under a millisecond. A move that fails only leaves that row to the next one.
void LayOutRows(OfficeSession& s, const uno::Reference<table::XCellRange>& cells, sal_Int32 rows)
{
    for (sal_Int32 i = 0; i < rows; ++i) {
        try {
            s.WriterCursorTo(uno::Reference<text::XTextRange>(cells->getCellByPosition(0, i), uno::UNO_QUERY_THROW),
                             false);
        } catch (const css::lang::DisposedException&) {
            throw;
        } catch (const uno::RuntimeException&) {
        }
    }
}

// Keep-together on the paragraph at the end, again while the paragraph does not have it (a command the view
// dropped), at most three times.
void KeepTogether(OfficeSession& s)
{
    RepeatWhile([&] { WriterParaKeepTogether(s, true); },
                [&] {
                    bool kept = false;
                    Props(CursorAtEnd(s))->getPropertyValue("ParaKeepTogether") >>= kept;
                    return !kept;
                });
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
    // A report appended to a document whose last paragraph holds the user's text or content starts in a
    // paragraph of its own: the user's keeps its text, style and content. The report's own writers end in an
    // empty paragraph.
    if (!LastParagraphEmpty(s)) AppendParagraph(s);
    WriterInsertText(s, text);
    Props(cursor)->setPropertyValue("ParaStyleName", uno::Any(ToOUString(HeadingStyleName(headingLevel))));
    s.NoteReturned();
    cursor->collapseToEnd();
    s.NoteReturned();
    KeepTogether(s);
    WriterInsertPara(s);
}

void WriterAddGraph(OfficeSession& s, const std::vector<unsigned char>& png)
{
    uno::Reference<text::XTextContent> bookmark;
    WithFinalSteps(
        [&] {
            s.WriterCursorToEnd(false);
            KeepTogether(s);
            WriterInsertPara(s);
            s.WriterCursorToEnd(false);
            bookmark = s.WriterInsertOwnBookmark(false);
            const uno::Reference<text::XTextGraphicObjectsSupplier> supplier(s.ReportComponent(),
                                                                             uno::UNO_QUERY_THROW);
            const uno::Reference<container::XIndexAccess> graphics(supplier->getGraphicObjects(),
                                                                   uno::UNO_QUERY_THROW);
            SetOfficeClipboardPng(s.Context(), png);
            PasteOwn(s);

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
            Pause();
            // The picture keeps its paragraph, and the report goes on in an empty one after it.
            AppendParagraph(s);
            Pause();
            s.WriterCursorToEnd(false);
            Pause();
        });
}

void WriterAddTable(OfficeSession& s, TableKind kind, const std::string& text)
{
    const TableSteps steps = PlanTableSteps(kind);
    uno::Reference<text::XTextContent> bookmark;
    WithFinalSteps(
        [&] {
            // Every table starts at the end of the report, as the other writers do (where the writer before
            // left the cursor, which the user's input cannot move meanwhile).
            s.WriterCursorToEnd(false);
            switch (kind) {
            case TableKind::Left:
                Pause();
                KeepTogether(s);
                Pause();
                break;
            case TableKind::RightBold:
                Pause();
                KeepTogether(s);
                WriterInsertPara(s);
                Pause();
                KeepTogether(s);
                Pause();
                break;
            case TableKind::Right:
                Pause();
                KeepTogether(s);
                WriterInsertPara(s);
                Pause();
                break;
            }
            bookmark = s.WriterInsertOwnBookmark(false);
            SetOfficeClipboardText(s.Context(), LfLineEnds(text));
            PasteOwn(s);
            WriterInsertPara(s);
            // The pasted text starts at the bookmark: select from there to the end and convert it.
            const uno::Reference<text::XTextTablesSupplier> supplier(s.ReportComponent(), uno::UNO_QUERY_THROW);
            const uno::Reference<container::XIndexAccess> tables(supplier->getTextTables(), uno::UNO_QUERY_THROW);
            s.WriterCursorTo(bookmark->getAnchor(), false);
            s.WriterCursorToEnd(true);
            WriterConvertTextToTable(s, "\t");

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
            // Every cell's paragraph without space below, in one call for the whole table: a step per cell
            // through a cursor of the cell's own cost a few milliseconds a cell.
            Props(cells->getCellRangeByPosition(0, 0, columns - 1, rows - 1))
                ->setPropertyValue("ParaBottomMargin", uno::Any(sal_Int32(0)));
            FormatCells(cells, kind, rows, columns);
            // From the last cell, where the per-cell steps left the view cursor: the table selected and its
            // columns and rows made minimal.
            LayOutRows(s, cells, rows);
            s.WriterCursorTo(
                uno::Reference<text::XTextRange>(cells->getCellByPosition(columns - 1, rows - 1), uno::UNO_QUERY_THROW),
                false);
            WriterEscape(s);
            WriterSelectWholeTable(s);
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
