/*
 * Tests the file, folder, font and colour dialog helpers without showing a dialog. ResponderGuard
 * swaps a responder in Responders() for the length of a test with a lambda that records the
 * FileDialogCall or font it gets and fills in an answer. ScriptedMsgBoxes answers and records the
 * overwrite question. The pure helpers come first: turning a Pascal-style filter into Qt name
 * filters, choosing the starting folder and adding a default extension. The fixture gives each
 * test an empty temporary folder, and Touch creates files in it for the overwrite checks.
 */
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

#include "core/HostUi.h"
#include "shell/FileDialogs.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::ResponderGuard;
using testing::ScriptedMsgBoxes;

// Converts to std::string so gtest prints readable values when a comparison fails.
std::string S(const QString& Text) { return Text.toStdString(); }

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& Name) const { return dir_.filePath(Name); }
    // Creates an empty file, which QFile closes when it goes out of scope; the ASSERT inside
    // leaves only Touch, not the calling test.
    void Touch(const QString& Name) const
    {
        QFile file(Path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir_;
};

// The filter holds description|mask pairs, with masks split by ';'. Each pair becomes "description
// (masks)": *.* turns into *, blank masks are dropped, a pair with an empty mask is skipped, a
// trailing description without a mask is ignored, and an empty description leaves just "(masks)".
TEST(PascalFilterToNameFilters, ConvertsDescriptionMaskPairs)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"A|*.a|B|*.b;*.c", {"A (*.a)", "B (*.b *.c)"}},
        {"All files(*.*)|*.*", {"All files(*.*) (*)"}},
        {"Data files (*.dat)|*.dat;*.*", {"Data files (*.dat) (*.dat *)"}},
        {"", {}},
        {"Spaces| *.dat ; ;*.csv", {"Spaces (*.dat *.csv)"}},
        {"No mask||Text|*.txt", {"Text (*.txt)"}},
        {"Text|*.txt|Dangling description", {"Text (*.txt)"}},
        {"|*.txt", {"(*.txt)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PascalFilterToNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

// A given folder wins. Otherwise the file name's own folder is used, "/name.txt" giving the root,
// and a name with no folder part, or no name at all, falls back to the current directory.
TEST(InitialDialogFolder, GivenFolderThenFileFolderThenCurrentFolder)
{
    struct Case {
        const char* folder;
        const char* fileName;
        QString expected;
    };
    const Case cases[] = {
        {"/given", "/other/name.txt", "/given"},
        {"", "/other/name.txt", "/other"},
        {"", "/name.txt", "/"},
        {"", "name.txt", QDir::currentPath()},
        {"", "", QDir::currentPath()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(InitialDialogFolder(QString::fromUtf8(c.folder), QString::fromUtf8(c.fileName))),
                  S(c.expected))
            << c.folder << " / " << c.fileName;
}

// The extension is added only when the last path part has no dot, with the leading dot supplied if
// it is missing. Any existing extension is kept, even in another case or a different one.
TEST(AddDefaultExtension, OnlyNamesWithoutExtensionGetIt)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/data", ".txt", "/d/data.txt"},
        {"/d/data", "txt", "/d/data.txt"},
        {"/d/data.csv", ".txt", "/d/data.csv"},
        {"/d.x/data", ".txt", "/d.x/data.txt"},  // a dot in the folder is no extension
        {"/d/data", "", "/d/data"},
        {"/d/Data.TXT", ".txt", "/d/Data.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(AddDefaultExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.extension))),
                  c.expected)
            << c.name << " + " << c.extension;
}

// With an empty filter the open dialog gets one all-files filter, starts in the given folder
// rather than the name's folder, and is passed only the name part. The responder's choice comes
// back through the reference.
TEST_F(FileDialogsTest, OpenOffersAllFilesForAnEmptyFilterAndStartsWithTheNamePart)
{
    FileDialogCall seen;
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& call) {
        seen = call;
        call.FileName = Path("chosen.dat");
        return true;
    });
    QString name = QStringLiteral("/elsewhere/start.dat");
    ASSERT_TRUE(OpenFileDlg(QStringLiteral("File Open"), QString(), dir_.path(), QString(), name));
    EXPECT_EQ(seen.DialogKind, FileDialogCall::Kind::Open);
    EXPECT_EQ(S(seen.Title), "File Open");
    EXPECT_EQ(seen.NameFilters, QStringList{QStringLiteral("All files(*.*) (*)")});
    EXPECT_EQ(S(seen.Folder), S(dir_.path()));
    EXPECT_EQ(S(seen.FileName), "start.dat");
    EXPECT_EQ(S(name), S(Path("chosen.dat")));
}

