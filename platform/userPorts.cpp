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

struct InstalledPorts {
    MessageBoxPort* messageBox;
    CursorPort* cursor;
    EventPumpPort* eventPump;
};

InstalledPorts& installed() {
    static HeadlessMessageBox messageBox;
    static HeadlessCursor cursor;
    static HeadlessEventPump eventPump;
    static InstalledPorts ports{&messageBox, &cursor, &eventPump};
    return ports;
}

} // namespace

MessageBoxPort& messageBoxPort() { return *installed().messageBox; }
CursorPort& cursorPort() { return *installed().cursor; }
EventPumpPort& eventPumpPort() { return *installed().eventPump; }

void installUserPorts(MessageBoxPort* messageBox, CursorPort* cursor, EventPumpPort* eventPump) {
    auto& ports = installed();
    if (messageBox)
        ports.messageBox = messageBox;
    if (cursor)
        ports.cursor = cursor;
    if (eventPump)
        ports.eventPump = eventPump;
}

ScopedUserPorts::ScopedUserPorts(MessageBoxPort* messageBox, CursorPort* cursor, EventPumpPort* eventPump)
    : savedMessageBox_(installed().messageBox), savedCursor_(installed().cursor),
      savedEventPump_(installed().eventPump) {
    installUserPorts(messageBox, cursor, eventPump);
}

ScopedUserPorts::~ScopedUserPorts() {
    auto& ports = installed();
    ports.messageBox = savedMessageBox_;
    ports.cursor = savedCursor_;
    ports.eventPump = savedEventPump_;
}

void showMessage(MessageKind kind, std::string_view text, std::string_view caption) {
    messageBoxPort().show(kind, text, caption, MessageButton::Ok);
}

} // namespace platform
