#pragma once

// A copy of the built program for tests and benchmarks that start it: the program file and its module
// folder copied into a temporary program folder (the program finds KXL/ beside /proc/self/exe, which
// resolves links, so a link would not do), a private settings folder (KURVEX_CONFIG_DIR) and a private
// runtime folder (0700, XDG_RUNTIME_DIR), so that no developer's running copy or real settings are
// touched. Every copy started is killed when the object goes. Header-only; the includer defines
// KX_PROGRAM and KX_MODULE_DIR (the built program and its module folder) before including it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/IniFile.h"
#include "core/testing/Unprivileged.h"

namespace kx::testing {

// A grab of a screen with a window on it has at least this many colours; an empty X screen shows one
// colour, or the two of its root pattern.
inline constexpr int WindowShownColours = 16;

// The number of distinct colours of Image, counted up to Enough.
inline int DistinctColours(const QImage& Image, int Enough = WindowShownColours)
{
    const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
    std::unordered_set<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            colours.insert(line[x]);
            if (static_cast<int>(colours.size()) >= Enough) return Enough;
        }
    }
    return static_cast<int>(colours.size());
}

class ProgramCopy {
public:
    static constexpr int WaitMs = 30000;  // bound of every wait; the sanitizer build starts slowly
    static constexpr const char* AllInstances = "All Instances";

    // Platform: the QPA platform of the copies ("offscreen"; "xcb" on the display of the environment).
    explicit ProgramCopy(QString Platform = QStringLiteral("offscreen")) : platform_(std::move(Platform))
    {
        const QDir root(dir_.path());
        ok_ = dir_.isValid() && root.mkpath("prog/KXL") && root.mkdir("cfg") && root.mkdir("run") &&
              QFile::setPermissions(dir_.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner) &&
              QFile::copy(QStringLiteral(KX_PROGRAM), Program());  // keeps the execute bit
        const QDir modules(QStringLiteral(KX_MODULE_DIR));
        for (const QFileInfo& f : modules.entryInfoList(QDir::Files))
            ok_ = ok_ && QFile::copy(f.filePath(), dir_.filePath("prog/KXL/" + f.fileName()));
        // The update checker beside the program leaves a mark: the program starts it after writing the
        // settings of its update check.
        QFile checker(dir_.filePath("prog/CheckForUpdates"));
        ok_ = ok_ && checker.open(QIODevice::WriteOnly) &&
              checker.write("#!/bin/sh\n: > '" + QFile::encodeName(CheckerMark()) + "'\n") > 0;
        checker.close();
        ok_ = ok_ && checker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    }
    ~ProgramCopy()
    {
        for (auto& p : copies_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(WaitMs);
            }
        }
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // The folders were made and the program and its modules copied.
    bool Ok() const { return ok_; }
    QString Program() const { return dir_.filePath("prog/kurvex"); }
    QString SettingsPath() const { return dir_.filePath("cfg/kurvex.ini"); }
    QString Folder() const { return dir_.path(); }
    // Made by the update checker of the copy; Start removes it.
    QString CheckerMark() const { return dir_.filePath("update-check-ran"); }

    // The copies started from now on run as an ordinary user, for what such a user may not do. As root the
    // folder and everything in it become the unprivileged user's, with a copy of the X server's authority
    // file (XAUTHORITY), and each copy drops root before the program starts; an ordinary user's copies run
    // as he is. False when that could not be arranged.
    bool RunUnprivileged()
    {
        unprivileged_ = true;
        const QString authority = qEnvironmentVariable("XAUTHORITY");
        if (testing::RunningAsRoot() && !authority.isEmpty()) {
            authority_ = dir_.filePath("Xauthority");
            if (!QFile::copy(authority, authority_)) return false;
        }
        return testing::HandToUnprivileged(QFile::encodeName(dir_.path()).toStdString());
    }

    bool WriteSettings(const char* Text) const
    {
        QFile f(SettingsPath());
        return f.open(QIODevice::WriteOnly) && f.write(Text) >= 0;
    }

    // Starts Program (the copied program by default); nullptr when it did not start.
    QProcess* Start(const QStringList& Args = {}, const QString& Program_ = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform_);
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env.insert("KURVEX_CONFIG_DIR", dir_.filePath("cfg"));
        if (!authority_.isEmpty()) env.insert("XAUTHORITY", authority_);
        // Root's home is closed to the unprivileged user.
        if (unprivileged_ && testing::RunningAsRoot()) env.insert("HOME", dir_.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (unprivileged_)
            p->setChildProcessModifier([] {
                if (!testing::BecomeUnprivileged()) ::_exit(127);
            });
        QFile::remove(CheckerMark());
        p->start(Program_.isEmpty() ? Program() : Program_, Args);
        if (!p->waitForStarted(WaitMs)) return nullptr;
        copies_.push_back(std::move(p));
        return copies_.back().get();
    }

    // The process id written into the instance lock, 0 while there is none: the copy that holds the lock
    // is the first copy.
    qint64 LockHolder() const
    {
        const QStringList locks = QDir(dir_.filePath("run")).entryList({"*.lock"}, QDir::Files);
        if (locks.size() != 1) return 0;
        QFile f(dir_.filePath("run/" + locks.front()));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return f.readLine().trimmed().toLongLong();
    }

    int64_t SettingsInteger(const char* Key) const
    {
        return TqvrIniFile(SettingsPath().toStdString()).ReadInteger(AllInstances, Key, 0);
    }

    // Makes the next start's update check due again, the file's other keys as they stand.
    void ClearLastUpdateCheck() const
    {
        TqvrIniFile ini(SettingsPath().toStdString());
        ini.WriteInteger(AllInstances, "UpdateCheckLast", 0);
        ini.UpdateFile();
    }

    // The settings file's content and identity: content written anew (a new file renamed over the old
    // one) shows as a change even when it is the same.
    std::string SettingsSnapshot() const
    {
        struct stat st {};
        if (::stat(QFile::encodeName(SettingsPath()).constData(), &st) != 0) return {};
        QFile f(SettingsPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return (QByteArray::number(qulonglong(st.st_ino)) + ' ' +
                QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
                QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '\n' + f.readAll())
            .toStdString();
    }

    // Polls until P holds the instance lock and its main window is created: the settings hold its handle,
    // and the update check that ends its creation (due while "UpdateCheckLast" is 0) has stored the day and
    // has run the checker, after which the copy writes nothing until it closes. False when P ended or the
    // time ran out.
    bool WaitUntilFirstCopyIsUp(QProcess* P) const
    {
        if (P == nullptr) return false;
        const qint64 pid = P->processId();
        return QTest::qWaitFor(
                   [&] {
                       return P->state() != QProcess::Running ||
                              (LockHolder() == pid && SettingsInteger("AppFirstInstanceHandle") != 0 &&
                               SettingsInteger("UpdateCheckLast") != 0 && QFile::exists(CheckerMark()));
                   },
                   WaitMs) &&
               P->state() == QProcess::Running;
    }

    // A later start ends on its own with exit code 0.
    static bool HandsOver(QProcess* P)
    {
        return P != nullptr && P->waitForFinished(WaitMs) && P->exitStatus() == QProcess::NormalExit &&
               P->exitCode() == 0;
    }

private:
    QString platform_;
    QTemporaryDir dir_;
    bool ok_ = false;
    bool unprivileged_ = false;
    QString authority_;  // the copies' X authority file, when they need one of their own
    std::vector<std::unique_ptr<QProcess>> copies_;
};

}  // namespace kx::testing
