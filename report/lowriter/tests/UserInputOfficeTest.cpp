// A user's clicks, drags and keys in the report document while the report writes it: they reach the office's
// document window as the user's input does (office_user), or through the window system (clicks, keys), and
// the report comes out as the one written without them; a close of the document waits for the report's end.
// Once the report has ended, and also when the program writing it is killed (at the next connection), the
// document takes the user's input again. A report appended to what the user typed leaves the user's
// paragraph as it was.
#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/WriterPlans.h"
#include "report/lowriter/tests/FlatOdt.h"
#include "report/lowriter/tests/OfficeTestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <thread>
#include <vector>

namespace kx::lowriter {
namespace {

LoWriterClient& Client() { return OfficeTestEnvironment::Client(); }

QString OutputPath(const QString& name)
{
    const QString out = QStringLiteral(KX_TEST_OUTPUT_DIR);
    QDir().mkpath(out);
    return out + "/" + name;
}

QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A grid page's text: a heading row and rows of numbers.
QString Grid(int rows, int columns)
{
    QString text;
    for (int i = 0; i < rows; ++i) {
        QStringList cells;
        for (int j = 0; j < columns; ++j)
            cells << (i == 0 ? QStringLiteral("Col %1").arg(j) : QStringLiteral("%1.%2").arg(i * 7 + j).arg(j));
        text += cells.join('\t') + "\r\n";
    }
    return text;
}

void NeverAsked() { ADD_FAILURE() << "the user was asked to click into a text document"; }

// Every writer of a report: headings, pictures, the three kinds of table.
void WriteReport()
{
    ASSERT_TRUE(Client().AddHeading("Data Graph", 2)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddGraph(Png(640, 400))) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Fit", 2)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddTableLeft(Grid(4, 2))) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddTableRightBold(Grid(8, 4))) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Residuals Graph", 2)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddGraph(Png(100, 60))) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Pearson's R", 2)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddTableRight(Grid(6, 3))) << Client().LastError().toStdString();
}

// The document as lines: each heading and paragraph with its text and style, its pictures, each table
// cell with its text and look.
QStringList Contents(const QString& name)
{
    std::string error;
    const QString path = OutputPath(name + ".fodt");
    QFile::remove(path);
    if (!Client().Api()->StoreReportDocument(QUrl::fromLocalFile(path).toString().toStdString(),
                                             "OpenDocument Text Flat XML", &error))
        return {QString::fromStdString("not stored: " + error)};
    const FlatOdt odt = ReadFlatOdt(path);
    if (!odt.Error.isEmpty()) return {"not read: " + odt.Error};
    const auto parent = [&](const QString& style) {
        const QString up = odt.Styles.value(style).Parent;
        return up.isEmpty() ? style : up;
    };
    QStringList lines;
    for (const OdtPicture& picture : odt.Pictures())
        lines << QStringLiteral("picture %1 x %2").arg(std::lround(picture.Width)).arg(std::lround(picture.Height));
    for (const OdtBlock& b : odt.Body) {
        switch (b.What) {
        case OdtBlock::Heading:
            lines << QStringLiteral("heading %1 [%2] %3").arg(b.OutlineLevel).arg(parent(b.Style), b.Text);
            break;
        case OdtBlock::Paragraph:
            lines << QStringLiteral("paragraph [%1] %2, %3 pictures").arg(parent(b.Style), b.Text).arg(b.Pictures.size());
            break;
        case OdtBlock::Table:
            lines << QStringLiteral("table %1x%2, %3 heading rows")
                         .arg(b.Grid.Rows.size())
                         .arg(b.Grid.Rows.value(0).size())
                         .arg(b.Grid.HeaderRows);
            for (int i = 0; i < b.Grid.Rows.size(); ++i)
                for (int j = 0; j < b.Grid.Rows[i].size(); ++j) {
                    const OdtCell& cell = b.Grid.Rows[i][j];
                    const OdtStyle para = odt.Resolved(cell.ParaStyle);
                    lines << QStringLiteral("  cell %1,%2 %3 align %4%5%6")
                                 .arg(i)
                                 .arg(j)
                                 .arg(cell.Text, para.TextAlign, para.Bold ? " bold" : "",
                                      odt.Resolved(cell.CellStyle).Background.isEmpty() ? "" : " shaded");
                }
            break;
        }
    }
    return lines;
}

// office_user, with the test office's pipe inherited.
QProcess* StartUser(const QStringList& arguments)
{
    auto* user = new QProcess;
    user->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    user->start(QStringLiteral(KX_OFFICE_USER), arguments);
    return user;
}

