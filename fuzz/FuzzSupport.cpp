/*
 * Implements the shared fuzz support. FuzzHostUi registers itself as the host UI in its
 * constructor, unregisters in its destructor, counts error messages and questions, answers with
 * its fixed answer and gives status dialogs that do nothing. ScratchFolder creates one unique
 * folder per process and schedules its removal at exit; WriteScratchFile and ReadScratchFile work
 * through it and abort on I/O failure. OpenFileCount counts the entries of /proc/self/fd, and
 * FileHandleCheck compares that count at the end of its scope with the count at its construction.
 */
#include "fuzz/FuzzSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kx::fuzz {

namespace {

class SilentStatusDialog : public StatusDialog {
public:
    void SetCaption(const std::string&) override {}
    void SetLine(int32_t, const std::string&) override {}
    void SetProgress(int32_t, int32_t) override {}
    void SetProgressRange(int32_t, int32_t, int32_t) override {}
    void Repaint() override {}
    // Never reporting a cancel lets the readers run their long operations to the end.
    bool Cancelled() const override { return false; }
};

void RemoveScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
}

}  // namespace

FuzzHostUi::FuzzHostUi() { SetHostUi(this); }
FuzzHostUi::~FuzzHostUi() { SetHostUi(nullptr); }

int32_t FuzzHostUi::ErrorMsg(const std::string&)
{
    ++errors_;
    return mrOk;
}

int32_t FuzzHostUi::ConfirmMsg(const std::string&)
{
    ++questions_;
    // A Confirm box has no Cancel, so mrCancel is answered as mrNo there, while VerifyMsg passes
    // mrCancel through unchanged.
    return answer_ == mrCancel ? mrNo : answer_;
}

int32_t FuzzHostUi::VerifyMsg(const std::string&)
{
    ++questions_;
    return answer_;
}

void FuzzHostUi::StatusLineText(const std::string&) {}

// The font variants delegate to the plain ones, so their answers and the counts are the same.
int32_t FuzzHostUi::ErrorMsgFont(const std::string& Text, const void*) { return ErrorMsg(Text); }
int32_t FuzzHostUi::InfoMsgFont(const std::string&, const void*) { return mrOk; }
int32_t FuzzHostUi::ConfirmMsgFont(const std::string& Text, int32_t, const void*) { return ConfirmMsg(Text); }
int32_t FuzzHostUi::VerifyMsgFont(const std::string& Text, int32_t, const void*) { return VerifyMsg(Text); }

bool FuzzHostUi::InputLongIntValue(const std::string&, int32_t, int32_t, int32_t&) { return false; }
bool FuzzHostUi::InputIntegerValue(const std::string&, int32_t, int32_t, int32_t&) { return false; }
bool FuzzHostUi::InputWordValue(const std::string&, uint16_t, uint16_t, uint16_t&) { return false; }
bool FuzzHostUi::InputFloatValue(const std::string&, Extended, Extended, Extended&) { return false; }
void FuzzHostUi::SplashStatusText(const std::string&) {}
// A posted fit error is counted the same way as an error message.
void FuzzHostUi::PostFitErrorNotice(const std::string&) { ++errors_; }

bool FuzzHostUi::OpenFileDialog(const FileDialogRequest&, std::string& FileName)
{
    // An empty dialogFile_ cancels the dialog, and a save dialog gets the same name as an open
    // dialog.
    if (dialogFile_.empty())
        return false;
    FileName = dialogFile_;
    return true;
}

bool FuzzHostUi::SaveFileDialog(const FileDialogRequest& Request, std::string& FileName)
{
    return OpenFileDialog(Request, FileName);
}

std::unique_ptr<StatusDialog> FuzzHostUi::ShowStatusDlg(const std::string&)
{
    return std::make_unique<SilentStatusDialog>();
}

void FuzzHostUi::StatusProgress(int32_t, int32_t) {}
void FuzzHostUi::PostToMainForm(int32_t, int64_t, int64_t) {}
void FuzzHostUi::OpenDocument(const std::string&) {}
void FuzzHostUi::ShowHelpContext(int32_t) {}

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        // Saves end with fsync: a folder in memory keeps that cheap when $TMPDIR does not choose another.
        const char* tmp = std::getenv("TMPDIR");
        // The base is a non-empty $TMPDIR if set, else /dev/shm when it is writable, else /tmp.
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/kx-fuzz-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, which pattern.data() allows because the string is
        // writable.
        if (!mkdtemp(pattern.data())) {
            std::perror("kx fuzz: cannot create the scratch folder");
            std::abort();
        }
        // The trailing slash lets callers append a plain file name.
        return pattern + "/";
    }();
    // Registered once the name is made, so that the removal runs before the name is destroyed at exit.
    static const bool removeAtExit = std::atexit(RemoveScratchFolder) == 0;
    (void)removeAtExit;
    return folder;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    return WriteScratchFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes)
{
    const std::string path = ScratchFolder() + name;
    // With trunc, an existing file of that name is replaced rather than appended to.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so a failure while flushing also aborts.
    if (!out) {
        std::fprintf(stderr, "kx fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

std::string ReadScratchFile(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open leaves failbit set without eofbit, so it aborts here. The
    // iterators set no stream state, so a full read stays good.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "kx fuzz: cannot read %s\n", FileName.c_str());
        std::abort();
    }
    return text;
}

int OpenFileCount()
{
    int count = 0;
    // The descriptor that opendir itself holds is counted each time, so two counts stay
    // comparable. Without /proc the answer is 0, and the handle check then never fires.
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

FileHandleCheck::~FileHandleCheck()
{
    const int after = OpenFileCount();
    // Only an increase aborts; a scope that ends with fewer open files passes.
    if (after > before_) {
        std::fprintf(stderr, "kx fuzz: %d file handle(s) left open by the reader\n", after - before_);
        std::abort();
    }
}

}  // namespace kx::fuzz
