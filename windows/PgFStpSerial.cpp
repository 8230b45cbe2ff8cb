/*
 * Builds the Monte Carlo and Multi-fit tabs, each shown only for its value of the record's
 * AnalysisType. Each tab copies between its controls and the set-up record in two transfer
 * handlers: FormTransferDataToForm fills the controls, and FormTransferDataFromForm writes them
 * back. The Monte Carlo tab writes back through StoreMonteCarloTab; the Multi-fit tab assigns the
 * record's fields directly. The browse buttons open file dialogs that start from the last file of
 * that kind or from the typed folder. A chosen results file that already exists supplies the title
 * and subtitle. The Multi-fit tab reads its configuration file to set the range of configuration
 * numbers, and it writes itself back to the record after the file name is finished and after a
 * results file is chosen.
 */
#include "windows/PgFStpSerial.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <climits>

#include "core/HostUi.h"
#include "core/Preferences.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "shell/FileDialogs.h"
#include "shell/HandlerGuard.h"
#include "windows/logic/SerialTabRules.h"

namespace kx {

namespace {

// Short converters between std::string and QString, used throughout both tabs.
QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

std::string S(const QString& Text)
{
    return Text.toStdString();
}

QString Filter(const char* Kind)
{
    // Joins a kind filter to the all-files filter with '|'. For example, rscfilterdatasets gives
    // "Kurvex (*.dta)|*.dta|All files(*.*)|*.*", whose fields alternate between label and pattern.
    return QString::fromUtf8(Kind) + QLatin1Char('|') + QString::fromUtf8(rscfilterallfiles);
}

// The results dialogs' title: "Save Results To:" followed by ":".
QString SaveResultsTitle()
{
    return QString::fromUtf8(rscsaveresultsto) + QLatin1Char(':');
}

// The folder of a full name, without a trailing '/'.
QString FolderOf(const std::string& Name)
{
    // absolutePath resolves a relative name against the current directory; for example, "/d/r.dta"
    // gives "/d".
    return QFileInfo(Q(Name)).absolutePath();
}

QLabel* Caption(const char* Text, QWidget* Parent)
{
    return new QLabel(QString::fromUtf8(Text), Parent);
}

void MakeBold(QLabel* Label)
{
    QFont font = Label->font();
    font.setBold(true);
    Label->setFont(font);
}

}  // namespace

// ---- Monte Carlo ----

TPgFStpMonteC::TPgFStpMonteC(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      lbl1(new QLabel(this)),
      lblData(Caption("Data:", this)),
      lblResults(Caption("Results:", this)),
      edtMC_Dir(new QLineEdit(this)),
      btnFirstFileBrowse(new QPushButton(QStringLiteral("F&irst file..."), this)),
      edtMC_FirstFile(new QLineEdit(this)),
      btnLastFileBrowse(new QPushButton(QStringLiteral("L&ast file..."), this)),
      edtMC_LastFile(new QLineEdit(this)),
      chkUseAllDataInFit(
          new QCheckBox(QStringLiteral("Use All Available Data When Doing the Analyses (Fits)"), this)),
      btnMC_ResultsFileBrowse(new QPushButton(QStringLiteral("&Results file..."), this)),
      MC_ResultsFileNameEdit(new QLineEdit(this)),
      edtMC_ResultsTitle(new QLineEdit(this)),
      edtMC_ResultsSubTitle(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PgFStpMonteC"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbl1, 0, 0, 1, 2);
    grid->addWidget(lblData, 1, 0, 1, 2);
    grid->addWidget(Caption("Directory: ", this), 2, 0);
    grid->addWidget(edtMC_Dir, 2, 1);
    grid->addWidget(btnFirstFileBrowse, 3, 0);
    grid->addWidget(edtMC_FirstFile, 3, 1);
    grid->addWidget(btnLastFileBrowse, 4, 0);
    grid->addWidget(edtMC_LastFile, 4, 1);
    grid->addWidget(chkUseAllDataInFit, 5, 0, 1, 2);
    grid->addWidget(lblResults, 6, 0, 1, 2);
    grid->addWidget(btnMC_ResultsFileBrowse, 7, 0);
    grid->addWidget(MC_ResultsFileNameEdit, 7, 1);
    grid->addWidget(Caption("Title:", this), 8, 0);
    grid->addWidget(edtMC_ResultsTitle, 8, 1);
    grid->addWidget(Caption("Sub-Title:", this), 9, 0);
    grid->addWidget(edtMC_ResultsSubTitle, 9, 1);
    grid->setColumnStretch(1, 1);
    // Column 1 takes the extra width, so the edits widen. Row 10 takes the extra height, so the
    // controls stay packed at the top.
    grid->setRowStretch(10, 1);

    // Both file buttons share one handler; the flag picks the edit and the dialog title.
    connect(btnFirstFileBrowse, &QPushButton::clicked, this, [this] { btnFileBrowseClick(true); });
    connect(btnLastFileBrowse, &QPushButton::clicked, this, [this] { btnFileBrowseClick(false); });
    connect(btnMC_ResultsFileBrowse, &QPushButton::clicked, this, [this] { btnMC_ResultsFileBrowseClick(); });

    // Visible only when there is a record and its AnalysisType is 1.
    OnEnableTab = [this](bool& AIsVisible) { AIsVisible = Rec() != nullptr && Rec()->AnalysisType == 1; };
    OnEnableControls = [this] {
        // Bold as shown: the dialog hands every label its parent's font after the tabs are made.
        MakeBold(lblData);
        MakeBold(lblResults);
        // The label shows the function text again each time the controls are enabled.
        if (Rec() != nullptr) lbl1->setText(Q(Rec()->FtnText));
    };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgFStpMonteC::FormTransferDataToForm()
{
    const TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    // An empty path leaves the directory edit with the text it already had.
    if (!rec->MCDataPath.empty()) edtMC_Dir->setText(Q(rec->MCDataPath));
    // The first and last file names are filled only when a base name is set; otherwise both edits
    // keep their text.
    if (!rec->MCBaseName.empty()) {
        edtMC_FirstFile->setText(Q(rec->MCFirstFile));
        edtMC_LastFile->setText(Q(rec->MCLastFile));
    }
    chkUseAllDataInFit->setChecked(rec->UseAllDataInFit);
    MC_ResultsFileNameEdit->setText(Q(rec->MCResultsFile));
    edtMC_ResultsTitle->setText(Q(rec->MCResultsTitle));
    edtMC_ResultsSubTitle->setText(Q(rec->MCResultsSubTitle));
}

void TPgFStpMonteC::FormTransferDataFromForm()
{
    if (Rec() == nullptr) return;
    // The seven controls go to StoreMonteCarloTab as one brace-initialised argument, in field
    // order; StoreMonteCarloTab turns them into record fields.
    StoreMonteCarloTab(*Rec(), {S(edtMC_Dir->text()), S(edtMC_FirstFile->text()), S(edtMC_LastFile->text()),
                                chkUseAllDataInFit->isChecked(), S(MC_ResultsFileNameEdit->text()),
                                S(edtMC_ResultsTitle->text()), S(edtMC_ResultsSubTitle->text())});
}

void TPgFStpMonteC::btnFileBrowseClick(bool First)
{
    QLineEdit* edit = First ? edtMC_FirstFile : edtMC_LastFile;
    // Only the file part of the edit seeds the dialog; the directory edit supplies the folder.
    QString name = QFileInfo(edit->text()).fileName();
    if (!OpenFileDlg(QString::fromUtf8(First ? rscopenfirstmcfile : rscopenlastmcfile), Filter(rscfilterdatasets),
                     edtMC_Dir->text(), QString(), name))
        return;
    std::string folder;
    std::string fileName;
    // The chosen full name is split into folder and file name. A name that SplitMCDataFile rejects
    // shows an error and leaves both edits unchanged.
    if (!SplitMCDataFile(S(name), folder, fileName)) {
        qvrErrorMsg(rscerrnotvalidmcfilename);
        return;
    }
    // A valid choice also replaces the directory, so the first and last files are read from the
    // folder browsed to last.
    edit->setText(Q(fileName));
    edtMC_Dir->setText(Q(folder));
}

void TPgFStpMonteC::btnMC_ResultsFileBrowseClick()
{
    QString folder;
    QString name;
    // The last results file used seeds both the folder and the name. Failing that, the typed data
    // directory seeds only the folder. Failing both, the dialog starts empty.
    if (!MonteCarlo_ResultsDataSet_FileName.empty()) {
        folder = FolderOf(MonteCarlo_ResultsDataSet_FileName);
        name = Q(MonteCarlo_ResultsDataSet_FileName);
    } else if (!edtMC_Dir->text().isEmpty()) {
        folder = edtMC_Dir->text();
    }
    if (!SaveFileDlg(SaveResultsTitle(), Filter(rscfilterdatasets), folder, QString(), name)) return;
    // The name is taken even when no file of that name exists yet.
    MC_ResultsFileNameEdit->setText(name);
    // An existing results data set gives its title and subtitle.
    RunGuarded([&] {
        std::string line;
        // When no title line can be read, the title and subtitle stay as typed.
        if (!NativeDataTitleLine(S(name), line)) return;
        const TTitleParts parts = SplitTitleLine(line);
        edtMC_ResultsTitle->setText(Q(parts.Title));
        edtMC_ResultsSubTitle->setText(Q(parts.SubTitle));
    });
}

// ---- Multi-fit ----

TPgFStpMultiFit::TPgFStpMultiFit(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      lbl1(new QLabel(this)),
      btnMF_ConfigsFileBrowse(new QPushButton(QStringLiteral("&Configuration file..."), this)),
      edtMF_ConfigsFileName(new QLineEdit(this)),
      spedtMF_EvalConfigFirst(new QSpinBox(this)),
      spedtMF_EvalConfigLast(new QSpinBox(this)),
      btnReset(new QPushButton(QStringLiteral("Reset"), this)),
      btnMF_ResultsFileBrowse(new QPushButton(QStringLiteral("&Results file..."), this)),
      edtMF_ResultsFileName(new QLineEdit(this)),
      edtMF_ResultsTitle(new QLineEdit(this)),
      edtMF_ResultsSubTitle(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PgFStpMultiFit"));
    // Configuration numbers cannot go below 0, and INT_MAX lifts the spin box's default upper
    // limit of 99.
    for (QSpinBox* spin : {spedtMF_EvalConfigFirst, spedtMF_EvalConfigLast}) spin->setRange(0, INT_MAX);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbl1, 0, 0, 1, 4);
    grid->addWidget(Caption("MF Function Configurations:", this), 1, 0, 1, 4);
    grid->addWidget(btnMF_ConfigsFileBrowse, 2, 0);
    grid->addWidget(edtMF_ConfigsFileName, 2, 1, 1, 3);
    grid->addWidget(Caption("Analyze Configuration Numbers", this), 3, 0, 1, 4);
    auto* range = new QHBoxLayout;
    range->addWidget(Caption("From: ", this));
    range->addWidget(spedtMF_EvalConfigFirst);
    range->addWidget(Caption(" To ", this));
    range->addWidget(spedtMF_EvalConfigLast);
    range->addWidget(btnReset);
    range->addStretch(1);
    grid->addLayout(range, 4, 0, 1, 4);
    grid->addWidget(Caption("Results:", this), 5, 0, 1, 4);
    grid->addWidget(btnMF_ResultsFileBrowse, 6, 0);
    grid->addWidget(edtMF_ResultsFileName, 6, 1, 1, 3);
    grid->addWidget(Caption("Title:", this), 7, 0);
    grid->addWidget(edtMF_ResultsTitle, 7, 1, 1, 3);
    grid->addWidget(Caption("Sub-Title:", this), 8, 0);
    grid->addWidget(edtMF_ResultsSubTitle, 8, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(9, 1);

    connect(edtMF_ConfigsFileName, &QLineEdit::editingFinished, this, [this] { edtMF_ConfigsFileNameEditingDone(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    connect(btnMF_ConfigsFileBrowse, &QPushButton::clicked, this, [this] { btnMF_ConfigsFileBrowseClick(); });
    connect(btnMF_ResultsFileBrowse, &QPushButton::clicked, this, [this] { btnMF_ResultsFileBrowseClick(); });

    // Visible only when there is a record and its AnalysisType is 2.
    OnEnableTab = [this](bool& AIsVisible) { AIsVisible = Rec() != nullptr && Rec()->AnalysisType == 2; };
    OnEnableControls = [this] {
        if (Rec() != nullptr) lbl1->setText(Q(Rec()->FtnText));
    };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgFStpMultiFit::FormTransferDataToForm()
{
    const TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    edtMF_ConfigsFileName->setText(Q(rec->MFConfigsFile));
    edtMF_ResultsFileName->setText(Q(rec->MFResultsFile));
    // setValue clamps to 0..INT_MAX, so a negative stored number shows as 0.
    spedtMF_EvalConfigFirst->setValue(rec->MFFirstConfig);
    spedtMF_EvalConfigLast->setValue(rec->MFLastConfig);
    edtMF_ResultsTitle->setText(Q(rec->MFResultsTitle));
    edtMF_ResultsSubTitle->setText(Q(rec->MFResultsSubTitle));
    // After the fill, an existing configuration file replaces the stored last number with the one
    // the file gives.
    CheckConfigsFile();
}

void TPgFStpMultiFit::FormTransferDataFromForm()
{
    TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    // The texts are stored as they stand, with no checks here.
    rec->MFConfigsFile = S(edtMF_ConfigsFileName->text());
    rec->MFResultsFile = S(edtMF_ResultsFileName->text());
    rec->MFFirstConfig = spedtMF_EvalConfigFirst->value();
    rec->MFLastConfig = spedtMF_EvalConfigLast->value();
    rec->MFResultsTitle = S(edtMF_ResultsTitle->text());
    rec->MFResultsSubTitle = S(edtMF_ResultsSubTitle->text());
}

void TPgFStpMultiFit::CheckConfigsFile()
{
    const std::string file = S(edtMF_ConfigsFileName->text());
    // A name with no existing file leaves both spin boxes unchanged.
    if (!MFConfigFileExists(file)) return;
    // Only the last number is replaced; the first keeps the user's choice.
    RunGuarded([&] { spedtMF_EvalConfigLast->setValue(MFLastConfigShown(file)); });
}

void TPgFStpMultiFit::edtMF_ConfigsFileNameEditingDone()
{
    // During a fill this returns at once, so the file is not read twice and the half-filled
    // controls are not written back over the record.
    if (TransferringToForm) return;
    CheckConfigsFile();
    // Leaving the edit stores the tab.
    TransferDataFromForm();
}

void TPgFStpMultiFit::btnResetClick()
{
    const std::string file = S(edtMF_ConfigsFileName->text());
    // Reset does nothing without an existing file. Otherwise both numbers are replaced by the
    // file's range, discarding the user's choice.
    if (!MFConfigFileExists(file)) return;
    RunGuarded([&] {
        int32_t first = 0;
        int32_t last = 0;
        MFConfigRange(file, first, last);
        spedtMF_EvalConfigFirst->setValue(first);
        spedtMF_EvalConfigLast->setValue(last);
    });
}

void TPgFStpMultiFit::btnMF_ConfigsFileBrowseClick()
{
    QString folder;
    QString name;
    // The last configuration file used seeds the folder and the name; without one, the dialog
    // starts empty.
    if (!MultiFit_Configs_FileName.empty()) {
        folder = FolderOf(MultiFit_Configs_FileName);
        name = Q(MultiFit_Configs_FileName);
    }
    if (!OpenFileDlg(QString::fromUtf8(rscreadconfigsfrom), Filter(rscfilterconfigs), folder, QStringLiteral("fmc"),
                     name))
        return;
    edtMF_ConfigsFileName->setText(name);
    // The record is set here as well, because setText does not emit editingFinished, so the
    // handler that stores the tab would not run.
    if (Rec() != nullptr) Rec()->MFConfigsFile = S(name);
}

void TPgFStpMultiFit::btnMF_ResultsFileBrowseClick()
{
    QString folder;
    QString name;
    // A cleared edit makes the dialog start without a folder or name, even when an earlier results
    // file is known.
    if (!edtMF_ResultsFileName->text().isEmpty() && !MultiFit_ResultsDataSet_FileName.empty()) {
        folder = FolderOf(MultiFit_ResultsDataSet_FileName);
        name = Q(MultiFit_ResultsDataSet_FileName);
    }
    if (!SaveFileDlg(SaveResultsTitle(), Filter(rscfilterresults), folder, QStringLiteral("tdf"), name)) return;
    edtMF_ResultsFileName->setText(name);
    if (Rec() != nullptr) Rec()->MFResultsFile = S(name);
    RunGuarded([&] {
        // Only an existing file gives its first line as the title and subtitle; a new name keeps
        // the typed ones.
        if (QFileInfo::exists(name)) {
            const TTitleParts parts = SplitTitleLine(FirstLineOf(S(name)));
            edtMF_ResultsTitle->setText(Q(parts.Title));
            edtMF_ResultsSubTitle->setText(Q(parts.SubTitle));
        }
        // The whole tab is then written to the record, so a title taken from the file is stored
        // too.
        TransferDataFromForm();
    });
}

}  // namespace kx
