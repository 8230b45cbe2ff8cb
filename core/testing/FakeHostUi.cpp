/*
 * Records each HostUi call as a UiCall in calls_ and answers questions, number prompts and file
 * dialogs from per-kind queues the test fills; an empty queue fails the test and returns a safe
 * answer. ThrowOnNext arms a one-shot exception for a kind, raised after the call is recorded.
 * Status dialogs write through a reference into the fake's status_, which the test reads back with
 * StatusDlg(). Busy and input-exclusion depths are plain counters, checked for balance when the
 * fake is destroyed.
 */
#include "core/testing/FakeHostUi.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx::testing {

namespace {

// Holds a reference to the fake's status_, so the fake must outlive the dialog; the destructor
// marks the dialog closed.
class FakeStatusDialog final : public StatusDialog {
public:
    explicit FakeStatusDialog(FakeStatusState& state) : state_(state) {}
    ~FakeStatusDialog() override { state_.Open = false; }
    void SetCaption(const std::string& Caption) override { state_.Caption = Caption; }
    void SetLine(int32_t Line, const std::string& Text) override
    {
        // Lines and bars are numbered 1 to 3; other numbers are ignored.
        if (Line >= 1 && Line <= 3) state_.Lines[Line - 1] = Text;
    }
    void SetProgress(int32_t Bar, int32_t Position) override
    {
        if (Bar >= 1 && Bar <= 3) state_.Progress[Bar - 1] = Position;
    }
    void SetProgressRange(int32_t Bar, int32_t Min, int32_t Max) override
    {
        if (Bar < 1 || Bar > 3) return;
        state_.Min[Bar - 1] = Min;
        state_.Max[Bar - 1] = Max;
    }
    void Repaint() override { ++state_.Repaints; }
    bool Cancelled() const override
    {
        // Polls counts from 0 across calls; with CancelAfterPolls 2, polls 0 and 1 answer false
        // and poll 2 and later answer true.
        const int poll = state_.Polls++;
        return state_.CancelAfterPolls >= 0 && poll >= state_.CancelAfterPolls;
    }

private:
    FakeStatusState& state_;
};

}  // namespace

FakeHostUi::FakeHostUi() { SetHostUi(this); }

FakeHostUi::~FakeHostUi()
{
    // Uninstalls the fake and fails the test if the Begin/End busy or input-exclusion calls didn't
    // pair up.
    SetHostUi(nullptr);
    EXPECT_EQ(busy_, 0) << "the busy cursor was not restored";
    EXPECT_EQ(inputExcluded_, 0) << "user input was left excluded";
}

void FakeHostUi::ProcessMessages()
{
    ++processed_;
    if (inputExcluded_ == 0) ++processedWithInput_;
    if (onProcess_) onProcess_();
}

std::vector<UiCall> FakeHostUi::CallsOf(const std::string& kind) const
{
    std::vector<UiCall> out;
    for (const UiCall& c : calls_)
        if (c.Kind == kind) out.push_back(c);
    return out;
}

bool FakeHostUi::ScriptUsedUp() const
{
    return confirm_.empty() && verify_.empty() && open_.empty() && save_.empty() && input_.empty();
}

// The returned reference points into calls_ and stays valid only until the next push_back.
UiCall& FakeHostUi::Record(const char* kind, const std::string& text)
{
    UiCall call;
    call.Kind = kind;
    call.Text = text;
    calls_.push_back(std::move(call));
    return calls_.back();
}

void FakeHostUi::MaybeThrow(const std::string& kind)
{
    // The entry is erased before throwing, so only the next call of that kind throws, after it has
    // already been recorded.
    const auto it = throwNext_.find(kind);
    if (it == throwNext_.end()) return;
    const std::string message = it->second;
    throwNext_.erase(it);
    throw std::runtime_error(message);
}

int32_t FakeHostUi::Answer(std::deque<int32_t>& script, const UiCall& call, int32_t safe)
{
    // An unscripted question adds a test failure but still returns, with the safe answer the
    // caller passes.
    if (script.empty()) {
        ADD_FAILURE() << "unscripted " << call.Kind << ": " << call.Text;
        return safe;
    }
    const int32_t r = script.front();
    script.pop_front();
    return r;
}

int32_t FakeHostUi::ErrorMsg(const std::string& Text)
{
    Record("Error", Text);
    MaybeThrow("Error");
    return mrOk;
}

int32_t FakeHostUi::ConfirmMsg(const std::string& Text)
{
    const UiCall call = Record("Confirm", Text);
    MaybeThrow("Confirm");
    return Answer(confirm_, call, mrNo);
}

int32_t FakeHostUi::VerifyMsg(const std::string& Text)
{
    const UiCall call = Record("Verify", Text);
    MaybeThrow("Verify");
    return Answer(verify_, call, mrCancel);
}

void FakeHostUi::StatusLineText(const std::string& Text)
{
    Record("Status", Text);
    MaybeThrow("Status");
}

int32_t FakeHostUi::ErrorMsgFont(const std::string& Text, const void* Font)
{
    Record("Error", Text).Font = Font;
    MaybeThrow("Error");
    return mrOk;
}

int32_t FakeHostUi::InfoMsgFont(const std::string& Text, const void* Font)
{
    Record("Information", Text).Font = Font;
    MaybeThrow("Information");
    return mrOk;
}

