// The writers through the plug-in into the test program's headless office. One report document is written
// once (a user bookmark, headings of levels 2, 0, 3 and 9, a large and a small picture, the three tables),
// stored as flat XML and as PDF, and the XML is checked for what each writer made. A report of small tables
// is written three times and the widths of its tables compared. Reports are appended to documents of the
// user's whose last paragraph holds a picture.
#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/WriterPlans.h"
#include "report/lowriter/tests/FlatOdt.h"
#include "report/lowriter/tests/OfficeTestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kx::lowriter {

// The office tests share one office.
class OfficeTest : public SharedOfficeTest {
protected:
    static LoWriterClient& Client() { return OfficeTestEnvironment::Client(); }

    // Why a connection to the test office failed: the plug-in's reason and what became of the office.
    static std::string OfficeState()
    {
        return (Client().LastError() + "; " + OfficeTestEnvironment::Office()->State()).toStdString();
    }

    static QString OutputPath(const QString& name)
    {
        const QString out = QStringLiteral(KX_TEST_OUTPUT_DIR);
        QDir().mkpath(out);
        return out + "/" + name;
    }

    // Stores the report document and reads it back.
    static FlatOdt StoreAndRead(const QString& name)
    {
        std::string error;
        const QString path = OutputPath(name + ".fodt");
        QFile::remove(path);
        const bool stored = Client().Api()->StoreReportDocument(QUrl::fromLocalFile(path).toString().toStdString(),
                                                                "OpenDocument Text Flat XML", &error);
        EXPECT_TRUE(stored) << error;
        FlatOdt odt = ReadFlatOdt(path);
        EXPECT_TRUE(odt.Error.isEmpty()) << odt.Error.toStdString();
        return odt;
    }

    static QStringList HeadingTexts(const FlatOdt& odt)
    {
        QStringList texts;
        for (const OdtBlock& h : odt.Headings()) texts << h.Text;
        return texts;
    }

    static void NeverAsked() { ADD_FAILURE() << "the user was asked to click into a text document"; }
};

