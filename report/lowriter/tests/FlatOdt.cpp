/*
 * Parses a flat OpenDocument text file in one forward pass of a streaming XML reader. It collects
 * style properties keyed by style name and, inside office:text, a list of heading, paragraph and
 * table blocks, plus every bookmark name met in them. Style child elements write to the style most
 * recently opened by style:style, so their order in the file decides which style they fill.
 * ReadParagraph and ReadTable consume an element's contents and leave the reader on its end, so
 * the main loop resumes after it. FlatOdt's queries then filter Body or look up Styles, where
 * unknown names give default-valued styles.
 */
#include "report/lowriter/tests/FlatOdt.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace kx::lowriter {

// Every unit has two characters, so chopped(2) leaves the number: "2cm" gives 2 × 1000 = 2000, and
// "12pt" gives 12 × 2540/72 ≈ 423.3. Any other unit, or none, yields 0.
double LengthInHundredthsMm(const QString& length)
{
    static const struct {
        const char* Unit;
        double Factor;
    } units[] = {{"in", 2540.0}, {"cm", 1000.0}, {"mm", 100.0}, {"pt", 2540.0 / 72.0}};
    for (const auto& u : units)
        if (length.endsWith(QLatin1String(u.Unit))) return length.chopped(2).toDouble() * u.Factor;
    return 0;
}

OdtStyle FlatOdt::Resolved(const QString& name) const
{
    // An unknown name gives a default style, whose empty Parent ends the walk at once.
    OdtStyle style = Styles.value(name);
    // Only fields still empty take a parent's value, so the nearest ancestor wins for alignment
    // and background, while Bold becomes true if any ancestor is bold. Width is never inherited.
    for (QString parent = style.Parent; Styles.contains(parent); parent = Styles.value(parent).Parent) {
        const OdtStyle& up = Styles[parent];
        if (style.TextAlign.isEmpty()) style.TextAlign = up.TextAlign;
        style.Bold = style.Bold || up.Bold;
        if (style.Background.isEmpty()) style.Background = up.Background;
    }
    return style;
}

QList<OdtBlock> FlatOdt::Headings() const
{
    QList<OdtBlock> out;
    for (const OdtBlock& b : Body)
        if (b.What == OdtBlock::Heading) out << b;
    return out;
}

QList<OdtPicture> FlatOdt::Pictures() const
{
    QList<OdtPicture> out;
    // Pictures come from every block; table blocks contribute none, because ReadTable discards the
    // pictures in cells.
    for (const OdtBlock& b : Body) out << b.Pictures;
    return out;
}

QList<OdtTable> FlatOdt::Tables() const
{
    QList<OdtTable> out;
    for (const OdtBlock& b : Body)
        if (b.What == OdtBlock::Table) out << b.Grid;
    return out;
}

QList<double> FlatOdt::ColumnWidths(const OdtTable& table) const
{
    QList<double> widths;
    // A column style missing from Styles gives width 0.
    for (const QString& style : table.ColumnStyles) widths << Styles.value(style).Width;
    return widths;
}

namespace {

QString Attr(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The text of the element the reader stands on, with its pictures; the reader ends on its end element.
void ReadParagraph(QXmlStreamReader& xml, QString& text, QList<OdtPicture>& pictures, QStringList& bookmarks)
{
    // The element the reader stands on counts as depth 1, and the loop stops when its matching end
    // element is read.
    int depth = 1;
    int frameDepth = 0;  // inside a picture's frame: its layout whitespace is no text
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.qualifiedName() == QLatin1String("draw:frame")) {
                pictures << OdtPicture{LengthInHundredthsMm(Attr(xml, "svg:width")),
                                       LengthInHundredthsMm(Attr(xml, "svg:height"))};
                // Only the outermost frame's depth is kept, so text stays suppressed until that
                // frame closes; nested frames still each add a picture.
                if (frameDepth == 0) frameDepth = depth;
            }
            else if (xml.qualifiedName() == QLatin1String("text:bookmark") ||
                     xml.qualifiedName() == QLatin1String("text:bookmark-start"))
                bookmarks << Attr(xml, "text:name");
            else if (xml.qualifiedName() == QLatin1String("office:binary-data"))
                xml.skipCurrentElement(), --depth;
            else if (xml.qualifiedName() == QLatin1String("text:tab"))
                text += '\t';
            break;
        case QXmlStreamReader::EndElement:
            if (depth == frameDepth) frameDepth = 0;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (frameDepth == 0) text += xml.text();
            break;
        default:
            break;
        }
    }
}

