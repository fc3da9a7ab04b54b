#pragma once

#include <cstdint>
#include <lindral.h>
#include <type_traits>

// Array mode (parameter 995 = 1): every array argument is the address of the caller's LindralArray
// pointer. takeArray checks the descriptor and replaces the argument by the descriptor's data.
namespace lindral {

enum class Presence {
    // Absent, or a single -1 (NUL for characters), stands for an array that is not given.
    Optional,
    // Must be there with every element it needs.
    Required,
};

template <typename T> constexpr T omittedMarker() {
    if constexpr (std::is_same_v<T, char>) {
        return '\0';
    } else {
        return T(-1);
    }
}

// False when the argument is not a valid one-dimensional array of at least `needed` elements of T.
template <typename T> bool takeArray(T*& argument, std::int64_t needed, Presence presence) {
    if (argument == nullptr) {
        return presence == Presence::Optional;
    }
    const LindralArray* descriptor = *reinterpret_cast<LindralArray* const*>(argument);
    if (descriptor == nullptr || descriptor->dimensions != 1 || descriptor->elementSize != sizeof(T) ||
        descriptor->lowerBound != 0 || descriptor->data == nullptr) {
        return false;
    }
    T* data = static_cast<T*>(descriptor->data);
    if (presence == Presence::Optional && descriptor->count >= 1 && data[0] == omittedMarker<T>()) {
        // A one-element marker: later code sees -1 first; a character array is simply not given.
        argument = std::is_same_v<T, char> ? nullptr : data;
        return true;
    }
    if (static_cast<std::int64_t>(descriptor->count) < needed) {
        return false;
    }
    argument = data;
    return true;
}

} // namespace lindral