// Unlike the open dialog, the save dialog gets no filter for an empty filter string and, with no
// folder given, starts in the folder of the current name.
TEST_F(FileDialogsTest, SaveOffersNoFilterForAnEmptyFilterAndStartsInTheFileNamesFolder)
{
    FileDialogCall seen;
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& call) {
        seen = call;
        return true;
    });
    QString name = Path("start.dat");
    ASSERT_TRUE(SaveAsFileDlg(QStringLiteral("Save Graph As:"), QString(), QString(), QString(), name));
    EXPECT_EQ(seen.DialogKind, FileDialogCall::Kind::Save);
    EXPECT_TRUE(seen.NameFilters.isEmpty());
    EXPECT_EQ(S(seen.Folder), S(dir_.path()));
    // The responder handed the bare name back unchanged, and the result is again the full path in
    // the dialog's folder.
    EXPECT_EQ(S(name), S(Path("start.dat")));

    ASSERT_TRUE(SaveAsFileDlg(QString(), QStringLiteral("Text|*.txt"), QString(), QString(), name));
    EXPECT_EQ(seen.NameFilters, QStringList{QStringLiteral("Text (*.txt)")});
}

TEST_F(FileDialogsTest, SavedNameWithoutExtensionGetsTheDefaultExtension)
{
    ResponderGuard guard(Responders().FileDialog, [](FileDialogCall& call) {
        call.FileName = QStringLiteral("data");  // typed without folder: the dialog's folder
        return true;
    });
    QString name;
    ASSERT_TRUE(SaveAsFileDlg(QStringLiteral("Save Form's Data As:"), QStringLiteral("Text|*.txt"),
                              dir_.path(), QStringLiteral(".txt"), name));
    // The bare name typed in the dialog becomes data.txt inside the dialog's folder.
    EXPECT_EQ(S(name), S(Path("data.txt")));

    // The two-grid page passes no default extension.
    ASSERT_TRUE(SaveAsFileDlg(QString(), QString(), dir_.path(), QString(), name));
    // With no default extension the name stays exactly as typed.
    EXPECT_EQ(S(name), S(Path("data")));
}

// The save dialog without a question takes an existing file as chosen, with the default extension added.
TEST_F(FileDialogsTest, SaveWithoutQuestionTakesAnExistingFile)
{
    Touch(QStringLiteral("res.tdf"));
    ResponderGuard guard(Responders().FileDialog, [](FileDialogCall& call) {
        call.FileName = QStringLiteral("res");
        return true;
    });
    ScriptedMsgBoxes boxes(mrNo);
    QString name;
    // "tdf" without a leading dot still gives res.tdf, and although that file exists no message
    // box appears.
    ASSERT_TRUE(SaveFileDlg(QString(), QString(), dir_.path(), QStringLiteral("tdf"), name));
    EXPECT_EQ(S(name), S(Path("res.tdf")));
    EXPECT_TRUE(boxes.Requests().empty());
}

