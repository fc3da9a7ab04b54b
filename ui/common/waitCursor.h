#pragma once

#include "platform/userPorts.h"

namespace ui {

// The hourglass for the scope of a long command; the cursor before it comes back also on failure.
class TWaitCursor {
public:
    TWaitCursor() : previous_(platform::cursorPort().cursor()) {
        platform::cursorPort().setCursor(platform::CursorShape::Wait);
    }
    ~TWaitCursor() { platform::cursorPort().setCursor(previous_); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    platform::CursorShape previous_;
};

} // namespace ui