int32_t FakeHostUi::ConfirmMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font)
{
    UiCall& call = Record("Confirm", Text);
    call.DefaultResult = DefaultResult;
    call.Font = Font;
    const UiCall copy = call;
    MaybeThrow("Confirm");
    return Answer(confirm_, copy, mrNo);
}

int32_t FakeHostUi::VerifyMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font)
{
    UiCall& call = Record("Verify", Text);
    call.DefaultResult = DefaultResult;
    call.Font = Font;
    const UiCall copy = call;
    MaybeThrow("Verify");
    return Answer(verify_, copy, mrCancel);
}

// All four number prompts share input_; range and start value are stored as Extended, and the
// caller casts a scripted value back to its type, e.g. 3.7 for an InputInteger prompt becomes 3.
std::optional<Extended> FakeHostUi::Input(const char* kind, const std::string& prompt, Extended min,
                                          Extended max, Extended value)
{
    UiCall& call = Record(kind, prompt);
    call.Min = min;
    call.Max = max;
    call.Value = value;
    MaybeThrow(kind);
    // An empty queue fails the test and acts as Cancel, so the caller leaves Value unchanged.
    if (input_.empty()) {
        ADD_FAILURE() << "unscripted " << kind << ": " << prompt;
        return std::nullopt;
    }
    const std::optional<Extended> r = input_.front();
    input_.pop_front();
    return r;
}

bool FakeHostUi::InputLongIntValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value)
{
    const auto r = Input("InputLongInt", Prompt, Min, Max, Value);
    if (r) Value = static_cast<int32_t>(*r);
    return r.has_value();
}

bool FakeHostUi::InputIntegerValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value)
{
    const auto r = Input("InputInteger", Prompt, Min, Max, Value);
    if (r) Value = static_cast<int32_t>(*r);
    return r.has_value();
}

bool FakeHostUi::InputWordValue(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value)
{
    const auto r = Input("InputWord", Prompt, Min, Max, Value);
    if (r) Value = static_cast<uint16_t>(*r);
    return r.has_value();
}

bool FakeHostUi::InputFloatValue(const std::string& Prompt, Extended Min, Extended Max, Extended& Value)
{
    const auto r = Input("InputFloat", Prompt, Min, Max, Value);
    if (r) Value = *r;
    return r.has_value();
}

void FakeHostUi::SplashStatusText(const std::string& Text)
{
    Record("Splash", Text);
    MaybeThrow("Splash");
}

void FakeHostUi::PostFitErrorNotice(const std::string& Text)
{
    Record("FitErrorNotice", Text);
    MaybeThrow("FitErrorNotice");
}

void FakeHostUi::OpenDocument(const std::string& Url)
{
    Record("OpenDocument", Url);
    MaybeThrow("OpenDocument");
}

void FakeHostUi::ShowHelpContext(int32_t HelpContext)
{
    // The text is the context in decimal, and WParam holds the number itself.
    Record("HelpContext", std::to_string(HelpContext)).WParam = HelpContext;
    MaybeThrow("HelpContext");
}

bool FakeHostUi::Dialog(const char* kind, std::deque<DialogAnswer>& script, const FileDialogRequest& Request,
                        std::string& FileName)
{
    UiCall& call = Record(kind, {});
    call.Request = Request;
    // Name keeps the initial file name; FileName is overwritten only on a scripted OK, so Cancel
    // leaves it as passed in.
    call.Name = FileName;
    if (script.empty()) {
        ADD_FAILURE() << "unscripted " << kind << " dialog";
        return false;
    }
    const DialogAnswer a = script.front();
    script.pop_front();
    if (a.ok) FileName = a.name;
    return a.ok;
}

bool FakeHostUi::OpenFileDialog(const FileDialogRequest& Request, std::string& FileName)
{
    return Dialog("OpenFile", open_, Request, FileName);
}

bool FakeHostUi::SaveFileDialog(const FileDialogRequest& Request, std::string& FileName)
{
    return Dialog("SaveFile", save_, Request, FileName);
}

std::unique_ptr<StatusDialog> FakeHostUi::ShowStatusDlg(const std::string& Caption)
{
    UiCall call;
    call.Kind = "StatusDlg";
    call.Text = Caption;
    calls_.push_back(call);
    // status_ starts fresh for each dialog, but Shown is incremented and CancelAfterPolls and
    // Polls carry over: with CancelStatusDlgAfterPolls(3) and a first dialog polled twice, the
    // second dialog answers true on its second poll.
    const int shown = status_.Shown + 1;
    const int cancelAfter = status_.CancelAfterPolls;
    const int polls = status_.Polls;
    status_ = FakeStatusState{};
    status_.Open = true;
    status_.Shown = shown;
    status_.Caption = Caption;
    status_.CancelAfterPolls = cancelAfter;
    status_.Polls = polls;
    return std::make_unique<FakeStatusDialog>(status_);
}

void FakeHostUi::StatusProgress(int32_t Bar, int32_t Position)
{
    UiCall call;
    call.Kind = "StatusProgress";
    // 2210 is QVRM_STATUSPROGRESS; the call is only recorded.
    call.Msg = 2210;
    call.WParam = Bar;
    call.LParam = Position;
    calls_.push_back(call);
}

void FakeHostUi::PostToMainForm(int32_t Msg, int64_t WParam, int64_t LParam)
{
    // Posted messages are only recorded, for tests to read back through CallsOf("Post").
    UiCall call;
    call.Kind = "Post";
    call.Msg = Msg;
    call.WParam = WParam;
    call.LParam = LParam;
    calls_.push_back(call);
}

}  // namespace kx::testing
