#pragma once

// A temporary module folder for one test, and the paths of the test modules built by modules/tests.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kx::testing {

class TempModuleFolder {
public:
    TempModuleFolder()
    {
        static std::atomic<int> serial{0};
        FPath = std::filesystem::temp_directory_path() /
                ("kx_modules_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TempModuleFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TempModuleFolder(const TempModuleFolder&) = delete;
    TempModuleFolder& operator=(const TempModuleFolder&) = delete;

    // The folder as ModuleFolder wants it, ending in '/'.
    std::string Folder() const { return FPath.string() + "/"; }
    std::string Path(const std::string& name) const { return (FPath / name).string(); }
    std::string Copy(const std::string& source, const std::string& name) const
    {
        std::filesystem::copy_file(source, FPath / name, std::filesystem::copy_options::overwrite_existing);
        return Path(name);
    }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(FPath / name, std::ios::binary) << bytes;
        return Path(name);
    }

private:
    std::filesystem::path FPath;
};

}  // namespace kx::testing
