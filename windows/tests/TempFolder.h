#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it at the end of scope.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kx::testing {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kxwin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) FPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

}  // namespace kx::testing
