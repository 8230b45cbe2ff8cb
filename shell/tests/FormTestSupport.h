#pragma once

// Fixtures of the form-framework tests: a host built as the main window is (a QMainWindow with the
// page-hosting mix-in), and pages that record every operation and stage into one shared call log.

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/AppGlobals.h"
#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

namespace kx::testing {

// Calls of hosts and pages in order, as "<who>.<operation>".
inline std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

inline void Record(const QString& Who, const char* What)
{
    CallLog().push_back(Who.toStdString() + "." + What);
}

// The calls in the log that start with Prefix, in order.
inline std::vector<std::string> CallsOf(const std::string& Prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : CallLog())
        if (call.rfind(Prefix, 0) == 0) calls.push_back(call);
    return calls;
}

// Runs the deletions that deleteLater() scheduled.
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A host like the main window: the notebook is its central widget. Its events record as "host.<name>".
class TestHost : public QMainWindow, public TPgCtrlFormext {
public:
    TestHost() : TPgCtrlFormext(this)
    {
        setCentralWidget(PageControl1);
        OnUpdateMenu = [] { Record("host", "UpdateMenu"); };
        OnEnableControls = [] { Record("host", "EnableControls"); };
        OnUpdateFormCaption = [] { Record("host", "UpdateFormCaption"); };
        OnFormSettingsSave = [] { Record("host", "FormSettingsSave"); };
    }

protected:
    bool event(QEvent* Event) override { return DispatchKxMsg(Event) || QMainWindow::event(Event); }
};

// A page that records its operations as "<tab caption>.<operation>". Its own FormDestroy saves its
// settings, as the printable pages do.
class RecordingPage : public TPgCtrlChildForm {
public:
    RecordingPage(TFormSheet* Sheet, void* TransferRec) : TPgCtrlChildForm(Sheet, TransferRec) {}

    void FormCreate() override
    {
        TPgCtrlChildForm::FormCreate();
        if (TFormSheet* sheet = Sheet()) Name = sheet->PageControl()->tabText(sheet->TabIndex());
        OnEnableControls = Recorder("EnableControls");
        OnEnableTab = [this](bool&) { Record(Name, "EnableTab"); };
        OnFormDataCpyToClpbrd = Recorder("FormDataCpyToClpbrd");
        OnFormDataSave = Recorder("FormDataSave");
        OnFormDataSaveAs = Recorder("FormDataSaveAs");
        OnFormPrint = Recorder("FormPrint");
        OnFormPrintPreview = Recorder("FormPrintPreview");
        OnTransferDataToForm = Recorder("TransferDataToForm");
        OnTransferDataFromForm = Recorder("TransferDataFromForm");
        OnUpdateMenu = Recorder("UpdateMenu");
        OnUpdateFormInitialize = Recorder("Initialize");
        OnUpdateFormRecalc = Recorder("Recalc");
        OnUpdateFormContents = Recorder("Contents");
        OnUpdateFormDisplay = Recorder("Display");
    }
    void FormDestroy() override { FormSettingsSave(); }
    void FormSettingsSave() override
    {
        Record(Name, "FormSettingsSave");
        TPgCtrlChildForm::FormSettingsSave();
    }

    TNotifyEvent Recorder(const char* What)
    {
        return [this, What] { Record(Name, What); };
    }

    QString Name;
};

// Adds a RecordingPage with Caption; Tag 0 and no transfer record unless given.
inline RecordingPage* AddRecordingPage(QTabWidget* PageControl, const QString& Caption, int32_t Tag = 0,
                                       void* TransferRec = nullptr)
{
    return static_cast<RecordingPage*>(
        AddPage(PageFactory<RecordingPage>(), PageControl, Caption, Tag, TransferRec));
}

// A host with the pages "A", "B" and "C", "C" active, registered as the main window while it exists; the call
// log starts empty for each test.
class HostFixture : public ::testing::Test {
protected:
    HostFixture()
    {
        CallLog().clear();
        SetMainFormWidget(&Host);
        for (const char* caption : {"A", "B", "C"})
            Pages.push_back(AddRecordingPage(Host.PageControl1, caption));
        Host.PageControl1->setCurrentIndex(2);
        CallLog().clear();
    }
    ~HostFixture() override { SetMainFormWidget(nullptr); }

    // Tab captions in the notebook's order.
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < Host.PageControl1->count(); ++i)
            captions.push_back(Host.PageControl1->tabText(i).toStdString());
        return captions;
    }
    std::string ActiveCaption() const
    {
        return Host.PageControl1->tabText(Host.PageControl1->currentIndex()).toStdString();
    }

    TestHost Host;
    std::vector<RecordingPage*> Pages;
};

}  // namespace kx::testing
