// A whole report through the program: the offscreen main window over a data set fitted with Mdul001's
// function 1 writes Fit Graph and Fit with LibreOffice Writer's writer into the test program's headless
// office; the new document is stored as flat XML and PDF and the XML is checked against the Fit page, and its
// window was shown and asked to the front at the end.

#include "report/lowriter/tests/FlatOdt.h"
#include "report/lowriter/tests/OfficeTestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/DataFileCommands.h"
#include "core/GridText.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "fitting/FitDriver.h"
#include "fitting/ModuleHost.h"
#include "report/LoWriterReportWriter.h"
#include "report/ReportGenerator.h"
#include "report/WordProcessorProbes.h"
#include "report/lowriter/LoWriterApi.h"
#include "results/pages/ResultPages.h"
#include "shell/PgGrid.h"
#include "shell/QtHostUi.h"
#include "shell/tests/FunctionOneSetup.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

// One office for the program, started before the first test.
[[maybe_unused]] ::testing::Environment* const Office =
    ::testing::AddGlobalTestEnvironment(new lowriter::OfficeTestEnvironment);

class ReportEndToEnd : public MainFormFixture {
protected:
    void SetUp() override
    {
        if (lowriter::OfficeTestEnvironment::Office() == nullptr) GTEST_SKIP() << "no test office";
        SetHostUi(&Ui);
        StartupModuleHost();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        ASSERT_GE(FindFtnModule(1), 0);
        RegisterResultPages();
        ASSERT_TRUE(OpenDataFile(WriteDataSet()));
        UseFunction1();
        UseAllDataInFit = true;
        GlobalVars.FirstPt = 1;
        GlobalVars.LastPt = GlobalVars.NPts;
        SetWriterPluginDir(QStringLiteral(KX_PLUGIN_DIR));
        // The report is read back from the test's own headless office, whichever office variant is here.
        SetHeadlessOfficeAccepted(true);
        LibreOfficeWriterFactory() = [] { return CreateLoWriterReportWriter(QStringLiteral(KX_PLUGIN_DIR)); };
        MainFormCommandHooks().GenerateReport = GenerateReport;
    }
    void TearDown() override
    {
        MainFormCommandHooks().GenerateReport = {};
        LibreOfficeWriterFactory() = {};
        SetWriterPluginDir({});
        SetHeadlessOfficeAccepted(false);
        Form.reset();
        RunDeferredDeletes();
        UnloadFtnModules();
        ShutdownModuleHost();
        SetHostUi(nullptr);
        std::string error;
        lowriter::LoWriterClient& client = lowriter::OfficeTestEnvironment::Client();
        if (client.Api() != nullptr && client.ConnectRunning()) client.Api()->CloseAllDocuments(&error);
        client.CloseReportSession();
    }

    std::string WriteDataSet()
    {
        std::string text = "3\r\nT\r\nX\r\nY\r\nSigmaY\r\n";
        for (int i = 0; i < 20; ++i) {
            const double x = i * 0.5;
            text += std::to_string(x) + " " +
                    std::to_string(10 * std::exp(-0.5 * x) + 1 + 0.01 * std::sin(i)) + " 1\r\n";
        }
        const std::string name = Dir.filePath("report.dta").toStdString();
        std::ofstream(name, std::ios::binary) << text;
        return name;
    }

    QtHostUi Ui;
};

