#pragma once

// What every fuzz target shares: a user interface that answers every question, a scratch folder for the
// files a reader takes by name, and a check that a reader closed every file it opened.
//
// A target feeds the bytes through the entry the user reaches; where that entry takes a file name, the bytes
// are written to a scratch file first. State the reader touches is reset at the start of every input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/HostUi.h"

namespace kx::fuzz {

// Answers every question with a fixed answer (Yes / OK by default, so readers go on as far as they can),
// cancels every file dialog and number prompt unless told otherwise, and counts what it was asked.
class FuzzHostUi : public HostUi {
public:
    // Installs itself for its lifetime.
    FuzzHostUi();
    ~FuzzHostUi() override;

    // The answer of the Confirm and Verify boxes (mrYes, mrNo or mrCancel).
    void SetAnswer(int32_t modalResult) { answer_ = modalResult; }
    // The name the next open or save dialogs choose; empty: they are cancelled.
    void SetDialogFile(const std::string& fileName) { dialogFile_ = fileName; }
    void ResetCounts() { errors_ = questions_ = 0; }
    int Errors() const { return errors_; }
    int Questions() const { return questions_; }

    int32_t ErrorMsg(const std::string& Text) override;
    int32_t ConfirmMsg(const std::string& Text) override;
    int32_t VerifyMsg(const std::string& Text) override;
    void StatusLineText(const std::string& Text) override;
    void ProcessMessages() override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    bool MainWindowExists() const override { return true; }
    int32_t ErrorMsgFont(const std::string& Text, const void* Font) override;
    int32_t InfoMsgFont(const std::string& Text, const void* Font) override;
    int32_t ConfirmMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) override;
    int32_t VerifyMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) override;
    bool InputLongIntValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) override;
    bool InputIntegerValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) override;
    bool InputWordValue(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value) override;
    bool InputFloatValue(const std::string& Prompt, Extended Min, Extended Max, Extended& Value) override;
    void SplashStatusText(const std::string& Text) override;
    void PostFitErrorNotice(const std::string& Text) override;
    bool OpenFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    bool SaveFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    std::unique_ptr<StatusDialog> ShowStatusDlg(const std::string& Caption) override;
    void StatusProgress(int32_t Bar, int32_t Position) override;
    void PostToMainForm(int32_t Msg, int64_t WParam, int64_t LParam) override;
    void OpenDocument(const std::string& Url) override;
    void ShowHelpContext(int32_t HelpContext) override;

private:
    int32_t answer_ = mrYes;
    std::string dialogFile_;
    int errors_ = 0;
    int questions_ = 0;
};

// The process's scratch folder (created on first use under $TMPDIR, else /dev/shm when writable, else /tmp;
// removed at exit), ending in '/'.
// Targets that need the program's writable folder point KURVEX_CONFIG_DIR here.
const std::string& ScratchFolder();

// Writes the bytes to the scratch file `name` (replacing it) and returns its full name.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// The whole content of a file the reader wrote; aborts when it cannot be read.
std::string ReadScratchFile(const std::string& FileName);

// The number of file descriptors the process holds open.
int OpenFileCount();

// Aborts (a finding of the fuzzer) when the scope ends with more files open than it began with: a reader
// that leaks a handle on some input runs out of them in a long session.
class FileHandleCheck {
public:
    FileHandleCheck() : before_(OpenFileCount()) {}
    ~FileHandleCheck();
    FileHandleCheck(const FileHandleCheck&) = delete;
    FileHandleCheck& operator=(const FileHandleCheck&) = delete;

private:
    int before_;
};

}  // namespace kx::fuzz
