#pragma once

// Every file the program saves is written to a temporary file in the target's folder and renamed over the
// target only when it is complete, so that a failed save never destroys the previous file.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

class AtomicFileWriter {
public:
    // Creates the temporary file; throws FileError when it cannot be created (a missing or unwritable
    // folder, a directory in the target's place) or when the target exists and is not writable for the user.
    explicit AtomicFileWriter(const std::string& target);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Buffered writing; a failure throws FileError 'Cannot write file "<target>": <system's reason>'.
    void Write(std::string_view text);
    // Flushes, gives the file the previous file's permissions (new files 0666 less the umask) and renames
    // it over the target; a failure throws FileError as Write does.
    void Commit();

    // Test seam: writes fail once this many bytes have reached the file (negative: never).
    static void FailWritesAfterForTesting(int64_t bytes);

private:
    void Flush();

    std::string target_;
    std::string temp_;
    std::string buffer_;
    int fd_ = -1;
    int64_t written_ = 0;
    bool committed_ = false;
};

// Writes a whole text through AtomicFileWriter.
void WriteFileAtomically(const std::string& target, std::string_view text);

}  // namespace kx
