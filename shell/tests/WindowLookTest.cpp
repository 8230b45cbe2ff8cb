// The recent-files list, the font, grid-look and recent-files settings groups, and the main window's font
// and Preferences commands.

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QTabWidget>
#include <QtTest/QTest>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/WindowMessages.h"
#include "shell/AppGlobals.h"
#include "shell/KxMainFormIcons.h"
#include "shell/MessageBoxes.h"
#include "shell/MRUFileList.h"
#include "shell/QvrStatusLine.h"
#include "shell/WindowLookSettings.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

// Object names of a menu's items: "-" for a separator, ">name" for a submenu, else the item's text.
std::vector<std::string> MenuItems(const QMenu& Menu)
{
    // A submenu is listed by its object name rather than its caption, so a test can tell the
    // reopen submenu apart from ordinary entries whatever text it shows.
    std::vector<std::string> items;
    for (QAction* action : Menu.actions()) {
        if (action->isSeparator())
            items.push_back("-");
        else if (action->menu() != nullptr)
            items.push_back(">" + action->menu()->objectName().toStdString());
        else
            items.push_back(action->text().toStdString());
    }
    return items;
}

class WindowLook : public MainFormFixture {
protected:
    ~WindowLook() override
    {
        // The window is destroyed before the hooks and globals are reset, so its teardown still
        // sees the values the test ran with; the values below are what every test expects to start
        // from.
        Form.reset();
        // Tests install hooks as lambdas that capture their own locals by reference (see
        // ShowPreferencesDlg below); clearing them here keeps a later test from calling into a
        // finished test's stack.
        MainFormCommandHooks() = {};
        MruMax = 10;
        MruDisplay = true;
        MruSeparator = false;
        MruSeparatorBelow = false;
        AppFont = DefaultFont;
        AlternateRowClrs = false;
        AlternateRowClr1 = clWindow;
        AlternateRowClr2 = cl3DLight;
        GridLinesClr = clSilver;
        RtnAppendsRow = SaveChangesOnClose = true;
        TabsMultiLine = false;
        AppFormDataPath = AppFolder;
    }

