// LibreOffice Writer's report writer against the scripted stand-in plug-in: the boxes of the opening, the
// heading level and clipboard contents handed to the plug-in, and failed calls raised with its text.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "report/LoWriterReportWriter.h"
#include "report/lowriter/tests/FakePlugin.h"
#include "report/tests/FakeOffice.h"
#include "shell/MessageBoxes.h"
#include "shell/tests/ResponderGuard.h"

namespace kx::testing {
namespace {

using Calls = std::vector<std::string>;

TEST(LoWriterReportWriter, WithoutThePluginTheFactoryAnswersNothing)
{
    QTemporaryDir empty;
    EXPECT_EQ(CreateLoWriterReportWriter(empty.path()), nullptr);
    EXPECT_NE(CreateLoWriterReportWriter(QStringLiteral(KX_FAKE_PLUGIN_DIR)), nullptr);
}

TEST(LoWriterReportWriter, OpeningShowsItsBoxesOutsideRunsOnly)
{
    // Each row scripts the plug-in's four answers and whether a Monte Carlo run is on, then gives
    // the expected result of OpenDocument and the one box it should show.
    const struct {
        const char* Name;
        bool Append, ConnectOk, CurrentIsText, NewDocumentOk, RetryOk, InRun;
        bool Opened;
        const char* Caption;  // nullptr: no box
        const char* Text;
    } cases[] = {
        {"no connection", false, false, true, true, true, false, false, rscerrerror,
         "OpenOffice connection is impossible"},
        {"no connection during a run", false, false, true, true, true, true, false, nullptr, nullptr},
        {"append into the current document", true, true, true, true, false, false, true, nullptr, nullptr},
        {"no new document: the user is asked", false, true, false, false, true, false, true,
         rscerrinformation, "Click in active Text Document and\r\n\r\nthen click the OK button."},
        {"asked, and still none", true, true, false, false, false, false, false, rscerrinformation,
         "Click in active Text Document and\r\n\r\nthen click the OK button."},
    };
    lowriter::FakePluginScript& script = FakePlugin();
    for (const auto& c : cases) {
        // A fresh writer for each case, so no connection or document carries over from the case
        // before.
        const auto writer = CreateLoWriterReportWriter(QStringLiteral(KX_FAKE_PLUGIN_DIR));
        ASSERT_NE(writer, nullptr);
        // The case's columns fill the script's first four members; the shared script is replaced
        // whole, so nothing from the previous case remains.
        script = {c.ConnectOk, c.CurrentIsText, c.NewDocumentOk, c.RetryOk, {}, true, {}, {}};
        // The flag is set only around OpenDocument and cleared at once, so later cases and tests
        // start outside a run.
        MonteCarloRunning = c.InRun;
        // Made after the writer and script, so it records only the boxes that OpenDocument shows.
        ScriptedMsgBoxes boxes;
        EXPECT_EQ(writer->OpenDocument(c.Append), c.Opened) << c.Name;
        MonteCarloRunning = false;
        if (c.Caption == nullptr) {
            EXPECT_TRUE(boxes.Requests().empty()) << c.Name;
        } else {
            ASSERT_EQ(boxes.Requests().size(), 1u) << c.Name;
            EXPECT_EQ(boxes.Requests()[0].Caption, QString::fromUtf8(c.Caption)) << c.Name;
            EXPECT_EQ(boxes.Requests()[0].Text, QString::fromUtf8(c.Text)) << c.Name;
        }
        // Disconnect is last only when a connection was made but no document opened: "asked, and
        // still none" (ConnectOk, not Opened) ends so, while "no connection" and "append" do not.
        EXPECT_EQ(script.Calls.back() == "Disconnect", c.ConnectOk && !c.Opened) << c.Name;
    }
}

// The report connects to the office the probe found, not to the one the program was built against.
TEST(LoWriterReportWriter, ConnectsToTheOfficeTheProbeFound)
{
    lowriter::FakePluginScript& script = FakePlugin();
    const auto writer = CreateLoWriterReportWriter(QStringLiteral(KX_FAKE_PLUGIN_DIR));
    ASSERT_NE(writer, nullptr);
    // Emptied after the writer is made, so ConnectFolder holds only what this OpenDocument passes.
    script = {};
    // The office folder comes from LibreOfficeDirVariable; both the connect and
    // LibreOfficeProgramDir must follow it.
    const EnvScope dir(LibreOfficeDirVariable, "/opt/other-office/program");
    ScriptedMsgBoxes boxes;
    EXPECT_TRUE(writer->OpenDocument(false));
    EXPECT_EQ(script.ConnectFolder, "/opt/other-office/program");
    EXPECT_EQ(LibreOfficeProgramDir(), QStringLiteral("/opt/other-office/program"));
}

TEST(LoWriterReportWriter, WritersHandTheClipboardAndHeadingLevelToThePlugin)
{
    lowriter::FakePluginScript& script = FakePlugin();
    script = {};
    const auto writer = CreateLoWriterReportWriter(QStringLiteral(KX_FAKE_PLUGIN_DIR));
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->OpenDocument(false));
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The global level is saved and restored so other tests keep theirs; the plug-in gets level
    // and text joined, as in "3:Kendall's τ".
    const int32_t savedLevel = RptHeadingStyleLevel;
    RptHeadingStyleLevel = 3;
    writer->AddHeading(QStringLiteral("Kendall's \u03c4"));
    RptHeadingStyleLevel = savedLevel;
    EXPECT_EQ(script.LastArgument, "3:Kendall's \u03c4");

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    clipboard->setImage(image);
    writer->AddGraph();
    // The graph's argument must parse as an unsigned number above zero; std::stoul throws on a
    // non-numeric text.
    EXPECT_GT(std::stoul(script.LastArgument), 0u);

    // The clipboard's CRLF line ends reach the plug-in as LF only.
    clipboard->setText(QStringLiteral("a\tb\r\n1\t2\r\n"));
    // Member pointers let one loop call each table writer; the prefix 0, 1 or 2 tells Left,
    // RightBold and Right apart.
    const std::pair<void (TReportWriter::*)(), const char*> tables[] = {
        {&TReportWriter::AddTableLeft, "0:a\tb\n1\t2\n"},
        {&TReportWriter::AddTableRightBold, "1:a\tb\n1\t2\n"},
        {&TReportWriter::AddTableRight, "2:a\tb\n1\t2\n"},
    };
    for (const auto& [add, want] : tables) {
        (writer.get()->*add)();
        EXPECT_EQ(script.LastArgument, want);
    }

    // A failed call raises with the plug-in's text; closing still shows the document in front, releases it
    // and disconnects, and a window that cannot be shown fails nothing.
    script.WritersOk = false;
    EXPECT_THROW(
        {
            try {
                writer->AddTableRight();
            } catch (const TReportWriteError& e) {
                EXPECT_STREQ(e.what(), "Table failed");
                throw;
            }
        },
        TReportWriteError);
    EXPECT_THROW(writer->AddHeading(QStringLiteral("Fit")), TReportWriteError);
    EXPECT_THROW(writer->AddGraph(), TReportWriteError);
    // Cleared so the expectation below sees only the calls Close makes; even with Show failing,
    // Close throws nothing and still releases and disconnects.
    script.Calls.clear();
    script.ShowOk = false;
    EXPECT_NO_THROW(writer->Close());
    EXPECT_EQ(script.Calls, (Calls{"Show", "Release", "Disconnect"}));
}

}  // namespace
}  // namespace kx::testing
