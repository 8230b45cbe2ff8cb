#pragma once

// The result dialogs' tests: the line model's data set, the program's number formats, a settings file of
// the test's own (removed afterwards, so that no page's saved settings reach the next test) and a notebook
// for the pages.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include "core/IniFile.h"
#include "results/tests/LineModelFixture.h"
#include "shell/AppGlobals.h"
#include "shell/tests/FormTestSupport.h"

namespace kx::testing {

class ResultDialogFixture : public LineModelFixture {
protected:
    void SetUp() override
    {
        LineModelFixture::SetUp();
        InitAppGlobals();
        IniFile.reset();
        IniFileName = (QDir::tempPath() +
                       QStringLiteral("/kx-result-dialogs-%1.ini").arg(QCoreApplication::applicationPid()))
                          .toStdString();
        QFile::remove(QString::fromStdString(IniFileName));
        Notebook.resize(640, 480);
    }
    void TearDown() override
    {
        Notebook.clear();
        RunDeferredDeletes();
        IniFile.reset();
        QFile::remove(QString::fromStdString(IniFileName));
        FinalizeAppGlobals();
        LineModelFixture::TearDown();
    }
    QTabWidget Notebook;
};

}  // namespace kx::testing
