// The images of the commands, the image list and the program icon, drawn from the icon theme of the run.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QToolBar>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "shell/KxMainFormIcons.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

// True when the icon draws something at that size: a theme name that resolves to no file, or a file the
// toolkit cannot draw (no SVG engine), gives a null or empty picture.
::testing::AssertionResult Drawn(const QIcon& Icon, int Size = 24)
{
    if (Icon.isNull()) return ::testing::AssertionFailure() << "null icon";
    const QImage image = Icon.pixmap(Size, Size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.width() != Size) return ::testing::AssertionFailure() << "width " << image.width();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    if (opaque < Size) return ::testing::AssertionFailure() << "only " << opaque << " opaque pixels";
    return ::testing::AssertionSuccess();
}

std::string Text(const QString& s)
{
    return s.toStdString();
}

TEST(ThemeImages, EveryCommandWithAnImageAndEveryImageOfTheListIsDrawnFromTheTheme)
{
    SetupIconTheme();
    for (const TCommandDef& def : MainCommands()) {
        const QString name = CommandIconName(def.Id);
        // A tool-bar button without an image would show its caption as text.
        if (def.ToolBarPos >= 0) {
            EXPECT_FALSE(name.isEmpty()) << def.Caption << " is on the tool bar";
        }
        if (name.isEmpty()) {
            EXPECT_TRUE(CommandIcon(def.Id).isNull()) << def.Caption;
            continue;
        }
        EXPECT_TRUE(Drawn(CommandIcon(def.Id))) << def.Caption << ": theme name " << Text(name);
    }

    // The tab images and the print page's tool bar: index, what it shows.
    const struct {
        int32_t Index;
        const char* What;
    } images[] = {{16, "close preview"}, {ImgGraphPage, "graph page"}, {26, "print"}, {ImgGridPage, "grid page"},
                  {38, "first page"},    {39, "last page"},            {40, "next page"}, {41, "previous page"},
                  {43, "zoom in"},       {44, "zoom out"}};
    for (const auto& image : images) EXPECT_TRUE(Drawn(ImageByIndex(image.Index))) << image.What;
    for (int32_t none : {ImgNone, 0, 42}) EXPECT_TRUE(ImageByIndex(none).isNull()) << none;
    // The same image is the same icon, so that tabs can be compared with the list.
    EXPECT_EQ(ImageByIndex(ImgGridPage).cacheKey(), ImageByIndex(ImgGridPage).cacheKey());
}

TEST(ThemeImages, TheProgramIconIsScalableAndTheDesktopEntryBesideTheProgramFindsItAndTheProgram)
{
    for (int size : {16, 48, 256}) EXPECT_TRUE(Drawn(MainIcon(), size)) << size;

    // The entry's keys; the file is made at configure time, so it exists before the program is built.
    QFile file(QStringLiteral(KX_DESKTOP_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<std::string, QString> keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(Text(lines.front()), "[Desktop Entry]");
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) keys[Text(line.left(equals))] = line.mid(equals + 1);
    }
    EXPECT_EQ(Text(keys["Type"]), "Application");
    EXPECT_EQ(Text(keys["Name"]), "Kurvex");
    // Exec is the quoted program path followed by the file field code.
    EXPECT_EQ(Text(keys["Exec"]), "\"" + std::string(KX_PROGRAM) + "\" %f");
    const QString icon = keys["Icon"];
    EXPECT_TRUE(QFileInfo(icon).isAbsolute()) << Text(icon);
    EXPECT_TRUE(Drawn(QIcon(icon), 48)) << Text(icon);
}

using MainWindowImages = MainFormFixture;

TEST_F(MainWindowImages, EveryToolBarButtonShowsItsCommandsImage)
{
    TKxMainForm& form = Make();
    int buttons = 0;
    for (QAction* action : form.ToolBar1->actions()) {
        if (action->isSeparator()) continue;
        ++buttons;
        EXPECT_TRUE(Drawn(action->icon(), 26)) << Text(action->objectName());
    }
    EXPECT_EQ(buttons, 19);
}

}  // namespace
}  // namespace kx::testing
