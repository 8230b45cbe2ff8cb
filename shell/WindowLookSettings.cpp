/*
 * Writes and reads the program's font, grid-look and recent-file settings in a settings object, as
 * pairs of Write and Read functions that share key names. Each writer opens the object through
 * Prepare, which can first erase the section; each reader opens it through EnsureIniFile and keeps
 * a fallback value for any key that is missing. The grid-look pair walks one table of keys bound
 * to global variables, so both cover the table's keys in the same order. The font reader bounds
 * size and height and masks the style bits before storing them.
 */
#include "shell/WindowLookSettings.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/AppGlobals.h"
#include "shell/KxFont.h"
#include "shell/KxMainFormState.h"
#include "shell/MRUFileList.h"

namespace kx {

namespace {

// The largest size in points the font dialog accepts.
constexpr int32_t MaxFontPoints = 512;

// Builds the key of one font field as prefix, dash, field name; for example, Prefix "Grid" and
// Name "Size" give "Grid-Size".
std::string FontKey(std::string_view Prefix, const char* Name)
{
    std::string key(Prefix);
    key += '-';
    key += Name;
    return key;
}

// Opens the settings object and erases the section when asked; False when there is no settings object.
bool Prepare(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
             bool EraseFirst)
{
    if (!EnsureIniFile(Ini, FileName)) return false;
    // The erase runs before any write, so keys of the section that the caller does not write again
    // are gone afterwards.
    if (EraseFirst) IniEraseSection(Ini, FileName, Section);
    return true;
}

// An ordinal read back: a value outside First..Last gives Default.
template <class E>
E ReadOrdinal(const TqvrIniFile& Ini, std::string_view Section, const std::string& Key, E Default, E First,
              E Last)
{
    // The default goes through the same range check, so a missing key returns Default; a stored
    // number outside First..Last never becomes an enum value with no name.
    const int32_t value = Ini.ReadInteger(Section, Key, static_cast<int32_t>(Default));
    if (value < static_cast<int32_t>(First) || value > static_cast<int32_t>(Last)) return Default;
    return static_cast<E>(value);
}

// Only these four style bits survive reading; any other bit of a stored Style is dropped.
constexpr uint8_t FontStyleMask = fsBold | fsItalic | fsUnderline | fsStrikeOut;

}  // namespace

void WriteFontSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                       std::string_view Prefix, const TKxFont* Font, bool EraseFirst)
{
    // A null font returns before Prepare is reached, so the section is not erased either.
    if (Font == nullptr || !Prepare(Ini, FileName, Section, EraseFirst)) return;
    TqvrIniFile& ini = *Ini;
    // No PPI or Height key is written here, so ReadFontSettings takes these two from its fallbacks
    // unless the section holds them.
    ini.WriteInteger(Section, FontKey(Prefix, "CharSet"), Font->CharSet);
    ini.WriteInteger(Section, FontKey(Prefix, "Color"), Font->Color);
    ini.WriteString(Section, FontKey(Prefix, "Name"), Font->Name.toStdString());
    ini.WriteInteger(Section, FontKey(Prefix, "Orientation"), Font->Orientation);
    ini.WriteInteger(Section, FontKey(Prefix, "Pitch"), static_cast<int32_t>(Font->Pitch));
    ini.WriteInteger(Section, FontKey(Prefix, "Quality"), static_cast<int32_t>(Font->Quality));
    ini.WriteInteger(Section, FontKey(Prefix, "Size"), Font->Size);
    ini.WriteInteger(Section, FontKey(Prefix, "Style"), Font->Style);
}

void ReadFontSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      std::string_view Prefix, TKxFont* Font)
{
    if (Font == nullptr || !EnsureIniFile(Ini, FileName)) return;
    const TqvrIniFile& ini = *Ini;
    // Missing font keys take DefaultFont's values, not the font's current ones; the grid and MRU
    // readers instead keep the variables' current values.
    const TKxFont& d = DefaultFont;
    Font->CharSet = ini.ReadInteger(Section, FontKey(Prefix, "CharSet"), d.CharSet);
    Font->Color = ini.ReadInteger(Section, FontKey(Prefix, "Color"), d.Color);
    Font->Name = QString::fromStdString(ini.ReadString(Section, FontKey(Prefix, "Name"), d.Name.toStdString()));
    Font->Orientation = ini.ReadInteger(Section, FontKey(Prefix, "Orientation"), d.Orientation);
    Font->Pitch = ReadOrdinal(ini, Section, FontKey(Prefix, "Pitch"), d.Pitch, TFontPitch::fpDefault,
                              TFontPitch::fpFixed);
    // PPI and Size are read before Height because Height's fallback is computed from both.
    Font->PixelsPerInch = ini.ReadInteger(Section, FontKey(Prefix, "PPI"), ScreenPixelsPerInch());
    Font->Quality = ReadOrdinal(ini, Section, FontKey(Prefix, "Quality"), d.Quality, TFontQuality::fqDefault,
                                TFontQuality::fqCleartypeNatural);
    Font->Size = ini.ReadInteger(Section, FontKey(Prefix, "Size"), d.Size);
    Font->Height = ini.ReadInteger(Section, FontKey(Prefix, "Height"),
                                   FontHeightForSize(Font->Size, Font->PixelsPerInch));
    // A font larger than the font dialog offers comes from a damaged file, and text that large takes seconds
    // to draw: the default font's size and height hold instead.
    const int64_t maxHeight = -static_cast<int64_t>(FontHeightForSize(MaxFontPoints, ScreenPixelsPerInch()));
    // Height's fallback was computed from the unchecked Size. With a stored Size of 1000 and no
    // Height key, Size is reset to the default here, and the height derived from 1000 exceeds
    // maxHeight and is reset on the next line.
    if (std::abs(static_cast<int64_t>(Font->Size)) > MaxFontPoints) Font->Size = d.Size;
    if (std::abs(static_cast<int64_t>(Font->Height)) > maxHeight) Font->Height = d.Height;
    // The stored integer is masked to the style bits before it is narrowed to a byte.
    Font->Style =
        static_cast<uint8_t>(ini.ReadInteger(Section, FontKey(Prefix, "Style"), d.Style) & FontStyleMask);
}

namespace {

// One key of the grid-look group and its variable (exactly one of the three pointers is set).
struct TLookKey {
    const char* Key;
    // The writer and the reader test Flag first, then Color, and treat any other entry as Text.
    bool* Flag;
    TColor* Color;
    QString* Text;
};

// The group's keys in the order they are written and read.
const std::vector<TLookKey>& GridLookKeys()
{
    // The table is built on the first call and holds the globals' addresses, so reading stores
    // straight into the variables.
    static const std::vector<TLookKey> keys = {
        {"AlternateRowClrs", &AlternateRowClrs, nullptr, nullptr},
        {"AlternateRowClr1", nullptr, &AlternateRowClr1, nullptr},
        {"AlternateRowClr2", nullptr, &AlternateRowClr2, nullptr},
        {"GridAtoZStartsEditing", &GridAtoZStartsEditing, nullptr, nullptr},
        {"AppFormDataPath", nullptr, nullptr, &AppFormDataPath},
        {"TabsMultiLine", &TabsMultiLine, nullptr, nullptr},
        {"TabsAtTop", &TabsAtTop, nullptr, nullptr},
        {"TabImagesShow", &TabImagesShow, nullptr, nullptr},
        {"RtnAppendsRow", &RtnAppendsRow, nullptr, nullptr},
        {"RtnMovesToNextField", &RtnMovesToNextField, nullptr, nullptr},
        {"GridLinesClr", nullptr, &GridLinesClr, nullptr},
        {"GridLinesHorizontalShow", &GridLinesHorizontalShow, nullptr, nullptr},
        {"GridLinesVerticalShow", &GridLinesVerticalShow, nullptr, nullptr},
        {"SaveChangesOnClose", &SaveChangesOnClose, nullptr, nullptr},
        {"SaveChangesOnTabChanging", &SaveChangesOnTabChanging, nullptr, nullptr},
    };
    return keys;
}

}  // namespace

void WriteGridLookSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                           std::string_view Section, bool EraseFirst)
{
    if (!Prepare(Ini, FileName, Section, EraseFirst)) return;
    TqvrIniFile& ini = *Ini;
    for (const TLookKey& k : GridLookKeys()) {
        // Flags are stored as booleans, colours as integers and the folder as a string.
        if (k.Flag != nullptr)
            ini.WriteBool(Section, k.Key, *k.Flag);
        else if (k.Color != nullptr)
            ini.WriteInteger(Section, k.Key, *k.Color);
        else
            ini.WriteString(Section, k.Key, k.Text->toStdString());
    }
    // Fixed values that no reader takes back.
    ini.WriteBool(Section, "StatusLineVisible", false);
    ini.WriteBool(Section, "GridTabAppendsRow", true);
}

void ReadGridLookSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                          std::string_view Section)
{
    // For flags and colours, a key that is absent leaves the variable at its current value.
    if (!EnsureIniFile(Ini, FileName)) return;
    const TqvrIniFile& ini = *Ini;
    for (const TLookKey& k : GridLookKeys()) {
        if (k.Flag != nullptr)
            *k.Flag = ini.ReadBool(Section, k.Key, *k.Flag);
        else if (k.Color != nullptr)
            *k.Color = ini.ReadInteger(Section, k.Key, *k.Color);
        else  // the folder of the pages' save-as dialogs falls back to the program folder
            *k.Text = QString::fromStdString(ini.ReadString(Section, k.Key, AppFolder.toStdString()));
    }
}

// MruFileOpenOnStart is written even when List is null; the list's options and items are written
// only when a list is given.
void WriteMRUSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      const TdfsMRUFileList* List, bool EraseFirst)
{
    if (!Prepare(Ini, FileName, Section, EraseFirst)) return;
    TqvrIniFile& ini = *Ini;
    ini.WriteBool(Section, "MruFileOpenOnStart", MruFileOpenOnStart);
    if (List == nullptr) return;
    ini.WriteBool(Section, "MruAsSubmenu", List->UseSubmenu());
    ini.WriteBool(Section, "MruDisplay", List->DisplayMRU());
    ini.WriteBool(Section, "MruSeparator", List->InsertSeparator());
    ini.WriteBool(Section, "MruSeparatorBelow", List->InsertSeparatorBelow());
    ini.WriteInteger(Section, "MruMax", List->Maximum());
    // Items are stored as MRU1..MRU<Count>, with MRU1 holding the list's first item.
    for (int32_t i = 1; i <= List->Count(); ++i)
        ini.WriteString(Section, "MRU" + std::to_string(i), List->Items()[i - 1].toStdString());
}

void ReadMRUSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                     TdfsMRUFileList* List)
{
    if (!EnsureIniFile(Ini, FileName)) return;
    const TqvrIniFile& ini = *Ini;
    // Like the writer, this sets the global even without a list.
    MruFileOpenOnStart = ini.ReadBool(Section, "MruFileOpenOnStart", MruFileOpenOnStart);
    if (List == nullptr) return;
    List->SetUseSubmenu(ini.ReadBool(Section, "MruAsSubmenu", List->UseSubmenu()));
    List->SetDisplayMRU(ini.ReadBool(Section, "MruDisplay", List->DisplayMRU()));
    List->SetInsertSeparator(ini.ReadBool(Section, "MruSeparator", List->InsertSeparator()));
    List->SetInsertSeparatorBelow(ini.ReadBool(Section, "MruSeparatorBelow", List->InsertSeparatorBelow()));
    // The list holds a byte; a hand-edited value would also drive the loop below.
    MruMax = std::clamp(ini.ReadInteger(Section, "MruMax", MruMax), 1, TdfsMRUFileList::MaximumLimit);
    // MruMax and the list's maximum hold the same clamped value from here on; for example, a
    // stored 0 becomes 1.
    List->SetMaximum(MruMax);
    // Entries are read from MRU<Maximum> down to MRU1, the reverse of the writing order; empty or
    // missing entries are skipped, so gaps in the numbering add nothing.
    for (int32_t i = List->Maximum(); i >= 1; --i) {
        const QString name = QString::fromStdString(ini.ReadString(Section, "MRU" + std::to_string(i), {}));
        if (!name.isEmpty()) List->AddItem(name);
    }
}

}  // namespace kx
