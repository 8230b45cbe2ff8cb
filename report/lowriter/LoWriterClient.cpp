#include "report/lowriter/LoWriterClient.h"

#include "report/lowriter/LoWriterApi.h"

#include <QCoreApplication>
#include <QDir>

namespace kx::lowriter {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

LoWriterClient::LoWriterClient(const QString& folder) : Folder(folder) {}

QString LoWriterClient::PluginPath() const
{
    const QString folder = Folder.isEmpty() ? QCoreApplication::applicationDirPath() : Folder;
    return QDir(folder).filePath(PluginFileName());
}

bool LoWriterClient::Load()
{
    if (Table != nullptr) return true;
    Library.setFileName(PluginPath());
    if (!Library.load()) {
        Error = Library.errorString();
        return false;
    }
    using Entry = const LoWriterApi* (*)();
    const auto entry = reinterpret_cast<Entry>(Library.resolve(kLoWriterEntryPoint));
    const LoWriterApi* table = entry != nullptr ? entry() : nullptr;
    if (table == nullptr || table->Version != kLoWriterApiVersion) {
        Error = QStringLiteral("%1 is not a plug-in of this program version").arg(PluginPath());
        return false;
    }
    Table = table;
    return true;
}

bool LoWriterClient::Answer(bool ok, const std::string& error)
{
    Error = ok ? QString() : QString::fromStdString(error);
    return ok;
}

bool LoWriterClient::ProcessEventsWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

bool LoWriterClient::Connect(const QString& officeProgramFolder, long* startedPid)
{
    if (!Load()) return false;
    OfficeProgramFolder = officeProgramFolder;
    std::string error;
    return Answer(Table->Connect(Utf8(officeProgramFolder), true, ProcessEvents, startedPid, &error), error);
}

bool LoWriterClient::ConnectRunning()
{
    if (!Load()) return false;
    std::string error;
    return Answer(Table->Connect({}, false, nullptr, nullptr, &error), error);
}

bool LoWriterClient::IsConnected() { return Table != nullptr && Table->IsConnected(); }

void LoWriterClient::Disconnect()
{
    if (Table != nullptr) Table->Disconnect();
}

bool LoWriterClient::OpenReportDocument(bool append, const std::function<void()>& askUser)
{
    // The office of the last Connect, should it have to be started again.
    if (!Connect(OfficeProgramFolder)) return false;
    std::string error;
    bool ok = append && Table->UseCurrentTextDocument(&error);
    if (!ok) ok = Table->UseNewTextDocument(&error);
    if (!ok) {
        if (askUser) askUser();
        ok = Table->RetryCurrentTextDocument(nullptr, &error);
    }
    // Writing into whatever else the office shows would fail outside the session's clean-up.
    if (!ok) {
        Table->Disconnect();
        if (error.empty()) error = "no text document to write the report into";
    }
    return Answer(ok, error);
}

void LoWriterClient::CloseReportSession()
{
    if (Table == nullptr) return;
    // The report is left in front of the program's window; a window that cannot be shown spoils nothing.
    std::string ignored;
    Table->ShowReportDocument(&ignored);
    Table->ReleaseReportDocument();
    Table->Disconnect();
}

bool LoWriterClient::AddHeading(const QString& text, int headingLevel)
{
    if (!Load()) return false;
    std::string error;
    return Answer(Table->AddHeading(Utf8(text), headingLevel, &error), error);
}

bool LoWriterClient::AddGraph(const QByteArray& png)
{
    if (!Load()) return false;
    std::string error;
    const std::vector<unsigned char> bytes(png.begin(), png.end());
    return Answer(Table->AddGraph(bytes, &error), error);
}

bool LoWriterClient::AddTable(int kind, const QString& text)
{
    if (!Load()) return false;
    std::string error;
    return Answer(Table->AddTable(kind, Utf8(text), &error), error);
}

bool LoWriterClient::AddTableLeft(const QString& text) { return AddTable(LoTableLeft, text); }
bool LoWriterClient::AddTableRightBold(const QString& text) { return AddTable(LoTableRightBold, text); }
bool LoWriterClient::AddTableRight(const QString& text) { return AddTable(LoTableRight, text); }

bool LoWriterClient::OfficeVersion(QString& version)
{
    version.clear();
    if (!Load()) return false;
    std::string text;
    std::string error;
    const bool ok = Table->OfficeVersion(&text, &error);
    version = QString::fromStdString(text);
    return Answer(ok, error);
}

}  // namespace kx::lowriter
