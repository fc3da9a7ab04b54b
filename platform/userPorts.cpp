#include "platform/userPorts.h"

#include <iostream>

namespace platform {

namespace {

// Without a window a message goes to standard error and the first offered answer is taken,
// in the order a careful user would choose (cancel and no before yes and ok).
class HeadlessMessageBox : public MessageBoxPort {
public:
    MessageButton show(MessageKind, std::string_view text, std::string_view caption,
                       MessageButtons buttons) override {
        std::cerr << (caption.empty() ? std::string_view("Morvane") : caption) << ": " << text << '\n';
        for (MessageButton answer : {MessageButton::Cancel, MessageButton::No, MessageButton::Abort,
                                     MessageButton::Ok, MessageButton::Ignore, MessageButton::Yes})
            if (buttons.contains(answer))
                return answer;
        return MessageButton::Ok;
    }
};

class HeadlessCursor : public CursorPort {
public:
    void setCursor(CursorShape shape) override { shape_ = shape; }
    CursorShape cursor() const override { return shape_; }

private:
    CursorShape shape_ = CursorShape::Default;
};

class HeadlessEventPump : public EventPumpPort {
public:
    void processPendingEvents() override {}
    void waitForEvents() override {}
};

PortSlot<MessageBoxPort>& messageBoxSlot() {
    return headlessSlot<MessageBoxPort, HeadlessMessageBox>();
}
PortSlot<CursorPort>& cursorSlot() {
    return headlessSlot<CursorPort, HeadlessCursor>();
}
PortSlot<EventPumpPort>& eventPumpSlot() {
    return headlessSlot<EventPumpPort, HeadlessEventPump>();
}

} // namespace

MessageBoxPort& messageBoxPort() {
    return messageBoxSlot().get();
}
CursorPort& cursorPort() {
    return cursorSlot().get();
}
EventPumpPort& eventPumpPort() {
    return eventPumpSlot().get();
}

void installUserPorts(MessageBoxPort* messageBox, CursorPort* cursor, EventPumpPort* eventPump) {
    messageBoxSlot().install(messageBox);
    cursorSlot().install(cursor);
    eventPumpSlot().install(eventPump);
}

ScopedUserPorts::ScopedUserPorts(MessageBoxPort* messageBox, CursorPort* cursor, EventPumpPort* eventPump)
    : messageBox_(messageBoxSlot(), messageBox), cursor_(cursorSlot(), cursor),
      eventPump_(eventPumpSlot(), eventPump) {}

void showMessage(MessageKind kind, std::string_view text, std::string_view caption) {
    messageBoxPort().show(kind, text, caption, MessageButton::Ok);
}

} // namespace platform
