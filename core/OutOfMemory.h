#pragma once

#include <stdexcept>

namespace kx {

// A work buffer could not be allocated; shown to the user as "Out of memory".
class OutOfMemoryError : public std::runtime_error {
public:
    OutOfMemoryError() : std::runtime_error("Out of memory") {}
};

}  // namespace kx