// Only data.txt exists, and that name arises only once the extension is added, so the question
// must be asked about the final name and not the typed one.
TEST_F(FileDialogsTest, OverwriteQuestionIsAskedForTheFinalNameAndOnlyYesSaves)
{
    Touch(QStringLiteral("data.txt"));
    ResponderGuard guard(Responders().FileDialog, [](FileDialogCall& call) {
        call.FileName = QStringLiteral("data");
        return true;
    });
    ScriptedMsgBoxes boxes(mrNo);
    // A refused overwrite returns false and leaves the caller's name as it was.
    QString name = QStringLiteral("unchanged");
    EXPECT_FALSE(SaveAsFileDlg(QString(), QString(), dir_.path(), QStringLiteral("txt"), name));
    EXPECT_EQ(S(name), "unchanged");
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(S(boxes.Requests()[0].Caption), "Confirm");
    EXPECT_EQ(S(boxes.Requests()[0].Text), "File " + S(Path("data.txt")) + " exists.\r\nOverwrite it?");

    // Cancel and a zero answer are refused just like No.
    for (int32_t answer : {mrCancel, 0}) {
        boxes.SetAnswer(answer);
        EXPECT_FALSE(SaveAsFileDlg(QString(), QString(), dir_.path(), QStringLiteral("txt"), name)) << answer;
    }

    boxes.SetAnswer(mrYes);
    EXPECT_TRUE(SaveAsFileDlg(QString(), QString(), dir_.path(), QStringLiteral("txt"), name));
    EXPECT_EQ(S(name), S(Path("data.txt")));

    // A new file is not asked about.
    boxes.Clear();
    // data.csv does not exist, so saving goes ahead without a question; Clear empties the recorded
    // requests so that this can be checked.
    EXPECT_TRUE(SaveAsFileDlg(QString(), QString(), dir_.path(), QStringLiteral("csv"), name));
    EXPECT_EQ(S(name), S(Path("data.csv")));
    EXPECT_TRUE(boxes.Requests().empty());
}

// Each helper hands its result back only when the dialog returns true, so what the responders
// wrote before returning false must never reach the caller.
TEST_F(FileDialogsTest, CancelLeavesFileNameFolderAndFontUnchanged)
{
    // A responder that fills in a choice and then cancels, as a user who typed and pressed Cancel.
    ResponderGuard files(Responders().FileDialog, [this](FileDialogCall& call) {
        call.FileName = Path("typed.txt");
        call.Folder = Path("typed");
        return false;
    });
    ResponderGuard fonts(Responders().FontDialog, [](const QString&, TKxFont& font) {
        font.Name = QStringLiteral("Typed");
        font.Size = 30;
        return false;
    });

    QString name = QStringLiteral("/keep/name.dat");
    EXPECT_FALSE(OpenFileDlg(QString(), QString(), dir_.path(), QString(), name));
    EXPECT_EQ(S(name), "/keep/name.dat");
    EXPECT_FALSE(SaveAsFileDlg(QString(), QString(), dir_.path(), QStringLiteral(".txt"), name));
    EXPECT_EQ(S(name), "/keep/name.dat");

    QString folder = QStringLiteral("/keep/folder");
    EXPECT_FALSE(SelectFolderDlg(QString(), folder));
    EXPECT_EQ(S(folder), "/keep/folder");

    TKxFont font;
    font.Color = clRed;
    const TKxFont before = font;
    EXPECT_FALSE(FontDlg(QStringLiteral("View / Change Main Form Font"), font));
    EXPECT_EQ(font, before);
}

// SelectFolder starts the dialog with no folder and, on cancel, stores the default instead of
// keeping the previous value; SelectFolderDlg starts at the folder it is given.
TEST_F(FileDialogsTest, SelectFolderStartsWithoutPresetAndFallsBackToTheDefault)
{
    // The marker stays only if the responder never runs; otherwise it is replaced by the folder
    // the dialog receives.
    QString seenFolder = QStringLiteral("not called");
    bool choose = false;
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& call) {
        EXPECT_EQ(call.DialogKind, FileDialogCall::Kind::Folder);
        seenFolder = call.Folder;
        call.Folder = dir_.path();
        return choose;
    });
    QString folder = QStringLiteral("/previous");
    EXPECT_FALSE(SelectFolder(QStringLiteral("/default"), folder));
    EXPECT_TRUE(seenFolder.isEmpty());
    EXPECT_EQ(S(folder), "/default");

    choose = true;
    EXPECT_TRUE(SelectFolder(QStringLiteral("/default"), folder));
    EXPECT_EQ(S(folder), S(dir_.path()));

    // SelectFolderDlg itself starts at the given folder.
    folder = QStringLiteral("/start");
    EXPECT_TRUE(SelectFolderDlg(QStringLiteral("Browse"), folder));
    EXPECT_EQ(S(seenFolder), "/start");
}

