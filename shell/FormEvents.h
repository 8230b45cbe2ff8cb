#pragma once

// Event types of the form framework. An event is a std::function member of a host or page; an empty one is
// unassigned, which the operations test (an unassigned validation answers True, an unassigned OnEnableTabs
// makes the host ask its pages). The sender is the object whose member the event is; handlers that need it
// capture it.

#include <cstdint>
#include <functional>
#include <utility>

namespace kx {

using TNotifyEvent = std::function<void()>;
// Validation of a host or page: the handler may set IsValid to False.
using TDataValidateEvent = std::function<void(bool& IsValid)>;
using TFormDataValidateEvent = std::function<void(bool& AIsValid)>;
// A column or row command of a page with the index it applies to.
using TColRowIndexEvent = std::function<void(int32_t Index)>;
// Whether a page's tab is shown: the handler receives the current visibility and may change it.
using TEnableTabEvent = std::function<void(bool& AIsVisible)>;
using TRefreshVstEvent = std::function<void(int32_t ATag)>;
using TSetEnableEvent = std::function<void(bool ASetEnable)>;

// Fires Event with Args when it is assigned.
template <typename Event, typename... Args>
void Fire(const Event& E, Args&&... A)
{
    if (E) E(std::forward<Args>(A)...);
}

// What a host does after its close handler.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

}  // namespace kx