// Runs office_user to its end; true when what it checks holds (exit 0), false when not (3).
bool UserFinds(const QStringList& arguments)
{
    const std::string mode = arguments.value(0).toStdString();
    std::unique_ptr<QProcess> user(StartUser(arguments));
    if (!user->waitForFinished(60000)) {
        user->kill();
        user->waitForFinished(5000);
        ADD_FAILURE() << "office_user " << mode << " did not end";
        return false;
    }
    EXPECT_EQ(user->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(user->exitCode() == 0 || user->exitCode() == 3)
        << "office_user " << mode << " ended with " << user->exitCode();
    return user->exitStatus() == QProcess::NormalExit && user->exitCode() == 0;
}

// Types into the office's current document; true when the text then stands in it.
bool TypeReaches(const QString& text) { return UserFinds({"type", text}); }

// xdotool's output for these arguments; empty when it failed.
QString XdoTool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// A user's input through the window system (XTest, as xdotool gives it) into an office window, from three
// threads of their own until Stop, every few milliseconds: clicks of one button at random points of its
// document area, or (button 0) keys to the focused window.
class WindowUser {
public:
    WindowUser(const QString& window, int width, int height, int button)
    {
        // What a user might try on a document being written: undo, paste, close, type, delete, a new line.
        static const QStringList keys = {"ctrl+z", "ctrl+v", "ctrl+w", "x", "Delete", "BackSpace", "Return", "ctrl+a"};
        for (int t = 0; t < 3; ++t)
            Users.emplace_back([=, this] {
                QRandomGenerator random(7 + t);
                while (!Stopped) {
                    const int x = width / 4 + random.bounded(width / 2);
                    const int y = height * 3 / 10 + random.bounded(height * 6 / 10);
                    QProcess::execute(QStringLiteral("xdotool"),
                                      button == 0 ? QStringList{"key", keys[random.bounded(keys.size())]}
                                                  : QStringList{"mousemove", "--window", window, QString::number(x),
                                                                QString::number(y), "click", QString::number(button)});
                    ++Inputs;
                    std::this_thread::sleep_for(std::chrono::milliseconds(15));
                }
            });
    }
    ~WindowUser() { Stop(); }
    // Ends the input; answers how much there was.
    int Stop()
    {
        Stopped = true;
        for (std::thread& user : Users)
            if (user.joinable()) user.join();
        return Inputs;
    }

private:
    std::atomic<bool> Stopped{false};
    std::atomic<int> Inputs{0};
    std::vector<std::thread> Users;
};

class UserInput : public SharedOfficeTest {};

// The user's input through the window system, as the office's own robot does not give it: a right click's
// context menu puts the view cursor where the click was, a middle click pastes the selection the report
// made itself (the office owns the X selection while the report has a table or a picture selected), keys
// undo, paste and close. The office shows its window on the test display (KX_TEST_OFFICE_WINDOW, the entry
// lowriter_window_tests).
TEST_F(UserInput, InputThroughTheWindowSystemLeavesTheReportAsWithoutIt)
{
    if (!OfficeTestEnvironment::OfficeWithWindow()) GTEST_SKIP() << "needs the office's window on a display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";

    // The report's writers and a longer table, so that the input comes at every kind of step; its duration.
    const auto writeReport = [] {
        const auto start = std::chrono::steady_clock::now();
        WriteReport();
        EXPECT_TRUE(Client().AddTableRightBold(Grid(60, 5))) << Client().LastError().toStdString();
        EXPECT_TRUE(Client().AddHeading("End", 2)) << Client().LastError().toStdString();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    const double alone = writeReport();
    const QStringList undisturbed = Contents("window-undisturbed");
    Client().CloseReportSession();
    ASSERT_FALSE(HasFailure());

    const struct {
        const char* What;
        int Button;  // 0: keys
    } kinds[] = {{"right clicks", 3}, {"middle clicks", 2}, {"keys", 0}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.What);
        ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
        const QString window =
            XdoTool({"search", "--sync", "--onlyvisible", "--name", "LibreOffice Writer"}).split('\n').last();
        ASSERT_FALSE(window.isEmpty()) << "no Writer window on the display";
        XdoTool({"windowfocus", "--sync", window});
        const QRegularExpressionMatch size =
            QRegularExpression(R"(Geometry: (\d+)x(\d+))").match(XdoTool({"getwindowgeometry", window}));
        ASSERT_TRUE(size.hasMatch());
        WindowUser user(window, size.captured(1).toInt(), size.captured(2).toInt(), kind.Button);
        const double disturbed = writeReport();
        const int inputs = user.Stop();
        EXPECT_GT(inputs, 10);
        // Input the office has not taken yet goes to the document while it is still the report's.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(Contents("window-disturbed").join('\n').toStdString(), undisturbed.join('\n').toStdString());
        std::printf("%s: %d, report %.1f s (%.1f s without input)\n", kind.What, inputs, disturbed, alone);
        Client().CloseReportSession();
    }

    // Nothing of the input reaches the next report.
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    const double after = writeReport();
    EXPECT_EQ(Contents("window-after").join('\n').toStdString(), undisturbed.join('\n').toStdString());
    std::printf("the next report: %.1f s\n", after);
    Client().CloseReportSession();

    // The report has ended: the document, shown in front, takes the user's keys again.
    XdoTool({"type", "--delay", "20", "zq"});
    ASSERT_TRUE(Client().OpenReportDocument(true, NeverAsked)) << Client().LastError().toStdString();
    EXPECT_TRUE(Contents("window-typed-after").filter("zq").size() == 1) << "the keys did not reach the document";
    Client().CloseReportSession();
}

// Another client of the office closes the report document while it is written, as Writer's Close Document
// does once the user said "Don't Save": the office refuses until the report has ended and lives on, the
// report comes out whole, and the close, whose ownership was handed over, is carried out once the report
// session has ended.
TEST_F(UserInput, ADocumentClosedWhileTheReportWritesItIsClosedAfterTheReport)
{
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    WriteReport();
    const QStringList undisturbed = Contents("close-undisturbed");
    Client().CloseReportSession();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    QProcess closer;
    closer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    closer.start(QStringLiteral(KX_OFFICE_CLOSER), {"6", "300"});
    ASSERT_TRUE(closer.waitForStarted(10000));
    WriteReport();
    // Every try comes while the document is the report's: the session lasts until the closer is through.
    QStringList tries;
    while (tries.size() < 6 && closer.waitForReadyRead(60000))
        while (closer.canReadLine()) tries << QString::fromUtf8(closer.readLine()).trimmed();
    EXPECT_EQ(tries.join(' ').toStdString(), "vetoed vetoed vetoed vetoed vetoed vetoed");
    EXPECT_EQ(Contents("closed-during-report").join('\n').toStdString(), undisturbed.join('\n').toStdString());
    EXPECT_TRUE(Client().CloseReportSession()) << Client().LastError().toStdString();

    closer.closeWriteChannel();
    ASSERT_TRUE(closer.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(closer.readAllStandardOutput()).trimmed().toStdString(), "closed");
    EXPECT_EQ(::kill(static_cast<pid_t>(OfficeTestEnvironment::Office()->Pid()), 0), 0) << "the office died";
    EXPECT_TRUE(Client().ConnectRunning()) << Client().LastError().toStdString();
}

// A close asked as the block is lifted, once the closes handed over during the report have been taken and
// before the veto is removed (the office asks the listeners it had when a close began), goes through:
// refused, it would leave its ownership with a veto nobody asks again, and the document open.
TEST_F(UserInput, ACloseAskedAsTheBlockIsLiftedGoesThrough)
{
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Lifted", 2)) << Client().LastError().toStdString();
    // The closer's one try and what became of the document.
    QString closer;
    Client().Api()->WhenLiftingBlock([&closer] {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(KX_OFFICE_CLOSER), {"1", "0"});
        process.waitForStarted(10000);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000)) process.kill();
        closer = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    });
    const bool closed = Client().CloseReportSession();
    Client().Api()->WhenLiftingBlock({});
    EXPECT_TRUE(closed) << Client().LastError().toStdString();
    EXPECT_EQ(closer.toStdString(), "closed closed");
    EXPECT_EQ(::kill(static_cast<pid_t>(OfficeTestEnvironment::Office()->Pid()), 0), 0) << "the office died";
    EXPECT_TRUE(Client().ConnectRunning()) << Client().LastError().toStdString();
}

