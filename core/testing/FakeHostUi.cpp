#include "core/testing/FakeHostUi.h"

#include <gtest/gtest.h>

namespace kx::testing {

FakeHostUi::FakeHostUi() { SetHostUi(this); }

FakeHostUi::~FakeHostUi()
{
    SetHostUi(nullptr);
    EXPECT_EQ(busy_, 0) << "the busy cursor was not restored";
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
    return confirm_.empty() && verify_.empty() && open_.empty() && save_.empty();
}

int32_t FakeHostUi::ErrorMsg(const std::string& Text)
{
    calls_.push_back({"Error", Text, {}, {}});
    return mrOk;
}

int32_t FakeHostUi::ConfirmMsg(const std::string& Text)
{
    calls_.push_back({"Confirm", Text, {}, {}});
    if (confirm_.empty()) {
        ADD_FAILURE() << "unscripted Confirm: " << Text;
        return mrNo;
    }
    const int32_t r = confirm_.front();
    confirm_.pop_front();
    return r;
}

int32_t FakeHostUi::VerifyMsg(const std::string& Text)
{
    calls_.push_back({"Verify", Text, {}, {}});
    if (verify_.empty()) {
        ADD_FAILURE() << "unscripted Verify: " << Text;
        return mrCancel;
    }
    const int32_t r = verify_.front();
    verify_.pop_front();
    return r;
}

void FakeHostUi::StatusLineText(const std::string& Text) { calls_.push_back({"Status", Text, {}, {}}); }

bool FakeHostUi::Dialog(const char* kind, std::deque<DialogAnswer>& script, const FileDialogRequest& Request,
                        std::string& FileName)
{
    calls_.push_back({kind, {}, Request, FileName});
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

}  // namespace kx::testing