// The dialog is given the font with its colour turned black, and black comes back even though the
// responder changed nothing; name and style pass through.
TEST_F(FileDialogsTest, FontDialogHandsBackBlackForARedFont)
{
    TKxFont seen;
    QString seenTitle;
    ResponderGuard guard(Responders().FontDialog, [&](const QString& title, TKxFont& font) {
        seenTitle = title;
        seen = font;
        return true;  // OK without changing anything
    });
    TKxFont font;
    font.Name = QStringLiteral("Courier");
    font.Style = fsBold;
    font.Color = clRed;
    ASSERT_TRUE(FontDlg(QStringLiteral("View / Change Main Form Font"), font));
    EXPECT_EQ(S(seenTitle), "View / Change Main Form Font");
    EXPECT_EQ(seen.Color, clBlack);
    EXPECT_EQ(font.Color, clBlack);
    EXPECT_EQ(S(font.Name), "Courier");
    EXPECT_EQ(font.Style, fsBold);
}

// The responder records the override cursor while the dialog runs and queues a call. When the
// helper returns, the cursor must be gone and the queued call already delivered.
TEST_F(FileDialogsTest, HourglassCoversTheRunAndPendingMessagesAreProcessedAfterwards)
{
    int delivered = 0;
    QObject context;
    const QCursor* cursorDuringRun = nullptr;
    Qt::CursorShape shapeDuringRun = Qt::ArrowCursor;
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& call) {
        cursorDuringRun = QApplication::overrideCursor();
        if (cursorDuringRun != nullptr) shapeDuringRun = cursorDuringRun->shape();
        // Queued on the event loop, so it runs by the time the helper returns only if pending
        // events are processed before that.
        QMetaObject::invokeMethod(&context, [&] { ++delivered; }, Qt::QueuedConnection);
        call.FileName = Path("x.txt");
        return true;
    });
    QString name;
    ASSERT_TRUE(OpenFileDlg(QString(), QString(), dir_.path(), QString(), name));
    ASSERT_NE(cursorDuringRun, nullptr);
    EXPECT_EQ(shapeDuringRun, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(delivered, 1);

    // The cursor also comes back when the dialog fails.
    ResponderGuard throwing(Responders().FontDialog, [](const QString&, TKxFont&) -> bool {
        throw std::runtime_error("dialog failed");
    });
    TKxFont font;
    EXPECT_THROW(FontDlg(QString(), font), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The responder records the starting colour and answers pure blue: red arrives as QColor(255, 0,
// 0), and blue comes back in TColor order as 0xFF0000.
TEST(ColorDlg, StartsAtTheColourSetsTheCustomColoursAndConvertsBack)
{
    QColor seen;
    bool choose = true;
    ResponderGuard guard(Responders().ColorDialog, [&](QColor& color) {
        seen = color;
        color = QColor(0, 0, 255);
        return choose;
    });
    TColor color = clRed;
    ASSERT_TRUE(ColorDlg(color));
    EXPECT_EQ(seen, QColor(255, 0, 0));
    EXPECT_EQ(color, 0xFF0000);  // blue as 0x00BBGGRR

    // ColorB (000080) is maroon, ColorP (FFFFFF) white.
    EXPECT_EQ(QColorDialog::customColor(1), QColor(0x80, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(4), QColor(0, 0, 0x80));
    EXPECT_EQ(QColorDialog::customColor(15), QColor(255, 255, 255));

    // On cancel the blue the responder set is discarded, and the caller's colour stays red.
    choose = false;
    color = clRed;
    EXPECT_FALSE(ColorDlg(color));
    EXPECT_EQ(color, clRed);
}

}  // namespace
}  // namespace kx