// The report shown at the session's close is the document in front, where the user's keys go, also when the
// user opened another document while it was written: its windows take input again before it is asked to the
// front and for the focus, which a disabled window is not given.
TEST_F(UserInput, TheReportIsInFrontOnceTheSessionHasClosed)
{
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Report in front", 2)) << Client().LastError().toStdString();
    std::string error;
    ASSERT_TRUE(Client().Api()->NewOfficeDocument(2, &error)) << error;
    ASSERT_TRUE(Client().CloseReportSession()) << Client().LastError().toStdString();
    EXPECT_TRUE(UserFinds({"front", "Report in front"})) << "the report is not the document in front";
}

TEST_F(UserInput, ClicksDragsAndKeysDuringTheReportLeaveItAsWithoutThem)
{
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    WriteReport();
    const QStringList undisturbed = Contents("input-undisturbed");
    Client().CloseReportSession();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    std::unique_ptr<QProcess> user(StartUser({"flood"}));
    ASSERT_TRUE(user->waitForStarted(10000));
    WriteReport();
    // The user's last input is handled before the report ends.
    user->closeWriteChannel();
    ASSERT_TRUE(user->waitForFinished(60000));
    EXPECT_EQ(user->exitCode(), 0);
    const int events = user->readAllStandardOutput().trimmed().toInt();
    EXPECT_GT(events, 20);
    const QStringList disturbed = Contents("input-disturbed");
    EXPECT_EQ(disturbed.join('\n').toStdString(), undisturbed.join('\n').toStdString());
    Client().CloseReportSession();

    // The report has ended: the document takes the user's input again.
    EXPECT_TRUE(TypeReaches("afterwards"));
}

