#pragma once

// Fake office installations for the report tests: a program folder with the files the probe looks for, a
// registry file with a version, a plug-in folder, and the environment that points the probe at them.

#include <QByteArray>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

#include "report/WordProcessorProbes.h"
#include "report/lowriter/LoWriterClient.h"
#include "report/lowriter/tests/FakePlugin.h"

namespace kx::testing {

// Sets an environment variable for the scope (a null value removes it), then restores it.
class EnvScope {
public:
    EnvScope(const char* Name, const QByteArray& Value) : FName(Name), FSaved(qgetenv(Name))
    {
        if (Value.isNull())
            qunsetenv(Name);
        else
            qputenv(Name, Value);
    }
    ~EnvScope()
    {
        if (FSaved.isNull())
            qunsetenv(FName);
        else
            qputenv(FName, FSaved);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* FName;
    QByteArray FSaved;
};

inline void WriteFile(const QString& Path, const QByteArray& Bytes = {})
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    if (file.open(QIODevice::WriteOnly)) file.write(Bytes);
}

// A registry file with the Setup component's Product node holding these two values (an empty one is left
// out), after a schema whose values are empty.
inline QByteArray MainXcd(const char* AboutBox, const char* Version)
{
    QByteArray props;
    if (*Version) props += QByteArray("<prop oor:name=\"ooSetupVersion\"><value>") + Version + "</value></prop>";
    if (*AboutBox)
        props += QByteArray("<prop oor:name=\"ooSetupVersionAboutBox\"><value>") + AboutBox + "</value></prop>";
    return QByteArray(
               "<?xml version=\"1.0\"?>\n<oor:data xmlns:oor=\"http://openoffice.org/2001/registry\">"
               "<oor:component-schema oor:name=\"Setup\" oor:package=\"org.openoffice\"><component>"
               "<group oor:name=\"Product\"><prop oor:name=\"ooSetupVersionAboutBox\"><value/></prop></group>"
               "</component></oor:component-schema>"
               "<oor:component-data oor:name=\"Views\" oor:package=\"org.openoffice\"><node oor:name=\"Product\">"
               "<prop oor:name=\"ooSetupVersion\"><value>wrong</value></prop></node></oor:component-data>"
               "<oor:component-data oor:name=\"Setup\" oor:package=\"org.openoffice\">"
               "<node oor:name=\"Office\"><prop oor:name=\"ooSetupVersion\"><value>wrong</value></prop></node>"
               "<node oor:name=\"Product\"><prop oor:name=\"ooName\"><value>Office</value></prop>") +
           props + "</node></oor:component-data></oor:data>\n";
}

// An installation under Root/office with program/ and share/registry/main.xcd, and a plug-in folder
// Root/app; both are pointed at for the fake's lifetime.
class FakeOffice {
public:
    explicit FakeOffice(std::initializer_list<const char*> ProgramFiles = {"soffice", "fundamentalrc", "libswlo.so",
                                                                           "libvclplug_gtk3lo.so"},
                        bool Plugin = true)
        : FDirVariable(LibreOfficeDirVariable, Root.filePath("office/program").toUtf8())
    {
        for (const char* name : ProgramFiles) WriteFile(ProgramDir() + "/" + name);
        WriteFile(Root.filePath("office/share/registry/main.xcd"), MainXcd("7.6.4.1", "7.6"));
        QDir().mkpath(PluginDir());
        if (Plugin) WriteFile(PluginDir() + "/" + WriterPluginFileName);
        SetWriterPluginDir(PluginDir());
    }
    ~FakeOffice() { SetWriterPluginDir({}); }
    FakeOffice(const FakeOffice&) = delete;
    FakeOffice& operator=(const FakeOffice&) = delete;

    QString ProgramDir() const { return Root.filePath("office/program"); }
    QString PluginDir() const { return Root.filePath("app"); }

    QTemporaryDir Root;

private:
    EnvScope FDirVariable;
};

// The script of the stand-in Writer plug-in in KX_FAKE_PLUGIN_DIR, the one the writers made there load.
inline lowriter::FakePluginScript& FakePlugin()
{
    QLibrary fake(QStringLiteral(KX_FAKE_PLUGIN_DIR "/") + lowriter::LoWriterClient::PluginFileName());
    const auto script =
        reinterpret_cast<lowriter::FakePluginScript* (*)()>(fake.resolve("kurvex_lowriter_fake_script"));
    EXPECT_NE(script, nullptr) << fake.errorString().toStdString();
    return *script();
}

}  // namespace kx::testing
