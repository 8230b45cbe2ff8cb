/*
 * Checks that GdiPainter, drawing onto a QImage, follows GDI pixel conventions: rectangles,
 * ellipses and fills leave out their right and bottom edge, LineTo leaves out its end pixel, text
 * is placed by its top-left corner, the Not and NotXor pen modes undo themselves, hatch brushes
 * run in the right direction, clips stack and unstack, and clNone paints nothing. Each test paints
 * inside its own block, so the painter is gone before any pixel is read. Results are then compared
 * as the bounding box of non-white pixels that Ink returns.
 */
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include "results/plot/GdiPainter.h"

namespace kx {
namespace {

// Opaque 32-bit values match what QImage::pixel returns for a Format_RGB32 image.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

QImage Blank(int w = 40, int h = 40)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(White);
    return img;
}

// The bounding box of the non-white pixels.
QRect Ink(const QImage& img)
{
    // An all-white image returns a null rectangle, which the clNone check relies on.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != White) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(GdiPainter, RectangleAndEllipseLeaveOutRightAndBottomEdge)
{
    QImage img = Blank();
    {
        GdiPainter p(&img);
        p.SetPen(clBlack, TPenStyle::psSolid, 1);
        p.SetBrush(clWhite, TBrushStyle::bsClear);
        p.Rectangle(2, 3, 7, 9);
    }
    // Rectangle(2,3,7,9) inks columns 2..6 and rows 3..8.
    EXPECT_EQ(Ink(img), QRect(QPoint(2, 3), QPoint(6, 8)));
    EXPECT_EQ(img.pixel(4, 5), White);  // clear brush: the inside stays

    for (const auto& [style, inside] : {std::pair{TBrushStyle::bsSolid, Black}, {TBrushStyle::bsClear, White}}) {
        QImage e = Blank();
        {
            GdiPainter p(&e);
            p.SetPen(clBlack, TPenStyle::psSolid, 1);
            p.SetBrush(clBlack, style);
            p.Ellipse(10, 10, 21, 17);
        }
        // Ellipse(10,10,21,17) inks 10..20 by 10..16; the centre pixel shows whether the brush
        // filled.
        EXPECT_EQ(Ink(e), QRect(QPoint(10, 10), QPoint(20, 16)));
        EXPECT_EQ(e.pixel(15, 13), inside);
    }

    QImage f = Blank();
    {
        GdiPainter p(&f);
        p.SetBrush(clBlack, TBrushStyle::bsSolid);
        p.FillRect(1, 1, 4, 3);
    }
    // FillRect(1,1,4,3) covers 1..3 by 1..2 and draws no outline.
    EXPECT_EQ(Ink(f), QRect(QPoint(1, 1), QPoint(3, 2)));
}

TEST(GdiPainter, LineToLeavesOutTheEndPixel)
{
    struct Case {
        QPoint from, to;
        QRect ink;
    };
    // The start pixel is always inked and the end pixel never: 10,5 to 0,5 covers 1..10. The
    // one-pixel step 4,4 to 5,4 inks only 4,4.
    const Case cases[] = {
        {{0, 5}, {10, 5}, QRect(QPoint(0, 5), QPoint(9, 5))},
        {{10, 5}, {0, 5}, QRect(QPoint(1, 5), QPoint(10, 5))},
        {{3, 2}, {3, 12}, QRect(QPoint(3, 2), QPoint(3, 11))},
        {{3, 12}, {3, 2}, QRect(QPoint(3, 3), QPoint(3, 12))},
        {{2, 2}, {6, 6}, QRect(QPoint(2, 2), QPoint(5, 5))},
        {{6, 6}, {2, 2}, QRect(QPoint(3, 3), QPoint(6, 6))},
        {{6, 2}, {2, 6}, QRect(QPoint(3, 2), QPoint(6, 5))},
        {{4, 4}, {5, 4}, QRect(QPoint(4, 4), QPoint(4, 4))},
    };
    for (const Case& c : cases) {
        QImage img = Blank();
        {
            GdiPainter p(&img);
            p.SetPen(clBlack, TPenStyle::psSolid, 1);
            p.MoveTo(c.from.x(), c.from.y());
            p.LineTo(c.to.x(), c.to.y());
            EXPECT_EQ(p.PenPos(), c.to);
        }
        EXPECT_EQ(Ink(img), c.ink) << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
    // A polyline joins its segments and leaves out only its last end pixel.
    QImage img = Blank();
    {
        GdiPainter p(&img);
        // No pen is set here. The corner at 8,1 is inked once as the join, while the final end 8,6
        // stays white.
        p.Polyline({{1, 1}, {8, 1}, {8, 6}});
    }
    EXPECT_EQ(Ink(img), QRect(QPoint(1, 1), QPoint(8, 5)));
    EXPECT_EQ(img.pixel(8, 1), Black);
    EXPECT_EQ(img.pixel(8, 6), White);
}

TEST(GdiPainter, TextIsPlacedByItsTopLeftCorner)
{
    // A negative height is the character height in pixels; the positive case below is the cell
    // height.
    TKxFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Height = -20;
    font.Quality = TFontQuality::fqDraft;
    QImage img = Blank(80, 60);
    int ascent = 0;
    {
        GdiPainter p(&img);
        p.SetFont(font);
        p.SetBrush(clWhite, TBrushStyle::bsClear);
        ascent = QFontMetrics(PlotQFont(font)).ascent();
        EXPECT_EQ(QFontMetrics(PlotQFont(font)).height(), p.TextHeight("|"));
        p.TextOut(10, 7, "I");
    }
    const QRect ink = Ink(img);
    // The capital sits on the baseline, ascent pixels below the given top; its left edge is near x.
    EXPECT_EQ(ink.bottom(), 7 + ascent - 1);
    EXPECT_GE(ink.top(), 7);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 14);

    // A positive height is a cell height: ascent plus descent fit it.
    font.Height = 20;
    const QFontMetrics cell(PlotQFont(font));
    EXPECT_LE(cell.ascent() + cell.descent(), 20);
    EXPECT_GE(cell.ascent() + cell.descent(), 17);
}

TEST(GdiPainter, NotAndNotXorRestoreThePixelsWhenDrawnTwice)
{
    QImage base = Blank();
    {
        GdiPainter p(&base);
        // The left half is coloured and the right half white, so the line crosses both kinds of
        // pixel.
        p.SetBrush(0x3080C0, TBrushStyle::bsSolid);
        p.FillRect(0, 0, 20, 40);
    }
    for (const TPenMode mode : {TPenMode::pmNot, TPenMode::pmNotXor}) {
        QImage img = base;
        {
            GdiPainter p(&img);
            p.SetPen(0x00FF00, TPenStyle::psSolid, 1, mode);
            p.MoveTo(5, 10);
            p.LineTo(35, 10);
        }
        EXPECT_NE(img, base);
        if (mode == TPenMode::pmNot) {
            EXPECT_EQ(img.pixel(30, 10), Black);  // white inverted
            // Not inverts the destination and ignores the pen colour.
            EXPECT_EQ(img.pixel(5, 10) & 0xFFFFFF, ~base.pixel(5, 10) & 0xFFFFFF);
        }
        {
            GdiPainter p(&img);
            p.SetPen(0x00FF00, TPenStyle::psSolid, 1, mode);
            p.MoveTo(5, 10);
            p.LineTo(35, 10);
        }
        // A second identical line restores every pixel in both modes.
        EXPECT_EQ(img, base) << static_cast<int>(mode);
    }
}

TEST(GdiPainter, DiagonalBrushesRunTheirWay)
{
    // Forward diagonal hatch lines fall from left to right, backward diagonal lines rise.
    for (const auto& [style, dy] : {std::pair{TBrushStyle::bsFDiagonal, 1}, {TBrushStyle::bsBDiagonal, -1}}) {
        QImage img = Blank(32, 32);
        {
            GdiPainter p(&img);
            p.SetBrush(clBlack, style);
            p.FillRect(0, 0, 32, 32);
        }
        int hits = 0;
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x)
                if (img.pixel(x, y) == Black) {
                    ++hits;
                    // Within a 2-pixel border, each black pixel's neighbour at x+1, y+dy is black
                    // too, which shows the slope; more than 20 hits rule out an empty fill.
                    EXPECT_EQ(img.pixel(x + 1, y + dy), Black) << x << "," << y;
                }
        EXPECT_GT(hits, 20);
    }
}

TEST(GdiPainter, ClipIntersectsAndComesBack)
{
    QImage img = Blank();
    {
        GdiPainter p(&img);
        p.SetBrush(clBlack, TBrushStyle::bsSolid);
        p.IntersectClip(5, 5, 10, 10);
        p.IntersectClip(7, 0, 40, 40);
        p.FillRect(0, 0, 40, 40);
        // Clips intersect: (5,5,10,10) with (7,0,40,40) leaves columns 7..9 by rows 5..9.
        EXPECT_EQ(Ink(img), QRect(QPoint(7, 5), QPoint(9, 9)));
        p.RestoreClip();
        p.RestoreClip();
        // Two restores undo both intersections, so the corner can be painted again.
        p.FillRect(0, 0, 2, 2);
    }
    EXPECT_EQ(img.pixel(0, 0), Black);
    // clNone paints nothing.
    QImage none = Blank();
    {
        GdiPainter p(&none);
        p.SetBrush(clNone, TBrushStyle::bsSolid);
        p.SetPen(clNone, TPenStyle::psSolid, 1);
        p.Rectangle(0, 0, 10, 10);
        p.MoveTo(0, 20);
        p.LineTo(20, 20);
    }
    // clNone for both pen and brush leaves the image without ink.
    EXPECT_TRUE(Ink(none).isNull());
}

}  // namespace
}  // namespace kx