namespace {

QImage Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

QByteArray Png(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The size the office gives a picture of its own: pixels at the image's resolution.
double NaturalWidth(const QImage& image) { return image.width() * 100000.0 / image.dotsPerMeterX(); }

// Two rows of three cells, as a grid page puts them on the clipboard.
const QString kGrid = QStringLiteral("Name\tValue\tUnit\r\nKendall's \u03c4\t(\u2202Y/\u2202P1)*P1\t1.5\r\n");
const QString kTau = QStringLiteral("Kendall's \u03c4");
const QString kPartial = QStringLiteral("(\u2202Y/\u2202P1)*P1");

class ReportDocument : public OfficeTest {
protected:
    static void SetUpTestSuite()
    {
        if (OfficeTestEnvironment::Office() == nullptr) return;
        LoWriterClient& client = Client();
        Written = false;
        std::string error;
        const auto ok = [&](bool done, const char* what) {
            if (!done) ADD_FAILURE() << what << ": " << client.LastError().toStdString() << error;
            return done;
        };
        Written = ok(client.OpenReportDocument(false, NeverAsked), "open") &&
                  ok(client.Api()->InsertBookmarkAtEnd("Mine", &error), "user bookmark") &&
                  ok(client.Api()->ReportTextWidth(&TextWidth, &error), "text width") &&
                  ok(client.AddHeading("Fit Graph", 2), "heading 2") &&
                  ok(client.AddGraph(Png(Large)), "large picture") &&
                  ok(client.AddHeading(kTau, 0), "heading 0") &&
                  ok(client.AddGraph(Png(Small)), "small picture") &&
                  ok(client.AddHeading("Fit", 3), "heading 3") && ok(client.AddTableLeft(kGrid), "left table") &&
                  ok(client.AddTableRightBold(kGrid), "right-bold table") &&
                  ok(client.AddHeading(kPartial, 9), "heading 9") && ok(client.AddTableRight(kGrid), "right table");
        if (Written) {
            Odt = StoreAndRead("report");
            const QString pdf = OutputPath("report.pdf");
            ok(client.Api()->StoreReportDocument(QUrl::fromLocalFile(pdf).toString().toStdString(),
                                                 "writer_pdf_Export", &error),
               "pdf");
        }
        client.CloseReportSession();
    }

    void SetUp() override
    {
        OfficeTest::SetUp();
        if (!Written) GTEST_SKIP() << "the report was not written";
    }
    void TearDown() override {}

    // The cell's look as the file states it.
    static CellPlan LookOf(const OdtCell& cell)
    {
        const OdtStyle para = Odt.Resolved(cell.ParaStyle);
        CellPlan look;
        look.RightAligned = para.TextAlign == QLatin1String("end") || para.TextAlign == QLatin1String("right");
        look.Shaded = Odt.Resolved(cell.CellStyle).Background.compare(QLatin1String("#e6e6ff"), Qt::CaseInsensitive) == 0;
        look.Bold = para.Bold;
        return look;
    }

    static inline bool Written = false;
    static inline FlatOdt Odt;
    static inline int TextWidth = 0;
    static inline const QImage Large = Picture(640, 400);
    static inline const QImage Small = Picture(100, 60);
};

TEST_F(ReportDocument, HeadingsCarryTheirOutlineLevelsAndTexts)
{
    const QList<OdtBlock> headings = Odt.Headings();
    ASSERT_EQ(headings.size(), 3);
    const struct {
        int Level;
        QString Text;
        QString Parent;
    } want[] = {{2, "Fit Graph", "Heading_20_2"}, {3, "Fit", "Heading_20_3"}, {9, kPartial, "Heading_20_9"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(headings[i].OutlineLevel, want[i].Level);
        EXPECT_EQ(headings[i].Text, want[i].Text);
        const QString style = headings[i].Style;
        EXPECT_TRUE(style == want[i].Parent || Odt.Styles.value(style).Parent == want[i].Parent)
            << style.toStdString();
    }
    // Level 0: a plain paragraph in the default paragraph style.
    int plain = 0;
    for (const OdtBlock& b : Odt.Body) {
        if (b.What != OdtBlock::Paragraph || b.Text != kTau) continue;
        ++plain;
        EXPECT_TRUE(b.Style == "Standard" || Odt.Styles.value(b.Style).Parent == "Standard") << b.Style.toStdString();
    }
    EXPECT_EQ(plain, 1);
}

TEST_F(ReportDocument, LargePictureTakesHalfTheTextWidthAndSmallOneKeepsItsSize)
{
    const QList<OdtPicture> pictures = Odt.Pictures();
    ASSERT_EQ(pictures.size(), 2);
    // Lengths come back in inches with four decimals: 0.13 hundredths of a millimetre.
    const double half = TextWidth / 2;
    EXPECT_NEAR(pictures[0].Width, half, 1.0);
    EXPECT_NEAR(pictures[0].Height, half * Large.height() / Large.width(), 1.5);
    EXPECT_GT(NaturalWidth(Large), half);
    EXPECT_NEAR(pictures[1].Width, NaturalWidth(Small), 1.0);
    EXPECT_LT(NaturalWidth(Small), half);
}

// Each picture stands in an empty paragraph of its own: not in the heading written after it (of level 0 a
// plain paragraph with text), which would carry it along.
TEST_F(ReportDocument, EveryPictureHasAParagraphWithoutTextOfItsOwn)
{
    int pictures = 0;
    for (const OdtBlock& b : Odt.Body) {
        if (b.Pictures.isEmpty()) continue;
        pictures += b.Pictures.size();
        EXPECT_EQ(b.What, OdtBlock::Paragraph) << b.Text.toStdString();
        EXPECT_EQ(b.Pictures.size(), 1) << b.Text.toStdString();
        EXPECT_TRUE(b.Text.isEmpty()) << b.Text.toStdString();
    }
    EXPECT_EQ(pictures, 2);
}

TEST_F(ReportDocument, TablesHaveTheGridsShapeTextsAndPlannedLook)
{
    const QList<OdtTable> tables = Odt.Tables();
    ASSERT_EQ(tables.size(), 3);
    const TableKind kinds[] = {TableKind::Left, TableKind::RightBold, TableKind::Right};
    const QStringList texts[] = {{"Name", "Value", "Unit"}, {kTau, kPartial, "1.5"}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE("table " + std::to_string(t));
        const OdtTable& table = tables[t];
        EXPECT_EQ(table.HeaderRows, kinds[t] == TableKind::Left ? 0 : 1);
        ASSERT_EQ(table.Rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(table.Rows[i].size(), 3);
            for (int j = 0; j < 3; ++j) {
                const OdtCell& cell = table.Rows[i][j];
                EXPECT_EQ(cell.Text, texts[i][j]) << "cell " << i << "," << j;
                EXPECT_FALSE(cell.Text.contains('\r'));
                EXPECT_EQ(LookOf(cell), PlanCell(kinds[t], i, j)) << "cell " << i << "," << j;
            }
        }
    }
}

TEST_F(ReportDocument, UserBookmarkStaysAndNoneOfOursIsLeft)
{
    EXPECT_EQ(Odt.Bookmarks, QStringList{"Mine"});
}

// Small tables of one to three rows, as the statistics and info pages give them, in an order of the kinds
// that a report mixes: the writer's steps through the cells of such a table take about as long as, or less
// than, the office's view takes to offer the commands of a table the cursor went into.
const QString kStats = QStringLiteral("Kendall's \u03c4\t0.81234\r\nProbability\t1.2345E-05\r\n");
const QString kParameters = QStringLiteral("Parameter\tValue\r\nP1\t1.2345\r\nP2\t-4.5678\r\n");
const struct {
    TableKind Kind;
    QString Text;
} kSmallTables[] = {
    {TableKind::Left, kStats},
    {TableKind::RightBold, kParameters},
    {TableKind::Right, QStringLiteral("Parameter\tValue\tStd. Error\r\nP1\t1.2345\t0.0012\r\n")},
    {TableKind::Left, QStringLiteral("Program\tKurvex\r\nFunction\tY = P1*exp(-P2*X)\r\n")},
    {TableKind::RightBold, QStringLiteral("Parameter\tValue\r\nP1\t1.2345\r\n")},
    {TableKind::Left, QStringLiteral("Kendall's \u03c4\t0.81234\r\n")},
    {TableKind::RightBold, kParameters},
    {TableKind::Left, kStats},
};

bool AddTable(LoWriterClient& client, TableKind kind, const QString& text)
{
    switch (kind) {
    case TableKind::Left: return client.AddTableLeft(text);
    case TableKind::RightBold: return client.AddTableRightBold(text);
    case TableKind::Right: return client.AddTableRight(text);
    }
    return false;
}

// The same report written again and again: every table ends at its minimal column widths each time (the
// right table too, which differs only in not being limited to the text width first), and each table has
// the same widths in every report. A table whose selecting or narrowing went nowhere keeps the text width split evenly, or
// narrows only the column the cursor was in.
TEST_F(OfficeTest, SameTablesWrittenAgainComeOutAtTheSameMinimalWidths)
{
    constexpr int kReports = 3;
    int textWidth = 0;
    QList<QList<QList<double>>> reports;  // per report, per table, the column widths
    for (int r = 0; r < kReports; ++r) {
        ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
        std::string error;
        ASSERT_TRUE(Client().Api()->ReportTextWidth(&textWidth, &error)) << error;
        ASSERT_TRUE(Client().AddHeading("Statistics", 2));
        for (const auto& table : kSmallTables)
            ASSERT_TRUE(AddTable(Client(), table.Kind, table.Text)) << Client().LastError().toStdString();
        const FlatOdt odt = StoreAndRead(QStringLiteral("same-tables-%1").arg(r));
        Client().CloseReportSession();
        const QList<OdtTable> tables = odt.Tables();
        ASSERT_EQ(tables.size(), std::ssize(kSmallTables));
        QList<QList<double>> widths;
        for (const OdtTable& table : tables) widths << odt.ColumnWidths(table);
        reports << widths;
    }

    for (int t = 0; t < std::ssize(kSmallTables); ++t) {
        SCOPED_TRACE("table " + std::to_string(t));
        const QList<double>& first = reports[0][t];
        ASSERT_EQ(first.size(), kSmallTables[t].Text.section("\r\n", 0, 0).count('\t') + 1);
        for (int r = 0; r < kReports; ++r) {
            const QList<double>& columns = reports[r][t];
            ASSERT_EQ(columns.size(), first.size()) << "report " << r;
            for (int j = 0; j < columns.size(); ++j) {
                // Lengths come back in inches with four decimals: 0.13 hundredths of a millimetre.
                EXPECT_NEAR(columns[j], first[j], 1.0) << "report " << r << ", column " << j;
                // Short texts: minimal columns are far narrower than the text width split evenly.
                EXPECT_LT(columns[j], 0.75 * textWidth / columns.size())
                    << "report " << r << ", column " << j;
            }
        }
    }
}

// The user clicks into the report document while it is written: into its first heading, into an earlier
// table, onto a picture. A left and a right-bold table written next still go to the report's end, after
// their heading, which keeps its text.
TEST_F(OfficeTest, AClickIntoTheDocumentNeverMovesWhereTheTablesGo)
{
    const struct {
        const char* Name;
        LoCursorPlace Place;
    } cases[] = {
        {"first heading", LoCursorAtStart},
        {"earlier table", LoCursorInFirstTable},
        {"picture", LoCursorOnLastPicture},
    };
    const QString pearson = QStringLiteral("Pearson's R (Lin. Corr. Coeff.)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
        ASSERT_TRUE(Client().AddHeading("Fit Graph", 2));
        ASSERT_TRUE(Client().AddGraph(Png(Picture(100, 60))));
        ASSERT_TRUE(Client().AddHeading("Fit", 2));
        ASSERT_TRUE(Client().AddTableLeft(kStats));
        ASSERT_TRUE(Client().AddHeading(pearson, 2));
        std::string error;
        ASSERT_TRUE(Client().Api()->PlaceViewCursor(c.Place, &error)) << error;
        ASSERT_TRUE(Client().AddTableLeft(kGrid)) << Client().LastError().toStdString();
        ASSERT_TRUE(Client().Api()->PlaceViewCursor(c.Place, &error)) << error;
        ASSERT_TRUE(Client().AddTableRightBold(kGrid)) << Client().LastError().toStdString();
        const FlatOdt odt = StoreAndRead(QStringLiteral("click-%1").arg(int(c.Place)));
        Client().CloseReportSession();

        const auto text = [](const QStringList& list) { return list.join(" | ").toStdString(); };
        EXPECT_EQ(text(HeadingTexts(odt)), text({"Fit Graph", "Fit", pearson}));
        QStringList order;  // the body's headings and tables, with each table's first cell
        for (const OdtBlock& b : odt.Body) {
            if (b.What == OdtBlock::Heading) order << b.Text;
            if (b.What == OdtBlock::Table) order << "table " + b.Grid.Rows.value(0).value(0).Text;
        }
        EXPECT_EQ(text(order),
                  text({"Fit Graph", "Fit", "table " + kTau, pearson, "table Name", "table Name"}));
        const QList<OdtTable> tables = odt.Tables();
        ASSERT_EQ(tables.size(), 3);
        for (int t = 1; t < 3; ++t) {
            ASSERT_EQ(tables[t].Rows.size(), 2) << "table " << t;
            EXPECT_EQ(tables[t].Rows[1].value(1).Text, kPartial) << "table " << t;
        }
    }
}

// The office's process, by which the program tells an office at work on a long call from one that stopped.
TEST_F(OfficeTest, TheOfficesProcessIsTheOneBehindThePipe)
{
    ASSERT_TRUE(Client().ConnectRunning()) << OfficeState();
    EXPECT_EQ(Client().Api()->OfficeProcessId(), OfficeTestEnvironment::Office()->Pid());
    EXPECT_GT(Client().Api()->OfficeCpuMilliseconds(), 0);
    // The connection found the office's type libraries without writing the environment, which the program's
    // other threads read meanwhile.
    if (!OfficeTestEnvironment::UreBootstrapPreset()) {
        EXPECT_EQ(std::getenv("URE_BOOTSTRAP"), nullptr);
    }
}

TEST_F(OfficeTest, CurrentComponentGivesUpAfterElevenAttemptsWithoutDocument)
{
    std::string error;
    ASSERT_TRUE(Client().ConnectRunning()) << OfficeState();
    ASSERT_TRUE(Client().Api()->CloseAllDocuments(&error)) << error;
    int attempts = 0;
    EXPECT_FALSE(Client().Api()->RetryCurrentTextDocument(&attempts, &error));
    EXPECT_EQ(attempts, 11);
}

TEST_F(OfficeTest, VersionFromConfigurationMatchesInstallationAndCommandLine)
{
    QString version;
    ASSERT_TRUE(Client().OfficeVersion(version)) << Client().LastError().toStdString();
    ASSERT_FALSE(version.isEmpty());

    // The installation's own configuration data.
    EXPECT_EQ(version, InstalledProductValue(QStringLiteral("ooSetupVersionAboutBox")));

    // What the office prints: "LibreOffice 7.4.7.2 40(Build:2)".
    QTemporaryDir profile;
    QProcess office;
    office.start(QStringLiteral(KX_LO_PROGRAM_DIR "/soffice.bin"),
                 {"--version", "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString()});
    ASSERT_TRUE(office.waitForFinished(30000));
    const QString printed = QString::fromUtf8(office.readAllStandardOutput());
    EXPECT_TRUE(printed.split(' ').contains(version)) << printed.toStdString();
}

TEST_F(OfficeTest, HeadingGoesIntoTheReportDocumentWhileAnotherIsCurrent)
{
    std::string error;
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Report", 1));
    ASSERT_TRUE(Client().Api()->NewOfficeDocument(2, &error)) << error;
    ASSERT_TRUE(Client().AddHeading("Only in the report", 1)) << Client().LastError().toStdString();
    EXPECT_EQ(HeadingTexts(StoreAndRead("own-frame-report")), (QStringList{"Report", "Only in the report"}));

    // The other document is the office's current one, and it stayed empty.
    Client().Api()->ReleaseReportDocument();
    ASSERT_TRUE(Client().Api()->UseCurrentTextDocument(&error)) << error;
    EXPECT_EQ(HeadingTexts(StoreAndRead("own-frame-other")), QStringList{});
}

TEST_F(OfficeTest, AppendWritesIntoTheOpenTextDocumentAndNewDocumentOtherwise)
{
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked));
    ASSERT_TRUE(Client().AddHeading("First", 1));
    Client().CloseReportSession();
    EXPECT_FALSE(Client().IsConnected());

    ASSERT_TRUE(Client().OpenReportDocument(true, NeverAsked));
    ASSERT_TRUE(Client().AddHeading("Second", 1));
    EXPECT_EQ(HeadingTexts(StoreAndRead("append-on")), (QStringList{"First", "Second"}));
    Client().CloseReportSession();

    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked));
    ASSERT_TRUE(Client().AddHeading("Third", 1));
    EXPECT_EQ(HeadingTexts(StoreAndRead("append-off")), QStringList{"Third"});
}

// A picture of the user's with this anchor, its PNG bytes inline in the document.
QString UsersPicture(const char* anchor)
{
    return QStringLiteral(R"(<draw:frame draw:name="Users" text:anchor-type="%1" svg:width="2cm" svg:height="1.2cm">)"
                          R"(<draw:image><office:binary-data>%2</office:binary-data></draw:image></draw:frame>)")
        .arg(QLatin1String(anchor), QString::fromLatin1(Png(Picture(100, 60)).toBase64()));
}

class AppendedReport : public OfficeTest {
protected:
    // Opens a document of the user's, a paragraph of text and then a last paragraph of this body, appends a
    // report of two headings to it, and answers the document's paragraphs and headings as "style: text,
    // pictures", without the empty paragraph the report ends in.
    static QStringList AppendTo(const QString& name, const QString& lastParagraph)
    {
        const QString path = OutputPath(name + "-users.fodt");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {"not written: " + path};
        file.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text>
  <text:p text:style-name="Standard">The user's text</text:p>
  <text:p text:style-name="Standard">%1</text:p>
 </office:text></office:body>
</office:document>
)")
                       .arg(lastParagraph)
                       .toUtf8());
        file.close();

