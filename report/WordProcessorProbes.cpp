/*
 * Finds out which word processors can take a report and stores the answers and version texts in
 * the module host's globals. Word's probes always answer no here. LibreOffice's program folder
 * comes from the environment, PATH or a fixed folder; it must hold the office's files and a window
 * plug-in (unless a test accepts a headless office), and the Writer plug-in must lie in the
 * program's folder or a test's folder. The version is read from the installation's registry XML
 * with a streaming reader, skipping every element outside the Setup component's Product node.
 */
#include "report/WordProcessorProbes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "fitting/ModuleHost.h"

namespace kx {

namespace {

// Function-local statics, so they exist before their first use; an empty folder and false mean no
// test override.
QString& PluginDirOverride()
{
    static QString dir;
    return dir;
}

bool& HeadlessOfficeAccepted()
{
    static bool accepted = false;
    return accepted;
}

// True only for a regular file or a link to one; a folder of that name does not count.
bool IsFile(const QString& Dir, const char* Name)
{
    return QFileInfo(QDir(Dir).filePath(QString::fromLatin1(Name))).isFile();
}

// Reads the text of the "value" element inside the current "prop" element; the reader ends on the
// prop's end.
QString PropValue(QXmlStreamReader& Xml)
{
    QString value;
    // Walks the prop's children until its end tag, so the caller's loop goes on with the next
    // sibling; a prop without a value gives "", and the last value wins.
    while (Xml.readNextStartElement()) {
        if (Xml.name() == QLatin1String("value"))
            value = Xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            Xml.skipCurrentElement();
    }
    return value;
}

}  // namespace

bool IsWordInstalled() { return false; }

bool IsWordRunning() { return false; }

void GetWordVersion(std::string& Text) { Text.clear(); }

QString LibreOfficeProgramDir()
{
    const QString fromEnv = qEnvironmentVariable(LibreOfficeDirVariable);
    // A variable set to an empty text counts as unset.
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!soffice.isEmpty()) {
        // Resolves links, so a soffice on PATH that links into the office's program folder gives
        // that folder; a dangling link gives "" and the Debian folder is used.
        const QString real = QFileInfo(soffice).canonicalFilePath();
        if (!real.isEmpty()) return QFileInfo(real).absolutePath();
    }
    return QString::fromLatin1(DebianLibreOfficeDir);
}

QString WriterPluginDir()
{
    if (!PluginDirOverride().isEmpty()) return PluginDirOverride();
    return QCoreApplication::applicationDirPath();
}

void SetWriterPluginDir(const QString& Dir) { PluginDirOverride() = Dir; }

bool LibreOfficeProgramDirComplete(const QString& ProgramDir)
{
    return IsFile(ProgramDir, "soffice") && IsFile(ProgramDir, "fundamentalrc") && IsFile(ProgramDir, "libswlo.so");
}

bool LibreOfficeShowsDocuments(const QString& ProgramDir)
{
    // The office's windows are drawn by one of its visual-class plug-ins; the variant built without a user
    // interface has none and keeps every document invisible.
    return !QDir(ProgramDir).entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

void SetHeadlessOfficeAccepted(bool Accepted) { HeadlessOfficeAccepted() = Accepted; }

bool IsLibreOfficeInstalled()
{
    const QString dir = LibreOfficeProgramDir();
    // The window plug-in is not checked at all once a test accepts a headless office.
    return LibreOfficeProgramDirComplete(dir) && (HeadlessOfficeAccepted() || LibreOfficeShowsDocuments(dir)) &&
           IsFile(WriterPluginDir(), WriterPluginFileName);
}

std::string ReadLibreOfficeVersion(const QString& ProgramDir)
{
    // The registry lies in share/registry beside the program folder; a file that cannot be opened
    // gives "".
    QFile file(QDir(ProgramDir).filePath(QStringLiteral("../share/registry/main.xcd")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QString aboutBox, version;
    // The values sit in <oor:component-data oor:name="Setup"> / <node oor:name="Product"> / <prop>; the
    // component's schema, whose values are empty, is skipped with everything else.
    const auto nameOf = [&xml] { return xml.attributes().value(QStringLiteral("oor:name")).toString(); };
    while (xml.readNextStartElement()) {
        // Any root other than oor:data ends the read with both values still empty.
        if (xml.qualifiedName() != QLatin1String("oor:data")) break;
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() != QLatin1String("oor:component-data") || nameOf() != QLatin1String("Setup")) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("node") || nameOf() != QLatin1String("Product")) {
                    xml.skipCurrentElement();
                    continue;
                }
                while (xml.readNextStartElement()) {
                    const QString prop = nameOf();
                    if (xml.name() != QLatin1String("prop")) {
                        xml.skipCurrentElement();
                    } else if (prop == QLatin1String("ooSetupVersionAboutBox")) {
                        aboutBox = PropValue(xml);
                    } else if (prop == QLatin1String("ooSetupVersion")) {
                        version = PropValue(xml);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            }
        }
    }
    // A file that breaks off after the values still names them; one that breaks off before gives "".
    return (aboutBox.isEmpty() ? version : aboutBox).toStdString();
}

void ProbeWordProcessor(bool LibreOffice)
{
    if (!LibreOffice) {
        WordInstalled = IsWordInstalled();
        // IsWordInstalled is always false here, so WordVersion is never changed.
        if (WordInstalled) GetWordVersion(WordVersion);
        return;
    }
    LibreOfficeInstalled = IsLibreOfficeInstalled();
    // Without a complete installation, LibreOfficeVersion keeps whatever value it had before.
    if (LibreOfficeInstalled) LibreOfficeVersion = ReadLibreOfficeVersion(LibreOfficeProgramDir());
}

}  // namespace kx
