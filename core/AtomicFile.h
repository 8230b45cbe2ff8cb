#pragma once

// Every file the program saves is written to a temporary file in the target's folder and renamed over the
// target only when it is complete, so that a failed save never destroys the previous file. A target that is
// a symbolic link is saved into the file it points to (the temporary file beside that file), and the link
// stays a link.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

class AtomicFileWriter {
public:
    // Creates the temporary file; throws FileError when it cannot be created (a missing or unwritable
    // folder, a directory in the target's place, a loop of links) or when the target exists and is not
    // writable for the user. Every error names the target as given.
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

    std::string target_;  // the name as given, for the messages
    std::string file_;    // the file replaced: the target with its links followed
    std::string temp_;
    std::string buffer_;
    int fd_ = -1;
    int64_t written_ = 0;
    bool committed_ = false;
};

// Writes a whole text through AtomicFileWriter.
void WriteFileAtomically(const std::string& target, std::string_view text);

}  // namespace kx