        std::string error;
        if (!Client().ConnectRunning()) return {"no office: " + QString::fromStdString(OfficeState())};
        if (!Client().Api()->LoadOfficeDocument(QUrl::fromLocalFile(path).toString().toStdString(), &error))
            return {"not loaded: " + QString::fromStdString(error)};
        if (!Client().OpenReportDocument(true, NeverAsked) || !Client().AddHeading("Data Graph", 2) ||
            !Client().AddHeading("Fit", 2))
            return {"not written: " + Client().LastError()};
        const FlatOdt odt = StoreAndRead(name);
        Client().CloseReportSession();
        if (Client().ConnectRunning()) Client().Api()->CloseAllDocuments(&error);

        QStringList body;
        for (const OdtBlock& b : odt.Body) {
            const QString parent = odt.Styles.value(b.Style).Parent;
            QString style = parent.isEmpty() ? b.Style : parent;
            body << QStringLiteral("%1: %2, %3").arg(style.replace("_20_", " "), b.Text).arg(b.Pictures.size());
        }
        if (!body.isEmpty() && body.last().endsWith(": , 0")) body.removeLast();
        return body;
    }
};

// A report appended to a document whose last paragraph holds a picture of the user's and no text: the
// picture keeps its paragraph, whatever its anchor, and the report starts in a paragraph of its own after
// it. A last paragraph that shows nothing (a bookmark is no content) becomes the report's first heading, as an
// empty one does.
TEST_F(AppendedReport, APictureOnlyLastParagraphKeepsItsPictureAndStyle)
{
    const QStringList afterPicture{"Standard: The user's text, 0", "Standard: , 1", "Heading 2: Data Graph, 0",
                                   "Heading 2: Fit, 0"};
    const struct {
        const char* Name;
        QString LastParagraph;
        QStringList Want;
    } cases[] = {
        {"as-char", UsersPicture("as-char"), afterPicture},
        {"char", UsersPicture("char"), afterPicture},
        {"paragraph", UsersPicture("paragraph"), afterPicture},
        {"bookmark", R"(<text:bookmark text:name="Mine"/>)",
         {"Standard: The user's text, 0", "Heading 2: Data Graph, 0", "Heading 2: Fit, 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList body = AppendTo(QStringLiteral("append-after-%1").arg(c.Name), c.LastParagraph);
        EXPECT_EQ(body.join(" | ").toStdString(), c.Want.join(" | ").toStdString());
    }
}

}  // namespace
}  // namespace kx::lowriter
