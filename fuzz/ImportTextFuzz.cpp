// The text import through the Import Text Data dialog's OK step (ImportTextOk on a scratch file) and its
// preview of the file's first lines (ReadImportPreview), over a known data set.
// Byte 1 chooses the dialog's radio items: separator (: , ; blank TAB) = b % 5, quote (none " ') =
// b / 5 % 3, decimal character (, .) = b / 15 % 2. Byte 2 holds the other choices: bit 0 answers No to
// the too-many-columns question, bit 1 NewSigmaYIsOne, bit 2 points in the data set before, bit 3 the
// user's decimal separator ',' instead of '.'. The rest is the file.
//
// Beyond "no crash": an import that changed nothing leaves the data set, its name and its saved state as
// they were; one that changed it leaves it unsaved under the imported file's name; the shape stays within
// the tables; what was read is written with the native writer and reads back the same; the preview holds
// at most its number of lines, each valid UTF-8 and bounded.

#include <string>

#include "core/DataStore.h"
#include "core/NumberText.h"
#include "core/TextLineReader.h"
#include "fuzz/DataFileFuzz.h"
#include "windows/logic/ImportText.h"

namespace {

constexpr const char* Reader = "text import";

void CheckPreview(const std::string& name)
{
    const std::vector<std::string> lines = kx::ReadImportPreview(name);
    if (lines.size() > static_cast<size_t>(kx::ImportPreviewMaxLines))
        kx::fuzz::Fail(Reader, "the preview holds " + std::to_string(lines.size()) + " lines");
    for (const std::string& line : lines) {
        // A byte of the file becomes at most three bytes of UTF-8 (a blank's bullet, a Windows-1252 sign).
        if (line.size() > 3 * kx::ImportPreviewLineCap)
            kx::fuzz::Fail(Reader, "a preview line of " + std::to_string(line.size()) + " bytes");
        if (!kx::IsValidUtf8(line)) kx::fuzz::Fail(Reader, "a preview line that is not UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kx::fuzz;
    if (size < 2) return 0;
    const uint8_t radio = data[0] % 30;
    const uint8_t flags = data[1];
    BeginDataFileInput((flags & 1) != 0 ? kx::mrNo : kx::mrYes, 3, (flags & 4) != 0 ? 3 : 0);
    kx::NewSigmaYIsOne = (flags & 2) != 0;
    kx::SetDecimalSeparator((flags & 8) != 0 ? ',' : '.');
    kx::ImportFileName = WriteScratchFile("import.txt", data + 2, size - 2);
    kx::TImportChoices choices;
    choices.SepItem = radio % 5;
    choices.QuoteItem = radio / 5 % 3;
    choices.DecItem = radio / 15 % 2;
    const DataSetSnapshot before = DataSetSnapshot::Take();
    {
        FileHandleCheck handles;
        CheckPreview(kx::ImportFileName);
        const bool changed = kx::ImportTextOk(choices);
        const DataSetSnapshot after = DataSetSnapshot::Take();
        if (!changed && (!after.SameData(before) || after.FileName != before.FileName || after.Saved != before.Saved))
            Fail(Reader, "an import that changed nothing changed the data set, its name or its saved state");
        // A whole file read names the data set after it; a partial read leaves it without a name.
        if (changed && (after.Saved || (after.FileName != kx::ImportFileName && !after.FileName.empty())))
            Fail(Reader, "an import left the data set saved or under another name");
        CheckShape(Reader);
        CheckNativeRoundTrip(Reader);
    }
    kx::SetDecimalSeparator('.');
    return 0;
}