// The cells of a grid text as rows of fields.
QList<QStringList> Fields(const std::string& GridText)
{
    QList<QStringList> rows;
    for (const QString& row :
         QString::fromStdString(GridText).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << row.split('\t');
    return rows;
}

QList<QStringList> Fields(const lowriter::OdtTable& Table)
{
    QList<QStringList> rows;
    for (const auto& row : Table.Rows) {
        QStringList cells;
        for (const lowriter::OdtCell& cell : row) cells << cell.Text;
        rows << cells;
    }
    return rows;
}

TEST_F(ReportEndToEnd, FitGraphAndFitGoIntoANewWriterDocument)
{
    TMainFormHooks hooks = Hooks();
    hooks.OpenDataFile = [](const QString& Name) { return kx::OpenDataFile(Name.toStdString()); };
    hooks.FtnAutoEstimates = kx::FtnAutoEstimates;
    hooks.RunFit = kx::RunFit;
    Form = std::make_unique<TKxMainForm>(hooks);
    Form->resize(1000, 700);
    Form->show();
    ASSERT_TRUE(Form->DoOneAnalysis());
    Form->FormUpdateMenu();

    RptKind = 2;
    RptAppendToExistingDoc = false;
    RptHeadingStyleLevel = 2;
    StatusDlgDisplayReporting = false;
    RptElements = DefaultRptElements();
    RptElements.Checked.fill(false);
    for (size_t k = 0; k < RptElements.Names.size(); ++k)
        if (RptElements.Names[k] == "Fit Graph" || RptElements.Names[k] == "Fit")
            RptElements.Checked[k] = true;
    ASSERT_TRUE(IsLibreOfficeInstalled());

    QElapsedTimer timer;
    timer.start();
    GenerateReport();
    const qint64 elapsed = timer.elapsed();
    std::printf("end-to-end report: %lld ms\n", static_cast<long long>(elapsed));
    EXPECT_EQ(ReportWriter, nullptr);

    // The end of the report showed the document's window and asked it to the front.
    lowriter::LoWriterClient& client = lowriter::OfficeTestEnvironment::Client();
    EXPECT_EQ(client.Api()->LastShowSteps(),
              lowriter::LoShowVisible | lowriter::LoShowToFront | lowriter::LoShowFocus);

    auto* fit = qobject_cast<TPg2Grid*>(PgFit.data());
    ASSERT_NE(fit, nullptr);

    // The report's new document is the office's current one.
    std::string error;
    ASSERT_TRUE(client.ConnectRunning())
        << (client.LastError() + "; " + lowriter::OfficeTestEnvironment::Office()->State()).toStdString();
    ASSERT_TRUE(client.Api()->UseCurrentTextDocument(&error)) << error;
    const QString out = QStringLiteral(KX_TEST_OUTPUT_DIR);
    QDir().mkpath(out);
    const QString fodt = out + "/end-to-end.fodt";
    const QString pdf = out + "/end-to-end.pdf";
    QFile::remove(fodt);
    QFile::remove(pdf);
    ASSERT_TRUE(client.Api()->StoreReportDocument(QUrl::fromLocalFile(fodt).toString().toStdString(),
                                                  "OpenDocument Text Flat XML", &error))
        << error;
    ASSERT_TRUE(client.Api()->StoreReportDocument(QUrl::fromLocalFile(pdf).toString().toStdString(),
                                                  "writer_pdf_Export", &error))
        << error;

    const lowriter::FlatOdt odt = lowriter::ReadFlatOdt(fodt);
    ASSERT_TRUE(odt.Error.isEmpty()) << odt.Error.toStdString();
    QStringList headings;
    for (const lowriter::OdtBlock& h : odt.Headings()) {
        headings << h.Text;
        EXPECT_EQ(h.OutlineLevel, 2) << h.Text.toStdString();
    }
    EXPECT_EQ(headings, (QStringList{"Fit Graph", "Fit"}));
    EXPECT_EQ(odt.Pictures().size(), 1);
    const QList<lowriter::OdtTable> tables = odt.Tables();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(Fields(tables[0]), Fields(GridToText(*fit->Grid1)));
    EXPECT_EQ(Fields(tables[1]), Fields(GridToText(*fit->Grid2)));
    EXPECT_EQ(tables[0].HeaderRows, 0);
    EXPECT_EQ(tables[1].HeaderRows, 1);

    // The first page as a picture beside the documents, to be looked at.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, out + "/end-to-end"});
    if (render.waitForStarted(5000)) render.waitForFinished(30000);
}

}  // namespace
}  // namespace kx::testing
