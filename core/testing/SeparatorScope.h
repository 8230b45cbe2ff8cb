#pragma once

// Sets the user's decimal separator for the lifetime of the object and restores the previous one.

#include "core/NumberText.h"

namespace kx::testing {

class SeparatorScope {
public:
    explicit SeparatorScope(char separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorScope() { SetDecimalSeparator(saved_); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    char saved_;
};

}  // namespace kx::testing
