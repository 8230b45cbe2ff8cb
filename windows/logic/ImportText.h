#pragma once

// The rules of the text-import dialog without widgets: the preview of a file's first lines, the radio
// groups' characters, the choices kept between runs and the OK step.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr std::string_view rscfileimporttextdata = "Import Text Data";

// The browse dialog's filter: all files, csv, tdf, tsv, sdf, txt.
std::string ImportTextFilter();

// The choices kept between runs of the dialog (never shown again by it). The quote character 0 means none.
extern std::string ImportFileName;
extern bool ImportHasTitle;
extern bool ImportHasColHeadings;
extern char ImportQuoteChar;
extern char ImportSepChar;
extern char ImportDecChar;

// The preview shows at most this many lines, each cut after this many bytes; reading stops after the
// budget, so that a file without line breaks is not read whole.
inline constexpr int32_t ImportPreviewMaxLines = 5;
inline constexpr std::size_t ImportPreviewLineCap = 64 * 1024;
inline constexpr std::size_t ImportPreviewReadBudget = 1024 * 1024;

// A line as the preview shows it: in a non-empty line every blank becomes "•" and every TAB "»".
std::string ImportPreviewText(std::string_view Line);
// The file's first lines as the preview shows them, empty lines included, decoded as the data-file
// readers decode (LF or CR LF, a UTF-8 byte-order mark dropped, Windows-1252 when not UTF-8). Throws
// FileError when the file cannot be opened, TextReadError when a read fails; the file is closed in every
// case.
std::vector<std::string> ReadImportPreview(const std::string& FileName);

enum class TImportGroup { Quote, Separator, Decimal };
// The character of a radio group's item: quote none (0), '"', '\''; separator ':', ',', ';', ' ', TAB;
// decimal ',', '.'. No selection (-1) or an item the group does not have gives Current.
char ImportGroupChar(TImportGroup Group, int32_t Item, char Current);

// The dialog's controls at OK.
struct TImportChoices {
    bool HasTitle = false;
    bool HasColHeadings = false;
    int32_t QuoteItem = 0;
    int32_t SepItem = 4;
    int32_t DecItem = 1;
};

// OK: when ImportFileName can still be opened, the choices are kept, the unsaved data may be saved
// (ConfirmSaveCurrentData) and the file is imported; a file that cannot be opened throws the readers'
// FileError ("Cannot open file") before anything changes. Answers True only when the import changed the data
// set (fully, or partly before its error message); then DataSaved is False and DataFileName is
// ImportFileName after a whole import and empty after a partial one, so that a partial data set is never
// saved under a name taken from the file, and the analysis range is brought into the data. Otherwise (Cancel
// in the save question, an import that changed nothing) the data set, DataFileName and DataSaved stay as
// they were.
bool ImportTextOk(const TImportChoices& Choices);

}  // namespace kx
