#pragma once

#include <exception>
#include <utility>

namespace ui {

// Shows the message of an exception that reached a slot, instead of letting it cross the event loop.
void showSlotException(const std::exception& error) noexcept;
void showUnknownSlotException() noexcept;

// Runs the body of a slot or event handler; an exception it raises is shown in an error box.
// True when the body finished without one.
template <typename Body> bool guardSlot(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& error) {
        showSlotException(error);
    } catch (...) {
        showUnknownSlotException();
    }
    return false;
}

} // namespace ui
