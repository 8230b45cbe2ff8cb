#pragma once

// Tables of calls and the errors they raise.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/FloatError.h"

namespace kx::testing {

enum class Fault { None, InvalidOp, ZeroDivide, Overflow };

template <class F>
Fault FaultOf(F f)
{
    try {
        f();
    } catch (const InvalidOpError&) {
        return Fault::InvalidOp;
    } catch (const ZeroDivideError&) {
        return Fault::ZeroDivide;
    } catch (const OverflowError&) {
        return Fault::Overflow;
    }
    return Fault::None;
}

// Each call must throw std::out_of_range with a message that starts with the name beside it.
using NamedCalls = std::vector<std::pair<const char*, std::function<void()>>>;

inline void ExpectEachOutOfRange(const NamedCalls& calls)
{
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << ": no error";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()).rfind(name, 0), 0u) << e.what();
        }
    }
}

}  // namespace kx::testing
