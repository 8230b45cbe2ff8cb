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
// The kernel's own limit on the links followed in one path name.
constexpr int MaxLinksFollowed = 40;
int64_t FailAfter = -1;

mode_t NewFileMode(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a save of Name writes: Name with the symbolic links in its last component followed (a relative
// link from the folder that holds it). Replacing the link itself would leave the file it points to with
// the old data. A link to a name that does not exist yet gives that name, as opening it for writing would.
std::string FileBehindLinks(const std::string& Name)
{
    std::string path = Name;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == MaxLinksFollowed) throw FileError::CannotCreate(Name, ELOOP);
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) throw FileError::CannotCreate(Name, ec.value());
        path = (std::filesystem::path(path).parent_path() / link).string();
    }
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

AtomicFileWriter::AtomicFileWriter(const std::string& target) : target_(target), file_(FileBehindLinks(target))
{
    std::error_code ec;
    if (std::filesystem::is_directory(file_, ec)) throw FileError::CannotCreate(target_, EISDIR);
    // The rename below needs only a writable folder; a file the user may not write (a read-only file is his
    // protection against exactly this) is refused as a write in place would be.
    if (::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw FileError::CannotCreate(target_, EACCES);
    const std::filesystem::path p(file_);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    std::string pattern = folder + "/." + p.filename().string() + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) throw FileError::CannotCreate(target_, errno);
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
    if (::fchmod(fd_, NewFileMode(file_)) != 0) throw FileError::CannotWrite(target_, errno);
    if (::fsync(fd_) != 0) throw FileError::CannotWrite(target_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw FileError::CannotWrite(target_, errno);
    if (::rename(temp_.c_str(), file_.c_str()) != 0) throw FileError::CannotWrite(target_, errno);
    committed_ = true;
}

void WriteFileAtomically(const std::string& target, std::string_view text)
{
    AtomicFileWriter w(target);
    w.Write(text);
    w.Commit();
}

}  // namespace kx
