#pragma once

#include <stdexcept>
#include <string>

namespace kx {

// A file that exists but cannot be opened, cannot be created or cannot be written; shown by the application's
// exception handler or the saving command. The text names the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    static FileError CannotOpen(const std::string& path, int errorNumber);
    static FileError CannotCreate(const std::string& path, int errorNumber);
    static FileError CannotWrite(const std::string& path, int errorNumber);
};

}  // namespace kx
