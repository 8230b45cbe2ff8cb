#include "fitting/FtnLists.h"

#include <exception>

#include "core/AnalysisState.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleHost.h"

namespace kx {

std::unique_ptr<TqvrFtnNamesList> FtnNames;
std::unique_ptr<TqvrCategoriesList> FtnCategories;

namespace {

bool Between(char32_t c, char32_t lo, char32_t hi)
{
    return lo <= c && c <= hi;
}

// The next code point of a UTF-8 text from position i, which it advances. A byte that does not start a
// well-formed sequence stands for itself, above every code point, so that it never equals a letter.
char32_t NextCodePoint(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t n = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 1, c = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2, c = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3, c = b0 & 0x07, least = 0x10000;
    }
    bool ok = n > 0 && i + n < s.size();
    for (std::size_t k = 1; ok && k <= n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            ok = false;
        else
            c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (!ok || c < least || c > 0x10FFFF || Between(c, 0xD800, 0xDFFF)) {
        ++i;
        return 0x110000 + b0;
    }
    i += n + 1;
    return c;
}

}  // namespace

// Simple case folding for the alphabets with case that names are written in: Latin (Basic, Latin-1,
// Extended-A, Extended Additional), Greek, Cyrillic, Armenian and the full-width Latin letters. Every other
// code point folds to itself.
char32_t FoldCase(char32_t c)
{
    if (c < 0x80) return Between(c, 'A', 'Z') ? c + 32 : c;
    if (c == 0x00B5) return 0x03BC;
    if (Between(c, 0x00C0, 0x00DE) && c != 0x00D7) return c + 32;
    if (Between(c, 0x0100, 0x012F) || Between(c, 0x0132, 0x0137) || Between(c, 0x014A, 0x0177))
        return c % 2 == 0 ? c + 1 : c;
    if (Between(c, 0x0139, 0x0148) || Between(c, 0x0179, 0x017E)) return c % 2 == 1 ? c + 1 : c;
    if (c == 0x0178) return 0x00FF;
    if (c == 0x017F) return 's';
    if (c == 0x0386) return 0x03AC;
    if (Between(c, 0x0388, 0x038A)) return c + 37;
    if (c == 0x038C) return 0x03CC;
    if (Between(c, 0x038E, 0x038F)) return c + 63;
    if (Between(c, 0x0391, 0x03AB) && c != 0x03A2) return c + 32;
    if (c == 0x03C2) return 0x03C3;
    if (Between(c, 0x0400, 0x040F)) return c + 80;
    if (Between(c, 0x0410, 0x042F)) return c + 32;
    if (Between(c, 0x0460, 0x0481) || Between(c, 0x048A, 0x04BF) || Between(c, 0x04D0, 0x052F))
        return c % 2 == 0 ? c + 1 : c;
    if (Between(c, 0x04C1, 0x04CE)) return c % 2 == 1 ? c + 1 : c;
    if (Between(c, 0x0531, 0x0556)) return c + 48;
    if (Between(c, 0x1E00, 0x1E95) || Between(c, 0x1EA0, 0x1EFF)) return c % 2 == 0 ? c + 1 : c;
    if (Between(c, 0xFF21, 0xFF3A)) return c + 32;
    return c;
}

int CompareTextNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = FoldCase(NextCodePoint(a, i));
        const char32_t cb = FoldCase(NextCodePoint(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

void TqvrCategoriesList::AddCategories(std::string_view Text)
{
    std::size_t start = 0;
    while (start <= Text.size()) {
        std::size_t end = Text.find(';', start);
        if (end == std::string_view::npos) end = Text.size();
        if (end > start) Add(Text.substr(start, end - start));
        start = end + 1;
    }
}

void CreateFtnLists()
{
    FtnNames = std::make_unique<TqvrFtnNamesList>();
    FtnCategories = std::make_unique<TqvrCategoriesList>();
}

void FreeFtnLists()
{
    FtnCategories.reset();
    FtnNames.reset();
}

namespace {

// Lists every function of every module; on the first failure the index of the failing module, with the
// reason, and the list as far as it got.
int32_t ListModules(std::string& Reason)
{
    for (int32_t m = 0; m < FtnModules.Count(); ++m) {
        const std::string moduleFile = FtnModules[m].FileName;
        const int64_t first = FtnModules[m].FtnFirstNum;
        const int64_t last = FtnModules[m].FtnLastNum;
        for (int64_t n = first; n <= last; ++n) {
            const auto num = static_cast<int32_t>(n);
            try {
                const std::string name = GetFtnName(num);
                if (name.empty()) continue;
                auto item = std::make_unique<TkxlFtnNamesItem>();
                item->ModuleFile = moduleFile;
                item->FtnNumber = num;
                item->FtnCategory = GetFtnCategory(num);
                const int32_t listed = FtnNames->IndexOf(name);
                if (listed >= 0)
                    FtnNames->PutObject(listed, std::move(item));
                else
                    FtnNames->Add(name, std::move(item));
            } catch (const std::exception& e) {
                Reason = "listing function " + std::to_string(num) + " failed: " + e.what();
                return m;
            }
        }
    }
    return -1;
}

}  // namespace

void BuildFtnNamesList()
{
    ModuleRejectionReport report;
    if (!FtnNames) FtnNames = std::make_unique<TqvrFtnNamesList>();
    // A flag some earlier call left set is no failure of the modules listed here.
    GlobalVars.LibError = 0;
    for (;;) {
        FtnNames->Clear();
        std::string reason;
        const int32_t failed = ListModules(reason);
        if (failed < 0) return;
        // Only modules are taken out, so the list is built again from the start at most once per module.
        RejectFtnModule(failed, reason);
    }
}

void BuildCategoryList()
{
    if (!FtnCategories) FtnCategories = std::make_unique<TqvrCategoriesList>();
    FtnCategories->Clear();
    if (!FtnNames) return;
    for (int32_t i = 0; i < FtnNames->Count(); ++i)
        if (const TkxlFtnNamesItem* item = FtnNames->Objects(i))
            FtnCategories->AddCategories(item->FtnCategory);
}

}  // namespace kx
