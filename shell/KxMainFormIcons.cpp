#include "shell/KxMainFormIcons.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <map>

// The icon lives in the shell library's resources; naming its initialiser links it into every program that
// shows the icon.
static void InitMainIconResources()
{
    Q_INIT_RESOURCE(mainform);
}

namespace kx {

namespace {

// The theme's names of the command images. Standard freedesktop names where the desktop has one; for the
// program's own commands the closest picture of the Breeze theme (the table rows and columns, the analysis
// set-up and run, the report, the help on the current function).
const std::map<int32_t, const char*> CommandIconNames = {
    {2141, "document-new"},
    {2142, "document-open"},
    {2139, "document-import"},
    {2149, "document-save"},
    {2150, "document-save-as"},
    {2146, "document-print-preview"},
    {2145, "document-print"},
    {2131, "window-close"},
    {2136, "application-exit"},
    {2098, "edit-cut"},
    {2096, "edit-copy"},
    {2109, "edit-paste"},
    {2102, "edit-delete"},
    {2118, "edit-select-all"},
    {2111, "edit-table-insert-row-below"},
    {2113, "edit-table-delete-row"},
    {2088, "edit-table-insert-column-right"},
    {2086, "edit-table-delete-column"},
    {2107, "office-report"},
    {2110, "document-properties"},
    {2055, "run-build-configure"},
    {2053, "run-build"},
    {2220, "view-refresh"},
    {2199, "configure"},
    {2165, "help-contents"},
    {2168, "help-contextual"},
    {2161, "help-about"},
};

// The image list: the tab images and the print page's tool bar.
const std::map<int32_t, const char*> IndexIconNames = {
    {16, "window-close"},  // close preview
    {ImgGraphPage, "office-chart-line"},
    {26, "document-print"},
    {ImgGridPage, "table"},
    {38, "go-first"},
    {39, "go-last"},
    {40, "go-next"},
    {41, "go-previous"},
    {43, "zoom-in"},
    {44, "zoom-out"},
};

constexpr const char* ProgramTheme = "breeze";
constexpr const char* ProgramFallbackTheme = "Adwaita";

// Platforms without a desktop (offscreen) search only Qt's resources; the themes live in the XDG data folders.
void AddXdgIconFolders()
{
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                         QStandardPaths::LocateDirectory);
    for (const QString& folder : folders)
        if (!paths.contains(folder) && QDir(folder).exists()) paths.append(folder);
    QIcon::setThemeSearchPaths(paths);
}

// One icon per name for the run, so that the same image is the same icon (tabs compare them).
QIcon ThemeIcon(const char* Name)
{
    SetupIconTheme();
    static std::map<QString, QIcon> icons;
    const QString name = QString::fromLatin1(Name);
    auto it = icons.find(name);
    if (it == icons.end()) it = icons.emplace(name, QIcon::fromTheme(name)).first;
    return it->second;
}

QIcon IconOf(const std::map<int32_t, const char*>& Names, int32_t Key)
{
    auto it = Names.find(Key);
    return it != Names.end() ? ThemeIcon(it->second) : QIcon();
}

}  // namespace

void SetupIconTheme()
{
    static bool done = false;
    if (done) return;
    done = true;
    AddXdgIconFolders();
    // "hicolor" is the base every theme inherits, not a desktop's choice.
    const QString desktop = QIcon::themeName();
    if (desktop.isEmpty() || desktop == QStringLiteral("hicolor")) {
        QIcon::setThemeName(QString::fromLatin1(ProgramTheme));
        QIcon::setFallbackThemeName(QString::fromLatin1(ProgramFallbackTheme));
    } else {
        QIcon::setFallbackThemeName(QString::fromLatin1(ProgramTheme));
    }
}

QIcon MainIcon()
{
    static const bool registered = (InitMainIconResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/mainform/MAINICON"));
}

QIcon ImageByIndex(int32_t Index)
{
    return IconOf(IndexIconNames, Index);
}

QIcon CommandIcon(int32_t CommandId)
{
    return IconOf(CommandIconNames, CommandId);
}

QString CommandIconName(int32_t CommandId)
{
    auto it = CommandIconNames.find(CommandId);
    return it != CommandIconNames.end() ? QString::fromLatin1(it->second) : QString();
}

}  // namespace kx
