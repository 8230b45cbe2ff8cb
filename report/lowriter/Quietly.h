// Calls whose failure must go no further: what the body throws is dropped (the value answers fallback). For
// the entries between the plug-in and the program, where an exception would end the program on the thread
// that called, or leave the report's session half closed.
#pragma once

#include <type_traits>

namespace kx::lowriter {

template <class Body, class Result = std::invoke_result_t<Body>>
Result Quietly(Body body, Result fallback = Result())
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

template <class Body>
void QuietlyDo(Body body)
{
    try {
        body();
    } catch (...) {
    }
}

}  // namespace kx::lowriter
