#include "core/HostUi.h"

namespace kx {

namespace {

// No window: nothing is shown, and every question gets its safe answer.
class SilentHostUi final : public HostUi {
public:
    int32_t ErrorMsg(const std::string&) override { return mrOk; }
    int32_t ConfirmMsg(const std::string&) override { return mrNo; }
    int32_t VerifyMsg(const std::string&) override { return mrCancel; }
    void StatusLineText(const std::string&) override {}
    void ProcessMessages() override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    bool MainWindowExists() const override { return false; }
    bool OpenFileDialog(const FileDialogRequest&, std::string&) override { return false; }
    bool SaveFileDialog(const FileDialogRequest&, std::string&) override { return false; }
};

SilentHostUi Silent;
HostUi* Current = &Silent;

}  // namespace

HostUi& Ui() { return *Current; }

void SetHostUi(HostUi* ui) { Current = ui != nullptr ? ui : &Silent; }

}  // namespace kx