TEST_F(UserInput, TheDocumentTakesInputAgainWhenTheProgramWritingItIsKilled)
{
    std::unique_ptr<QProcess> program(StartUser({"hold", KX_PLUGIN_FILE}));
    ASSERT_TRUE(program->waitForReadyRead(60000));
    ASSERT_EQ(program->readLine().trimmed(), QByteArray("ready"));
    EXPECT_FALSE(TypeReaches("during"));

    ::kill(static_cast<pid_t>(program->processId()), SIGKILL);
    ASSERT_TRUE(program->waitForFinished(10000));
    // The next program to connect lifts the block; the office had dropped its close veto already.
    Client().Disconnect();
    ASSERT_TRUE(Client().ConnectRunning()) << Client().LastError().toStdString();
    EXPECT_TRUE(TypeReaches("killed"));
    std::string error;
    EXPECT_TRUE(Client().Api()->CloseAllDocuments(&error)) << error;
}

TEST_F(UserInput, AReportAppendedToTheUsersTextStartsInAParagraphOfItsOwn)
{
    std::string error;
    ASSERT_TRUE(Client().ConnectRunning()) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().Api()->NewOfficeDocument(2, &error)) << error;
    ASSERT_TRUE(TypeReaches("The user types"));

    ASSERT_TRUE(Client().OpenReportDocument(true, NeverAsked)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Data Graph", 2)) << Client().LastError().toStdString();
    ASSERT_TRUE(Client().AddHeading("Fit", 2)) << Client().LastError().toStdString();
    // The user's paragraph, then the report's; the report ends in an empty paragraph.
    const QStringList contents = Contents("append-users-text").mid(0, 3);
    EXPECT_EQ(contents.join('\n').toStdString(), QStringList({"paragraph [Standard] The user types, 0 pictures",
                                                               "heading 2 [Heading_20_2] Data Graph",
                                                               "heading 2 [Heading_20_2] Fit"})
                                                      .join('\n')
                                                      .toStdString());
}

// After a picture the next heading has a paragraph of its own, however soon the view leaves the picture: a
// heading written into the picture's paragraph would carry the picture.
TEST_F(UserInput, EveryPictureKeepsItsParagraphBeforeTheNextHeading)
{
    ASSERT_TRUE(Client().OpenReportDocument(false, NeverAsked)) << Client().LastError().toStdString();
    QStringList want;
    for (int k = 0; k < 6; ++k) {
        const QString heading = QStringLiteral("Graph %1").arg(k);
        ASSERT_TRUE(Client().AddHeading(heading, 2)) << Client().LastError().toStdString();
        ASSERT_TRUE(Client().AddGraph(k % 2 == 0 ? Png(100, 60) : Png(640, 400))) << Client().LastError().toStdString();
        want << "heading 2 [Heading_20_2] " + heading << "paragraph [Text_20_body] " << "paragraph [Standard] ";
    }
    // The paragraphs in order; where the file writes a picture's frame does not count here.
    QStringList body;
    for (const QString& line : Contents("pictures-then-headings"))
        if (!line.startsWith("picture ")) body << line.section(',', 0, 0);
    EXPECT_EQ(body.join('\n').toStdString(), (want << "paragraph [Standard] ").join('\n').toStdString());
}

}  // namespace
}  // namespace kx::lowriter