    // An existing (empty) file of the temporary directory.
    QString Touch(const QString& Name)
    {
        // Opening with WriteOnly creates the file at zero length, and the QFile closes it on
        // leaving scope; the path is returned even when the open failed, which only marks the test
        // as failed.
        const QString path = Dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Section that the settings-group tests write to and read from.
    std::string Section = "1";
    std::string IniText()
    {
        // UpdateFile is called before reading so that the returned text reflects the writes just
        // made through IniFile.
        IniFile->UpdateFile();
        QFile file(QString::fromStdString(IniFileName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    // The stage messages the pages received since the last call.
    static std::vector<std::string> Contents()
    {
        // Only entries containing ":2232/" or ":2231/" are returned, but the whole log is cleared,
        // so each call reports just what arrived since the previous one; tests call it once up
        // front to discard earlier messages.
        std::vector<std::string> out;
        for (const std::string& entry : MsgPage::Log())
            if (entry.find(":2232/") != std::string::npos || entry.find(":2231/") != std::string::npos)
                out.push_back(entry);
        MsgPage::Log().clear();
        return out;
    }
};

// ---- the list ----

TEST_F(WindowLook, ListKeepsItsMaximumMovesAListedNameUpAndComparesNamesExactly)
{
    QMenu file;
    QAction* join = file.addAction("Join");
    file.addAction("Save");
    TdfsMRUFileList list;
    // SetFileMenu places the reopen submenu directly after the given action, which is why it sits
    // between Join and Save.
    list.SetFileMenu(&file, join);
    EXPECT_EQ(MenuItems(file), (std::vector<std::string>{"Join", ">mnuFileReopen", "Save"}));
    EXPECT_FALSE(list.Submenu()->menuAction()->isEnabled());  // nothing to reopen yet

    // Trace with a maximum of 3: adding a, b, A and c gives c, A, b, a, and the oldest (a) is
    // dropped; "/d/A.dta" is a separate entry from "/d/a.dta" because names are compared exactly.
    list.SetMaximum(3);
    for (const char* name : {"/d/a.dta", "/d/b.dta", "/d/A.dta", "/d/c.dta"}) list.AddItem(name);
    EXPECT_EQ(list.Items(), (QStringList{"/d/c.dta", "/d/A.dta", "/d/b.dta"}));
    // Adding a listed name moves it to the top instead of adding a duplicate: c, A, b becomes b,
    // c, A.
    list.AddItem("/d/b.dta");
    EXPECT_EQ(list.Items(), (QStringList{"/d/b.dta", "/d/c.dta", "/d/A.dta"}));
    EXPECT_EQ(MenuItems(*list.Submenu()), (std::vector<std::string>{"/d/b.dta", "/d/c.dta", "/d/A.dta", "-",
                                                                    "&Clear MRU List", "Remove Obsole&te"}));
    // Lowering the maximum drops the oldest entries at once, here A.
    list.SetMaximum(2);
    EXPECT_EQ(list.Items(), (QStringList{"/d/b.dta", "/d/c.dta"}));
    // The maximum is clamped to the range 1 to 255. Setting it to 0 also trims the list to b.dta
    // alone, and raising it to 1000 afterwards does not bring the dropped names back.
    for (int32_t asked : {0, -5, 1000}) {
        list.SetMaximum(asked);
        EXPECT_EQ(list.Maximum(), asked < 1 ? 1 : 255) << asked;
    }

    // Separators around the list, or the entries in the File menu itself; hidden altogether.
    list.SetInsertSeparator(true);
    // With both separators on, the submenu is framed by one separator above and one below.
    list.SetInsertSeparatorBelow(true);
    EXPECT_EQ(MenuItems(file), (std::vector<std::string>{"Join", "-", ">mnuFileReopen", "-", "Save"}));
    // Without the submenu, the entries and the two commands go straight into the File menu. The
    // single entry is b.dta because the clamp to 1 above trimmed the list.
    list.SetUseSubmenu(false);
    EXPECT_EQ(MenuItems(file), (std::vector<std::string>{"Join", "-", "/d/b.dta", "-", "&Clear MRU List",
                                                         "Remove Obsole&te", "-", "Save"}));
    // Hiding the list removes its separators as well, not only the entries.
    list.SetDisplayMRU(false);
    EXPECT_EQ(MenuItems(file), (std::vector<std::string>{"Join", "Save"}));
}

TEST_F(WindowLook, EntryCaptionsShowTheNameAsWrittenAndAClickHandsOverTheFullName)
{
    QMenu file;
    QAction* join = file.addAction("Join");
    TdfsMRUFileList list;
    list.SetFileMenu(&file, join);
    QStringList clicked;
    list.OnMRUItemClick = [&](const QString& Name) { clicked.push_back(Name); };
    // The ampersand is added last, so it heads the list. In its caption the ampersand is doubled
    // so that Qt shows it literally instead of taking it as a mnemonic marker.
    const QString ampersand = "/d/R&D.dta";
    const QString longName = "/data/" + QString(60, 'x') + "/very/deep/folder/measurement.dta";
    list.AddItem(longName);
    list.AddItem(ampersand);
    ASSERT_EQ(list.EntryActions().size(), 2u);
    EXPECT_EQ(list.EntryActions()[0]->text(), "/d/R&&D.dta");
    const QString shortened = list.EntryActions()[1]->text();
    // The long name is shortened in the middle, keeping its first folder and its file name with an
    // ellipsis (U+2026) between them, until it fits MaxCaptionWidth measured in the submenu's
    // font.
    EXPECT_LE(QFontMetrics(list.Submenu()->font()).horizontalAdvance(shortened), TdfsMRUFileList::MaxCaptionWidth);
    EXPECT_TRUE(shortened.startsWith("/data/") && shortened.endsWith("measurement.dta"))
        << shortened.toStdString();
    EXPECT_TRUE(shortened.contains(QChar(0x2026)));

    // A click reports the full stored name, not the shortened caption.
    list.EntryActions()[1]->trigger();
    EXPECT_EQ(clicked, QStringList{longName});
}

TEST_F(WindowLook, RemoveObsoleteDropsNamesWhoseFilesAreGoneAndClearEmpties)
{
    TdfsMRUFileList list;
    const QString kept = Touch("kept.dta");
    const QString gone = Touch("gone.dta");
    list.AddItem(gone);
    // An empty name is accepted into the list, and it counts as obsolete because there is no file
    // behind it.
    list.AddItem(QString());
    list.AddItem(kept);
    ASSERT_TRUE(QFile::remove(gone));
    // RemoveObsoleteItems returns true only when it removed something, so the second call, with
    // nothing left to remove, returns false.
    EXPECT_TRUE(list.RemoveObsoleteItems());
    EXPECT_EQ(list.Items(), QStringList{kept});
    EXPECT_FALSE(list.RemoveObsoleteItems());
    list.ClearAction()->trigger();
    EXPECT_EQ(list.Count(), 0);
}

// ---- settings groups ----

TEST_F(WindowLook, FontGroupWritesNoResolutionAndReadsItsDefaultsFromTheDefaultFont)
{
    // The name, size, style, colour, pitch and orientation are all set, so every key written under
    // the "Font-" prefix can be checked on the way back.
    TKxFont font;
    font.Name = "DejaVu Sans";
    font.Size = 14;
    font.Style = fsBold | fsUnderline;
    font.Color = clRed;
    font.Pitch = TFontPitch::fpFixed;
    font.Orientation = 900;
    WriteFontSettings(IniFile, IniFileName, Section, "Font", &font, false);
    // Passing no font writes nothing at all, so no "None-" key appears.
    WriteFontSettings(IniFile, IniFileName, Section, "None", nullptr, false);
    const std::string text = IniText();
    EXPECT_NE(text.find("Font-Style=5\n"), std::string::npos);
    EXPECT_NE(text.find("Font-Color=255\n"), std::string::npos);
    // Neither the resolution nor the height is stored; both are derived again when the font is
    // read.
    EXPECT_EQ(text.find("PPI"), std::string::npos);
    EXPECT_EQ(text.find("Height"), std::string::npos);
    EXPECT_EQ(text.find("None-"), std::string::npos);

    TKxFont back;
    back.Name = "Other";
    // back.Name starts as "Other" so that the stored name is seen to replace it.
    ReadFontSettings(IniFile, IniFileName, Section, "Font", &back);
    EXPECT_EQ(back.Name, "DejaVu Sans");
    EXPECT_EQ(back.Style, fsBold | fsUnderline);
    EXPECT_EQ(back.Pitch, TFontPitch::fpFixed);
    EXPECT_EQ(back.Orientation, 900);
    // With no stored resolution, the read takes the screen's and derives the height from the size
    // at that resolution.
    EXPECT_EQ(back.PixelsPerInch, ScreenPixelsPerInch());
    EXPECT_EQ(back.Height, FontHeightForSize(14, ScreenPixelsPerInch()));

    // Absent keys take DefaultFont's values, not the target's; a stored resolution sets the height.
    IniFile->WriteInteger(Section, "Small-Size", 14);
    IniFile->WriteInteger(Section, "Small-PPI", 96);
    // The stored pitch 7 is not kept; the read yields DefaultFont's pitch, as it does for the
    // absent keys.
    IniFile->WriteInteger(Section, "Small-Pitch", 7);
    // The target starts as a copy of the written font, so any value that comes back different
    // proves it came from DefaultFont and not from the target.
    TKxFont small = font;
    ReadFontSettings(IniFile, IniFileName, Section, "Small", &small);
    EXPECT_EQ(small.Height, -19);
    EXPECT_EQ(small.Name, DefaultFont.Name);
    EXPECT_EQ(small.Style, 0);
    EXPECT_EQ(small.Color, DefaultFont.Color);
    EXPECT_EQ(small.Pitch, DefaultFont.Pitch);

    // A size or height beyond the font dialog's 512 points (a damaged file; some would overflow the height)
    // reads as the default font's; 512 points itself is kept, the height at the screen's resolution.
    const int32_t largest = FontHeightForSize(512, ScreenPixelsPerInch());
    // Heights are negative (see the -19 above), so largest - 1 is a taller font than 512 points
    // and is rejected, while largest itself is kept; INT32_MIN and the huge size are rejected
    // outright.
    const struct {
        const char* Key;
        int32_t Stored;
        bool Kept;
    } sizes[] = {{"Size", 512, true}, {"Size", -2147, false}, {"Size", 2147483647, false},
                 {"Height", largest, true}, {"Height", largest - 1, false}, {"Height", INT32_MIN, false}};
    for (const auto& c : sizes) {
        // The section is erased on each pass so that a key from an earlier case cannot answer for
        // a later one.
        IniEraseSection(IniFile, IniFileName, Section);
        IniFile->WriteInteger(Section, std::string("Big-") + c.Key, c.Stored);
        IniFile->WriteInteger(Section, "Big-PPI", 96);
        TKxFont big = font;
        ReadFontSettings(IniFile, IniFileName, Section, "Big", &big);
        const int32_t got = std::string(c.Key) == "Size" ? big.Size : big.Height;
        const int32_t fallback = std::string(c.Key) == "Size" ? DefaultFont.Size : DefaultFont.Height;
        EXPECT_EQ(got, c.Kept ? c.Stored : fallback) << c.Key << "=" << c.Stored;
    }
}

TEST_F(WindowLook, GridLookGroupRoundTripsWithColoursAsSignedDecimals)
{
    AlternateRowClrs = true;
    AlternateRowClr1 = clWindow;
    // A plain RGB value next to the system colour constants, to show both kinds survive the round
    // trip.
    AlternateRowClr2 = 0x123456;
    GridLinesClr = clBtnFace;
    TabsAtTop = false;
    TabImagesShow = false;
    RtnAppendsRow = false;
    SaveChangesOnClose = false;
    AppFormDataPath = "/home/u/Pages/";
    WriteGridLookSettings(IniFile, IniFileName, Section, false);
    const std::string text = IniText();
    // System colours such as clWindow are written as negative signed 32-bit decimals. The list
    // also checks keys this test never set, such as StatusLineVisible, so the group writes its
    // full set of keys.
    for (const char* line : {"AlternateRowClr1=-2147483643\n", "GridLinesClr=-2147483633\n",
                             "StatusLineVisible=0\n", "GridTabAppendsRow=1\n", "RtnAppendsRow=0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // Every variable is moved away from its stored value, so the read has to restore each one.
    AlternateRowClrs = false;
    AlternateRowClr1 = AlternateRowClr2 = GridLinesClr = 0;
    TabsAtTop = TabImagesShow = RtnAppendsRow = SaveChangesOnClose = true;
    AppFormDataPath.clear();
    ReadGridLookSettings(IniFile, IniFileName, Section);
    EXPECT_TRUE(AlternateRowClrs);
    EXPECT_EQ(AlternateRowClr1, clWindow);
    EXPECT_EQ(AlternateRowClr2, 0x123456);
    EXPECT_EQ(GridLinesClr, clBtnFace);
    EXPECT_FALSE(TabsAtTop);
    EXPECT_FALSE(TabImagesShow);
    EXPECT_FALSE(RtnAppendsRow);
    EXPECT_FALSE(SaveChangesOnClose);
    EXPECT_EQ(AppFormDataPath, "/home/u/Pages/");

    // An empty section leaves the variables; the folder falls back to the program folder.
    ReadGridLookSettings(IniFile, IniFileName, "empty");
    EXPECT_FALSE(TabsAtTop);
    EXPECT_EQ(AppFormDataPath, AppFolder);
}

TEST_F(WindowLook, RecentFilesGroupRestoresUpToTheMaximumWithTheFirstOnTop)
{
    struct Case {
        const char* Max;
        std::vector<const char*> Entries;  // MRU1, MRU2, ...
        QStringList Expected;
        int32_t ExpectedMax;
    };
    // Trace of the cases: "2" keeps only /a and /b; the empty MRU2 under "10" is skipped; "1000"
    // is clamped to 255; "0" is clamped to 1 and keeps only /a. The global MruMax follows the
    // clamped value.
    const Case cases[] = {
        {"2", {"/a", "/b", "/c"}, {"/a", "/b"}, 2},
        {"10", {"/a", "", "/c"}, {"/a", "/c"}, 10},
        {"1000", {"/a"}, {"/a"}, 255},
        {"0", {"/a", "/b"}, {"/a"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Max);
        // The settings file is recreated for each case so that MRU keys from a longer earlier case
        // do not linger.
        IniFile.reset();
        QFile::remove(QString::fromStdString(IniFileName));
        EnsureIniFile(IniFile, IniFileName);
        IniFile->WriteString(Section, "MruMax", c.Max);
        IniFile->WriteBool(Section, "MruSeparator", true);
        IniFile->WriteBool(Section, "MruFileOpenOnStart", false);
        for (std::size_t i = 0; i < c.Entries.size(); ++i)
            IniFile->WriteString(Section, "MRU" + std::to_string(i + 1), c.Entries[i]);
        TdfsMRUFileList list;
        ReadMRUSettings(IniFile, IniFileName, Section, &list);
        EXPECT_EQ(list.Items(), c.Expected);
        EXPECT_EQ(list.Maximum(), c.ExpectedMax);
        EXPECT_EQ(MruMax, c.ExpectedMax);
        EXPECT_TRUE(list.InsertSeparator());
        EXPECT_FALSE(MruFileOpenOnStart);
        // Reset so that the next case shows the read sets MruFileOpenOnStart to false again.
        MruFileOpenOnStart = true;
    }

    // Without a list only "MruFileOpenOnStart" is written; with one, the entries newest first.
    IniFile.reset();
    // With no list, only MruFileOpenOnStart is written, as 1 because the loop left it true.
    QFile::remove(QString::fromStdString(IniFileName));
    WriteMRUSettings(IniFile, IniFileName, "bare", nullptr, false);
    TdfsMRUFileList list;
    list.AddItem("/old");
    list.AddItem("/new");
    // MruMax=10 comes from the new list's own maximum, not from the global, which the last case
    // left at 1.
    WriteMRUSettings(IniFile, IniFileName, Section, &list, false);
    // The bare section ends in a blank line before the next section begins.
    EXPECT_NE(IniText().find("[bare]\nMruFileOpenOnStart=1\n\n"), std::string::npos);
    EXPECT_NE(IniText().find("MruMax=10\nMRU1=/new\nMRU2=/old\n"), std::string::npos);
}

// ---- the main window ----

TEST_F(WindowLook, TheWindowKeepsItsFontAndRecentFilesInItsSection)
{
    // The file must exist, because a menu update drops entries whose files are gone, as this test
    // goes on to check.
    const QString data = Touch("Run1.DTA");
    TKxFont font = DefaultFont;
    font.Size = 13;
    {
        TKxMainForm& form = Make();
        form.SettingsSection = "3";
        form.SetWindowFont(font);
        form.dfsMRUFileList1->AddItem(data);
        form.FormFormSettingsSave();
    }
    // The first window is destroyed so that the second one starts empty and can only get the font
    // and the list by reading section "3".
    Form.reset();
    TKxMainForm& form = Make();
    form.SettingsSection = "3";
    form.FormFormSettingsRead();
    EXPECT_EQ(form.WindowFont.Size, 13);
    EXPECT_EQ(form.font().pointSize(), 13);
    EXPECT_EQ(form.dfsMRUFileList1->Items(), QStringList{data});

    // The entry is in the File menu after Join; a file deleted outside the program goes at the next update.
    const QList<QAction*> items = form.Menu(TMainMenu::File)->actions();
    // Join is action 2140; the reopen submenu must be the very next item in the File menu.
    const qsizetype join = items.indexOf(form.Action(2140));
    ASSERT_GE(join, 0);
    EXPECT_EQ(items[join + 1]->menu(), form.dfsMRUFileList1->Submenu());
    ASSERT_TRUE(QFile::remove(data));
    // A menu update is what removes the deleted file's entry; it is not removed at the moment the
    // file goes.
    form.UpdateMenu();
    EXPECT_EQ(form.dfsMRUFileList1->Count(), 0);
}

TEST_F(WindowLook, SaveAsWithoutANameListsTheEmptyNameUntilTheNextUpdate)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    // With DataFileName cleared, the save command adds the empty name to the list, and it stays
    // there until UpdateMenu drops it as obsolete.
    DataFileName.clear();
    ASSERT_TRUE(form.ExecuteCommand(2150));  // the page saved nothing (its dialog was cancelled)
    EXPECT_EQ(form.dfsMRUFileList1->Items(), QStringList{QString()});
    form.UpdateMenu();
    EXPECT_EQ(form.dfsMRUFileList1->Count(), 0);
}

TEST_F(WindowLook, TheRecentFilesAreLockedDuringARun)
{
    TKxMainForm& form = Make();
    const QString data = Touch("a.dta");
    form.dfsMRUFileList1->AddItem(data);
    form.UpdateMenu();
    EXPECT_TRUE(form.dfsMRUFileList1->Submenu()->menuAction()->isEnabled());
    // While DataSortRunning is set, the menu update disables the submenu, and a direct
    // RecentFileClick opens nothing either.
    DataSortRunning = true;
    form.UpdateMenu();
    EXPECT_FALSE(form.dfsMRUFileList1->Submenu()->menuAction()->isEnabled());
    form.RecentFileClick(data);
    EXPECT_TRUE(Events.empty());  // nothing was opened
    DataSortRunning = false;
    form.UpdateMenu();
    EXPECT_TRUE(form.dfsMRUFileList1->Submenu()->menuAction()->isEnabled());
}

TEST_F(WindowLook, ChangeFontSetsTheAppFontOnOkOnlyAndMarksThePages)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    Contents();
    const TKxFont before = form.WindowFont;
    {
        // The responder changes the font but returns false, so the change must be discarded:
        // WindowFont and AppFont stay as they were, and no page is messaged.
        ResponderGuard cancel(Responders().FontDialog, [](const QString&, TKxFont& font) {
            font.Size = 30;
            return false;
        });
        ASSERT_TRUE(form.ExecuteCommand(2194));
    }
    EXPECT_EQ(form.WindowFont, before);
    EXPECT_EQ(AppFont, DefaultFont);
    EXPECT_TRUE(Contents().empty());

    QString title;
    ResponderGuard ok(Responders().FontDialog, [&](const QString& Title, TKxFont& font) {
        title = Title;
        font.Size = 16;
        font.Style = fsItalic;
        return true;
    });
    ASSERT_TRUE(form.ExecuteCommand(2194));
    // The dialog is passed this exact title.
    EXPECT_EQ(title, "View / Change Main Form Font");
    EXPECT_EQ(form.WindowFont.Size, 16);
    EXPECT_EQ(AppFont, form.WindowFont);
    EXPECT_TRUE(form.font().italic());
    EXPECT_EQ(form.PageControl1->font().pointSize(), 16);  // the controls follow the window
    // Each open page receives one message; here there is a single page, opened by command 2308.
    EXPECT_EQ(Contents(), std::vector<std::string>{"2308:2232/0/0"});
    // Drawing is switched back on once the command ends.
    EXPECT_TRUE(form.updatesEnabled());
}

TEST_F(WindowLook, DefaultAndSystemFontsLeaveTheAppFontAndTheWindowSize)
{
    TKxMainForm& form = Make();
    form.show();
    TKxFont odd = DefaultFont;
    odd.Size = 20;
    // A non-default font first, so that command 2196 visibly resets it; the geometry check shows
    // the window keeps its size.
    form.SetWindowFont(odd);
    const QRect geometry = form.geometry();
    ASSERT_TRUE(form.ExecuteCommand(2196));
    EXPECT_EQ(form.WindowFont, DefaultFont);
    EXPECT_EQ(form.geometry(), geometry);

    form.ExecuteCommand(2308);
    Contents();
    // AppFont is set to a marker value; command 2198 must leave it untouched while it sets the
    // window to the system's general font family.
    AppFont.Size = 9;
    ASSERT_TRUE(form.ExecuteCommand(2198));
    EXPECT_EQ(Contents(), std::vector<std::string>{"2308:2232/0/0"});
    EXPECT_EQ(AppFont.Size, 9);
    EXPECT_EQ(form.WindowFont.Name, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    ASSERT_TRUE(form.ExecuteCommand(2196));
    EXPECT_TRUE(Contents().empty());  // Default font marks no page
    EXPECT_TRUE(form.updatesEnabled());
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::initializer_list<QWidget*> Widgets)
    {
        for (QWidget* w : Widgets) w->installEventFilter(this);
    }
    // Uses count() before at() so that asking about a widget that was never painted returns 0
    // without adding it to the map.
    int Count(const QObject* Widget) const { return FCounts.count(Widget) != 0 ? FCounts.at(Widget) : 0; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The filter only counts and returns false, so every paint event still reaches its widget.
        if (Event->type() == QEvent::Paint) ++FCounts[Watched];
        return false;
    }

private:
    std::map<const QObject*, int> FCounts;
};

// The font commands lock the window's drawing only while they run: afterwards the page and the tabs are
// painted again with the new font, without any other event.
TEST_F(WindowLook, TheFontCommandsRepaintTheWindowWhenTheyEnd)
{
    TKxMainForm& form = Make();
    form.show();
    form.ExecuteCommand(2308);
    ResponderGuard ok(Responders().FontDialog, [](const QString&, TKxFont& font) {
        font.Size = 16;
        return true;
    });
    ASSERT_TRUE(form.ExecuteCommand(2194));
    for (const int32_t id : {2198, 2196}) {
        SCOPED_TRACE(id);
        // A short wait lets paints still pending from the previous command finish before counting
        // starts, so the counts belong to this command alone.
        QTest::qWait(20);
        // A new counter is made on each pass so that every command is measured from zero.
        PaintCounter painted({form.GetActiveChildForm(), form.PageControl1->tabBar(), form.menuBar()});
        ASSERT_TRUE(form.ExecuteCommand(id));
        EXPECT_TRUE(form.updatesEnabled());
        // Drawn anew by the time the command returns, not at some later update: what closed over the
        // window while drawing was off is gone at once.
        EXPECT_GT(painted.Count(form.GetActiveChildForm()), 0);
        EXPECT_GT(painted.Count(form.PageControl1->tabBar()), 0);
        EXPECT_GT(painted.Count(form.menuBar()), 0);
    }
}

// Message boxes take the main window's font, which Kurvex Default and System set without AppFont.
TEST_F(WindowLook, MessageBoxesFollowTheWindowFontNotTheLastFontChoice)
{
    TKxMainForm& form = Make();
    form.show();
    ResponderGuard big(Responders().FontDialog, [](const QString&, TKxFont& font) {
        font.Size = 16;
        return true;
    });
    ASSERT_TRUE(form.ExecuteCommand(2194));
    // AppFont keeps 16 from the font dialog, while the second command resets the window font to
    // the default size, so the two now differ.
    ASSERT_TRUE(form.ExecuteCommand(2196));
    ASSERT_EQ(AppFont.Size, 16);
    EXPECT_EQ(MainFormFont(), form.WindowFont);
    EXPECT_EQ(MainFormFont().Size, DefaultFont.Size);

    QFont boxFont;
    // An empty responder lets a real modal box appear, which the timer below can find.
    ResponderGuard realBoxes(Responders().MsgBox, {});
    QTimer closer;
    // qvrErrorMsg blocks in its modal loop; the timer fires within that loop, records the box's
    // font and closes the box, which lets the call return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxFont = box->font();
            box->close();
        }
    });
    closer.start(10);
    qvrErrorMsg(QStringLiteral("font"));
    closer.stop();
    EXPECT_EQ(boxFont.pointSize(), form.font().pointSize());
    // The box follows the window's current font, not the 16-point AppFont.
    EXPECT_NE(boxFont.pointSize(), 16);
}

TEST_F(WindowLook, PreferencesCopiesTheListSettingsAndSetsTheTabImagesOnlyOnOk)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    form.ExecuteCommand(2310);
    form.dfsMRUFileList1->SetMaximum(7);
    Contents();
    QTabWidget* tabs = form.PageControl1;
    // cacheKey identifies the exact image set on each tab, so the tabs can be compared before and
    // after.
    const qint64 gridImage = ImageByIndex(ImgGridPage).cacheKey();
    const qint64 graphImage = ImageByIndex(ImgGraphPage).cacheKey();

    bool answer = false;
    // The hook stands in for the Preferences dialog. It changes the globals and answers with
    // answer, so the test can check what is applied on OK and what on cancel.
    MainFormCommandHooks().ShowPreferencesDlg = [&] {
        EXPECT_EQ(MruMax, form.dfsMRUFileList1->Maximum());  // the list's properties were copied in
        MruMax = 3;
        MruSeparator = true;
        MruDisplay = false;
        TabImagesShow = !TabImagesShow;
        return answer;
    };
    // The enabled state of the Preferences action is refreshed only by a menu update.
    form.UpdateMenu();
    ASSERT_TRUE(form.Action(2199)->isEnabled());
    ASSERT_TRUE(form.ExecuteCommand(2199));
    // On cancel the list keeps its maximum of 7 and its separator setting, even though the hook
    // changed the globals.
    EXPECT_EQ(form.dfsMRUFileList1->Maximum(), 7);
    EXPECT_FALSE(form.dfsMRUFileList1->InsertSeparator());
    EXPECT_TRUE(Contents().empty());
    EXPECT_EQ(tabs->tabIcon(0).cacheKey(), gridImage);  // TabImagesShow is off now, yet nothing changed

    answer = true;
    ASSERT_TRUE(form.ExecuteCommand(2199));  // TabImagesShow on again
    EXPECT_EQ(form.dfsMRUFileList1->Maximum(), 3);
    EXPECT_TRUE(form.dfsMRUFileList1->InsertSeparator());
    EXPECT_FALSE(form.dfsMRUFileList1->DisplayMRU());
    // On OK each open page gets one message, in the order the pages were opened.
    EXPECT_EQ(Contents(), (std::vector<std::string>{"2308:2232/0/1", "2310:2232/0/1"}));
    EXPECT_EQ(tabs->tabIcon(0).cacheKey(), gridImage);
    EXPECT_EQ(tabs->tabIcon(1).cacheKey(), graphImage);

    // The hook flips TabImagesShow again, so this OK run removes the tab images.
    ASSERT_TRUE(form.ExecuteCommand(2199));  // off
    EXPECT_TRUE(tabs->tabIcon(0).isNull());
    EXPECT_TRUE(tabs->tabIcon(1).isNull());
}

TEST_F(WindowLook, EnableControlsAppliesTheStatusLineAndTabPositionActivateOnlyWithPages)
{
    TKxMainForm& form = Make();
    form.show();
    DisplayStatusLine = false;
    TabsAtTop = false;
    // With no pages open, FormActivate leaves the tab position alone; EnableControls applies it
    // whether pages are open or not.
    form.FormActivate();
    EXPECT_EQ(form.PageControl1->tabPosition(), QTabWidget::North);  // no pages: nothing happens
    form.EnableControls();
    EXPECT_FALSE(form.StatusLine->isVisible());
    EXPECT_EQ(form.PageControl1->tabPosition(), QTabWidget::South);

    TabsAtTop = true;
    form.ExecuteCommand(2308);
    form.FormActivate();
    EXPECT_EQ(form.PageControl1->tabPosition(), QTabWidget::North);
}

// With TabsMultiLine every tab stays in sight at once, also after the window narrows; without it the row
// scrolls.
TEST_F(WindowLook, TabsMultiLineKeepsEveryTabInSightWithoutScrollButtons)
{
    TKxMainForm& form = Make();
    form.resize(800, 600);
    form.show();
    // Pages of successive kinds are opened until 16 tabs exist; the test needs that many to
    // overflow the row at 800 pixels.
    for (const auto& [id, row] : ViewPageClasses()) {
        if (form.PageControl1->count() == 16) break;
        form.ExecuteCommand(id);
    }
    ASSERT_EQ(form.PageControl1->count(), 16);
    QTabBar* bar = form.PageControl1->tabBar();
    // The tab bar's scroll buttons are QToolButton children, and one of them is visible exactly
    // when the row scrolls. Pending events are processed first so that the layout is current.
    const auto scrolls = [&] {
        QCoreApplication::processEvents();
        for (const QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->isVisible()) return true;
        return false;
    };
    // Each tab must lie inside the bar, and the bar inside the tab widget.
    const auto allInSight = [&] {
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->rect().contains(bar->tabRect(i)) ||
                !form.PageControl1->rect().contains(bar->geometry()))
                return false;
        return true;
    };

    TabsMultiLine = false;
    form.EnableControls();
    EXPECT_TRUE(scrolls());

    TabsMultiLine = true;
    form.EnableControls();
    EXPECT_FALSE(scrolls());
    EXPECT_TRUE(allInSight());
    // Multi-line mode elides the tab texts at the right.
    EXPECT_EQ(bar->elideMode(), Qt::ElideRight);
    // Width of the first tab, kept to show that the tabs grow again when the window widens.
    const int narrowed = bar->tabRect(0).width();

    form.resize(500, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.width(), 500);  // the tabs do not hold the window wide
    EXPECT_FALSE(scrolls());
    EXPECT_TRUE(allInSight());
    form.resize(1200, 600);
    QCoreApplication::processEvents();
    EXPECT_GT(bar->tabRect(0).width(), narrowed);  // the room is shared again
    EXPECT_TRUE(allInSight());

    TabsMultiLine = false;
    // The width is restored before the multi-line mode is turned off, so the single row overflows
    // and scrolls again.
    form.resize(800, 600);
    form.EnableControls();
    EXPECT_TRUE(scrolls());
}

}  // namespace
}  // namespace kx::testing
