#pragma once

#include <exception>
#include <functional>
#include <string>

namespace testing_support {

// The message of the exception `action` raises, or "no error" when it raises none.
inline std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace testing_support
