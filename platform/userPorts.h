#pragma once

#include "platform/portSlot.h"

#include <string>
#include <string_view>

// The few things the core layers ask of the user interface. The program installs windowed
// implementations at start-up; tests install the recording ones of tests/support; until then
// the headless defaults answer.
namespace platform {

enum class MessageKind { Information, Warning, Error, Confirmation };

enum class MessageButton : unsigned {
    None = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    All = 1u << 7,
};

// A set of buttons, as in `MessageButton::Yes | MessageButton::No`.
class MessageButtons {
public:
    constexpr MessageButtons() = default;
    constexpr MessageButtons(MessageButton button) : bits_(static_cast<unsigned>(button)) {}
    constexpr bool contains(MessageButton button) const {
        return (bits_ & static_cast<unsigned>(button)) != 0;
    }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr unsigned bits() const { return bits_; }
    friend constexpr MessageButtons operator|(MessageButtons a, MessageButtons b) {
        MessageButtons both;
        both.bits_ = a.bits_ | b.bits_;
        return both;
    }
    friend constexpr bool operator==(MessageButtons, MessageButtons) = default;

private:
    unsigned bits_ = 0;
};

constexpr MessageButtons operator|(MessageButton a, MessageButton b) {
    return MessageButtons(a) | b;
}

class MessageBoxPort {
public:
    virtual ~MessageBoxPort() = default;
    // Shows a modal message and returns the button the user chose.
    virtual MessageButton show(MessageKind kind, std::string_view text, std::string_view caption,
                               MessageButtons buttons) = 0;
};

enum class CursorShape { Default, Wait, SqlWait };

class CursorPort {
public:
    virtual ~CursorPort() = default;
    virtual void setCursor(CursorShape shape) = 0;
    virtual CursorShape cursor() const = 0;
};

class EventPumpPort {
public:
    virtual ~EventPumpPort() = default;
    // Handles what is pending and returns at once.
    virtual void processPendingEvents() = 0;
    // Blocks until at least one event arrived and was handled.
    virtual void waitForEvents() = 0;
};

// The installed ports. Never null: the headless defaults stand in until something is installed.
MessageBoxPort& messageBoxPort();
CursorPort& cursorPort();
EventPumpPort& eventPumpPort();

// Installs ports for the guard's lifetime; null leaves that port as it is.
class ScopedUserPorts {
public:
    ScopedUserPorts(MessageBoxPort* messageBox, CursorPort* cursor, EventPumpPort* eventPump);

private:
    ScopedPort<MessageBoxPort> messageBox_;
    ScopedPort<CursorPort> cursor_;
    ScopedPort<EventPumpPort> eventPump_;
};

// The program installs its windowed ports once, for its whole life.
void installUserPorts(MessageBoxPort* messageBox, CursorPort* cursor, EventPumpPort* eventPump);

// Shows a message with one button, for the common case.
void showMessage(MessageKind kind, std::string_view text, std::string_view caption = {});

} // namespace platform
