// Reads what the office tests need from a document stored as "OpenDocument Text Flat XML": the body's
// headings, paragraphs, pictures and tables in order, the automatic styles they use (with the widths of
// tables and their columns), and the bookmarks.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kx::lowriter {

struct OdtStyle {
    QString Parent;
    QString TextAlign;   // fo:text-align of the paragraph
    bool Bold = false;   // font weight bold for every script
    QString Background;  // fo:background-color of a cell
    double Width = 0;    // style:width of a table, style:column-width of a column (hundredths of a mm)
};

struct OdtPicture {
    double Width = 0;   // hundredths of a millimetre
    double Height = 0;
};

struct OdtCell {
    QString Text;
    QString CellStyle;
    QString ParaStyle;
};

struct OdtTable {
    QString Style;
    QStringList ColumnStyles;  // one per column (a column element that repeats counts as many)
    int HeaderRows = 0;
    QList<QList<OdtCell>> Rows;
};

struct OdtBlock {
    enum Kind { Heading, Paragraph, Table } What = Paragraph;
    int OutlineLevel = 0;
    QString Style;
    QString Text;
    QList<OdtPicture> Pictures;
    OdtTable Grid;
};

struct FlatOdt {
    QList<OdtBlock> Body;
    QMap<QString, OdtStyle> Styles;
    QStringList Bookmarks;
    QString Error;  // empty when the file was read

    // The style with its automatic parent's properties filled in where it has none of its own.
    OdtStyle Resolved(const QString& name) const;
    QList<OdtBlock> Headings() const;
    QList<OdtPicture> Pictures() const;
    QList<OdtTable> Tables() const;
    // Widths of a table and of its columns as its styles state them.
    double Width(const OdtTable& table) const { return Styles.value(table.Style).Width; }
    QList<double> ColumnWidths(const OdtTable& table) const;
};

FlatOdt ReadFlatOdt(const QString& path);

// A length of the file ("3.3465in", "2cm", "12pt") in hundredths of a millimetre.
double LengthInHundredthsMm(const QString& length);

}  // namespace kx::lowriter