void ReadTable(QXmlStreamReader& xml, OdtTable& table, QStringList& bookmarks)
{
    bool inHeader = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("table:table")) return;
            // Rows read after the header group count as body rows; two rows inside it give
            // HeaderRows 2.
            if (name == QLatin1String("table:table-header-rows")) inHeader = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (name == QLatin1String("table:table-column")) {
            // A missing or zero repeat count gives toInt 0, so max keeps one column; "3" adds the
            // same style three times.
            const int repeated = std::max(1, Attr(xml, "table:number-columns-repeated").toInt());
            for (int i = 0; i < repeated; ++i) table.ColumnStyles << Attr(xml, "table:style-name");
        } else if (name == QLatin1String("table:table-header-rows")) {
            inHeader = true;
        } else if (name == QLatin1String("table:table-row")) {
            // Each cell goes to the last row started, and each paragraph to the last cell.
            table.Rows.append(QList<OdtCell>{});
            if (inHeader) ++table.HeaderRows;
        } else if (name == QLatin1String("table:table-cell")) {
            table.Rows.last().append(OdtCell{{}, Attr(xml, "table:style-name"), {}});
        } else if (name == QLatin1String("text:p")) {
            OdtCell& cell = table.Rows.last().last();
            cell.ParaStyle = Attr(xml, "text:style-name");
            QList<OdtPicture> none;
            // Pictures in cells are dropped, but bookmarks still reach the document's list.
            // Several paragraphs in one cell are concatenated with no separator, and ParaStyle
            // keeps the last one's.
            ReadParagraph(xml, cell.Text, none, bookmarks);
        }
    }
}

}  // namespace

FlatOdt ReadFlatOdt(const QString& path)
{
    FlatOdt doc;
    QFile file(path);
    // On an open failure the document is empty, and Error is the only result.
    if (!file.open(QIODevice::ReadOnly)) {
        doc.Error = "cannot open " + path;
        return doc;
    }
    QXmlStreamReader xml(&file);
    bool inBody = false;
    QString styleName;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            // Blocks are collected only between office:text's start and end.
            if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("office:text")) inBody = false;
            continue;
        }
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("style:style")) {
            styleName = Attr(xml, "style:name");
            // operator[] creates the entry, so a style with no properties still appears in Styles.
            doc.Styles[styleName].Parent = Attr(xml, "style:parent-style-name");
        } else if (name == QLatin1String("style:paragraph-properties")) {
            if (const QString align = Attr(xml, "fo:text-align"); !align.isEmpty())
                doc.Styles[styleName].TextAlign = align;
        } else if (name == QLatin1String("style:text-properties")) {
            // Bold as Writer's own command sets it: for the Western, Asian and complex scripts alike.
            const QLatin1String bold("bold");
            // A style that is bold for Western script only stays not bold.
            if (Attr(xml, "fo:font-weight") == bold && Attr(xml, "style:font-weight-asian") == bold &&
                Attr(xml, "style:font-weight-complex") == bold)
                doc.Styles[styleName].Bold = true;
        } else if (name == QLatin1String("style:table-properties") && !styleName.isEmpty()) {
            // (Not the default table style's, which comes before any named style.)
            doc.Styles[styleName].Width = LengthInHundredthsMm(Attr(xml, "style:width"));
        } else if (name == QLatin1String("style:table-column-properties") && !styleName.isEmpty()) {
            doc.Styles[styleName].Width = LengthInHundredthsMm(Attr(xml, "style:column-width"));
        } else if (name == QLatin1String("style:table-cell-properties")) {
            // The value is stored even when the attribute is absent, which clears any earlier
            // background for that style.
            doc.Styles[styleName].Background = Attr(xml, "fo:background-color");
        } else if (name == QLatin1String("office:text")) {
            inBody = true;
        } else if (inBody && (name == QLatin1String("text:h") || name == QLatin1String("text:p"))) {
            OdtBlock block;
            block.What = name == QLatin1String("text:h") ? OdtBlock::Heading : OdtBlock::Paragraph;
            // A missing outline level gives 0.
            block.OutlineLevel = Attr(xml, "text:outline-level").toInt();
            block.Style = Attr(xml, "text:style-name");
            ReadParagraph(xml, block.Text, block.Pictures, doc.Bookmarks);
            doc.Body << block;
        } else if (inBody && name == QLatin1String("table:table")) {
            OdtBlock block;
            block.What = OdtBlock::Table;
            block.Grid.Style = Attr(xml, "table:style-name");
            ReadTable(xml, block.Grid, doc.Bookmarks);
            doc.Body << block;
        }
    }
    // On an XML error, the blocks read so far are kept alongside the error text.
    if (xml.hasError()) doc.Error = xml.errorString();
    return doc;
}

}  // namespace kx::lowriter
