#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/FileError.h"

namespace kx {

namespace {

constexpr size_t BufferSize = 1 << 16;
int64_t FailAfter = -1;

mode_t NewFileMode(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileError FileError::CannotOpen(const std::string& path, int errorNumber)
{
    return FileError("Cannot open file \"" + path + "\": " + std::strerror(errorNumber));
}

FileError FileError::CannotCreate(const std::string& path, int errorNumber)
{
    return FileError("Cannot create file \"" + path + "\": " + std::strerror(errorNumber));
}

FileError FileError::CannotWrite(const std::string& path, int errorNumber)
{
    return FileError("Cannot write file \"" + path + "\": " + std::strerror(errorNumber));
}

void AtomicFileWriter::FailWritesAfterForTesting(int64_t bytes) { FailAfter = bytes; }

AtomicFileWriter::AtomicFileWriter(const std::string& target) : target_(target)
{
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) throw FileError::CannotCreate(target, EISDIR);
    // The rename below needs only a writable folder; a file the user may not write (a read-only file is his
    // protection against exactly this) is refused as a write in place would be.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw FileError::CannotCreate(target, EACCES);
    const std::filesystem::path p(target);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    std::string pattern = folder + "/." + p.filename().string() + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) throw FileError::CannotCreate(target, errno);
    temp_ = pattern;
    buffer_.reserve(BufferSize);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Write(std::string_view text)
{
    buffer_.append(text);
    if (buffer_.size() >= BufferSize) Flush();
}

void AtomicFileWriter::Flush()
{
    size_t done = 0;
    while (done < buffer_.size()) {
        size_t chunk = buffer_.size() - done;
        if (FailAfter >= 0) {
            if (written_ >= FailAfter) throw FileError::CannotWrite(target_, ENOSPC);
            chunk = std::min<size_t>(chunk, static_cast<size_t>(FailAfter - written_));
        }
        const ssize_t n = ::write(fd_, buffer_.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError::CannotWrite(target_, errno);
        }
        done += static_cast<size_t>(n);
        written_ += n;
    }
    buffer_.clear();
}

void AtomicFileWriter::Commit()
{
    Flush();
    if (::fchmod(fd_, NewFileMode(target_)) != 0) throw FileError::CannotWrite(target_, errno);
    if (::fsync(fd_) != 0) throw FileError::CannotWrite(target_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw FileError::CannotWrite(target_, errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw FileError::CannotWrite(target_, errno);
    committed_ = true;
}

void WriteFileAtomically(const std::string& target, std::string_view text)
{
    AtomicFileWriter w(target);
    w.Write(text);
    w.Commit();
}

}  // namespace kx
