/*
 * Runs the program's common dialogs. A file or folder request is packed into a FileDialogCall and
 * handed to the responder when one is set; otherwise a QFileDialog is built from it. Open and save
 * names pass through RunFileNameDialog, which converts the "description|mask" filter, picks the
 * start folder, preselects only the name part of the old file name, runs the dialog under the
 * hourglass and then processes pending messages. The save functions add the default extension
 * afterwards, and SaveAsFileDlg asks the overwrite question itself. The font and colour dialogs
 * follow the same responder-or-Qt pattern.
 */
#include "shell/FileDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>

#include "core/DataFileCommands.h"
#include "core/HostUi.h"
#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/MessageBoxes.h"
#include "shell/Responders.h"

namespace kx {

namespace {

// Runs a real dialog modally. The override cursor would also cover the dialog, so the dialog gets the
// arrow while it is open and the hourglass returns when it closes.
int ExecWithArrow(QDialog& Dialog)
{
    shell::DropHeldUserInput();
    // Pushed on top of the caller's hourglass; the Restore object pops it in its destructor, so
    // the hourglass comes back even when exec throws.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    return Dialog.exec();
}

// Accepts an extension with or without its leading dot: ".txt" and "txt" both give "txt". Only one
// dot is removed, so "..txt" gives ".txt".
QString WithoutDot(const QString& Extension)
{
    return Extension.startsWith(QLatin1Char('.')) ? Extension.mid(1) : Extension;
}

// The open, save or folder dialog of Call, through the responder when one is set. True: Call.FileName
// (open, save) or Call.Folder (folder) holds the choice.
bool RunFileDialog(FileDialogCall& Call, const QString& DefaultSuffix)
{
    // A set responder answers in place of the Qt dialog and fills Call itself, so none of the
    // dialog options below apply to it.
    if (Responders().FileDialog) return Responders().FileDialog(Call);

    QFileDialog dialog(MainFormWidget());
    if (!Call.Title.isEmpty()) dialog.setWindowTitle(Call.Title);
    switch (Call.DialogKind) {
        case FileDialogCall::Kind::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            // Qt adds this suffix to a typed name that has none.
            dialog.setDefaultSuffix(DefaultSuffix);
            break;
        case FileDialogCall::Kind::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The caller asks its own question about an existing file, after adding the default extension.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            break;
        case FileDialogCall::Kind::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    // The program's descriptions usually name their masks already ("Text (*.txt)").
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!Call.Folder.isEmpty()) dialog.setDirectory(Call.Folder);
    if (!Call.NameFilters.isEmpty()) dialog.setNameFilters(Call.NameFilters);
    // In folder mode FileName is no preset. For open and save, RunFileNameDialog passes only the
    // name part, and the dialog shows it in the folder set above.
    if (Call.DialogKind != FileDialogCall::Kind::Folder && !Call.FileName.isEmpty())
        dialog.selectFile(Call.FileName);
    if (ExecWithArrow(dialog) != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    if (Call.DialogKind == FileDialogCall::Kind::Folder)
        Call.Folder = chosen.first();
    else
        Call.FileName = chosen.first();
    return true;
}

// The chosen name as a full name: a name without folder lies in the folder the dialog started in.
QString FullChosenName(const FileDialogCall& Call)
{
    // An absolute name is returned as given. A relative one is joined to the start folder and
    // cleaned: "../a.txt" with Folder "/data/sub" gives "/data/a.txt".
    if (!QDir::isRelativePath(Call.FileName)) return Call.FileName;
    return QDir::cleanPath(QDir(Call.Folder).absoluteFilePath(Call.FileName));
}

// Runs an open or save dialog under the hourglass and processes pending messages afterwards. True with
// the chosen full name.
bool RunFileNameDialog(FileDialogCall::Kind Kind, const QString& Title, const QString& Filter,
                       const QString& Folder, const QString& DefaultExtension, const QString& FileName,
                       QString& Chosen)
{
    FileDialogCall call;
    call.DialogKind = Kind;
    call.Title = Title;
    call.NameFilters = PascalFilterToNameFilters(Filter);
    call.Folder = InitialDialogFolder(Folder, FileName);
    // Only the name after the last '/' is preselected, so "/data/old.txt" gives "old.txt". A name
    // without '/' makes lastIndexOf return -1, and -1 + 1 = 0 keeps the whole name.
    call.FileName = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    bool ok = false;
    {
        HourglassCursor hourglass;
        ok = RunFileDialog(call, WithoutDot(DefaultExtension));
    }
    // Pending messages are processed after the dialog whether it was accepted or cancelled.
    shell::AppProcessMessages();
    // A responder may answer True yet leave the name empty; that counts as Cancel.
    if (!ok || call.FileName.isEmpty()) return false;
    Chosen = FullChosenName(call);
    return true;
}

}  // namespace

// The parts alternate description and mask list, so pairs start at even indexes. The i + 1 < size
// test skips a trailing description that has no mask. Example: "Data|*.dat; ;*.csv" drops the
// blank piece and gives "Data (*.dat *.csv)".
QStringList PascalFilterToNameFilters(const QString& Filter)
{
    QStringList filters;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& piece : parts[i + 1].split(QLatin1Char(';'))) {
            const QString mask = piece.trimmed();
            if (mask.isEmpty()) continue;
            masks << (mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
        }
        if (masks.isEmpty()) continue;
        const QString& description = parts[i];
        // An empty description gives only the mask list, e.g. "(*.txt)".
        filters << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') +
                       masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// Examples: ("", "/data/a.txt") gives "/data"; ("", "/a.txt") gives "/" because the slash is at
// index 0; ("", "a.txt") gives the current folder.
QString InitialDialogFolder(const QString& Folder, const QString& FileName)
{
    if (!Folder.isEmpty()) return Folder;
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    if (slash == 0) return QStringLiteral("/");
    if (slash > 0) return FileName.left(slash);
    return QDir::currentPath();
}

// Only the part after the last '/' is searched for a dot, so a dotted folder does not count:
// "/my.dir/report" with "txt" gives "/my.dir/report.txt", while "report.old" stays unchanged.
QString AddDefaultExtension(const QString& Name, const QString& DefaultExtension)
{
    const QString extension = WithoutDot(DefaultExtension);
    if (extension.isEmpty()) return Name;
    const qsizetype nameStart = Name.lastIndexOf(QLatin1Char('/')) + 1;
    if (Name.indexOf(QLatin1Char('.'), nameStart) >= 0) return Name;
    return Name + QLatin1Char('.') + extension;
}

bool OpenFileDlg(const QString& Title, const QString& Filter, const QString& Folder,
                 const QString& DefaultExtension, QString& FileName)
{
    QString chosen;
    // Only the open dialog substitutes all files. The save functions pass an empty filter on, and
    // PascalFilterToNameFilters turns it into an empty list, so no name filters are set.
    const QString filter = Filter.isEmpty() ? QString::fromLatin1(AllFilesFilter) : Filter;
    if (!RunFileNameDialog(FileDialogCall::Kind::Open, Title, filter, Folder, DefaultExtension, FileName,
                           chosen))
        return false;
    FileName = chosen;
    return true;
}

bool SaveAsFileDlg(const QString& Title, const QString& Filter, const QString& Folder,
                   const QString& DefaultExtension, QString& FileName)
{
    QString chosen;
    if (!RunFileNameDialog(FileDialogCall::Kind::Save, Title, Filter, Folder, DefaultExtension, FileName,
                           chosen))
        return false;
    // The extension is added before the existence test, so the question concerns the file that
    // will actually be written.
    chosen = AddDefaultExtension(chosen, DefaultExtension);
    if (QFileInfo::exists(chosen)) {
        QString question = QString::fromUtf8(rscfmtfileexistsoverwrite);
        question.replace(QLatin1String("%s"), chosen);
        // Any answer but Yes gives False and leaves FileName unchanged.
        if (qvrConfirmMsg(question) != mrYes) return false;
    }
    FileName = chosen;
    return true;
}

bool SaveFileDlg(const QString& Title, const QString& Filter, const QString& Folder, const QString& DefaultExtension,
                 QString& FileName)
{
    QString chosen;
    if (!RunFileNameDialog(FileDialogCall::Kind::Save, Title, Filter, Folder, DefaultExtension, FileName,
                           chosen))
        return false;
    FileName = AddDefaultExtension(chosen, DefaultExtension);
    return true;
}

bool SelectFolderDlg(const QString& Title, QString& Folder)
{
    FileDialogCall call;
    call.DialogKind = FileDialogCall::Kind::Folder;
    call.Title = Title;
    call.Folder = Folder;
    bool ok = false;
    {
        HourglassCursor hourglass;
        ok = RunFileDialog(call, QString());
    }
    shell::AppProcessMessages();
    if (!ok || call.Folder.isEmpty()) return false;
    Folder = call.Folder;
    return true;
}

bool SelectFolder(const QString& DefaultFolder, QString& Folder)
{
    Folder = DefaultFolder;
    QString chosen;
    if (!SelectFolderDlg(QString(), chosen)) return false;
    Folder = chosen;
    return true;
}

bool FontDlg(const QString& Title, TKxFont& Font)
{
    TKxFont chosen = Font;
    chosen.Color = clBlack;
    bool ok = false;
    {
        HourglassCursor hourglass;
        if (Responders().FontDialog) {
            ok = Responders().FontDialog(Title, chosen);
        } else {
            QFontDialog dialog(MainFormWidget());
            if (!Title.isEmpty()) dialog.setWindowTitle(Title);
            dialog.setCurrentFont(chosen.ToQFont());
            ok = ExecWithArrow(dialog) == QDialog::Accepted;
            if (ok) chosen.AssignQFont(dialog.selectedFont());
        }
    }
    shell::AppProcessMessages();
    if (!ok) return false;
    Font = chosen;
    return true;
}

bool ColorDlg(QColor& Color)
{
    // Set once, so that custom colours the user changes stay for the rest of the session.
    static const bool customColorsSet = [] {
        // Stops at the smaller of Qt's custom-colour count and the table's 20 entries.
        for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(ColorDlgCustomColors.size());
             ++i)
            QColorDialog::setCustomColor(i, TColorToQColor(ColorDlgCustomColors[static_cast<size_t>(i)]));
        return true;
    }();
    (void)customColorsSet;

    QColor chosen = Color;
    bool ok = false;
    if (Responders().ColorDialog) {
        ok = Responders().ColorDialog(chosen);
    } else {
        QColorDialog dialog(Color, MainFormWidget());
        ok = dialog.exec() == QDialog::Accepted;
        if (ok) chosen = dialog.selectedColor();
    }
    // An invalid colour from a responder counts as Cancel and leaves Color unchanged.
    if (!ok || !chosen.isValid()) return false;
    Color = chosen;
    return true;
}

bool ColorDlg(TColor& Color)
{
    QColor color = TColorToQColor(Color);
    if (!ColorDlg(color)) return false;
    Color = QColorToTColor(color);
    return true;
}

}  // namespace kx
