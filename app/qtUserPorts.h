#pragma once

#include "platform/userPorts.h"

namespace app {

// Message boxes shown as Qt message boxes over the active window.
class TQtMessageBox : public platform::MessageBoxPort {
public:
    platform::MessageButton show(platform::MessageKind kind, std::string_view text, std::string_view caption,
                                 platform::MessageButtons buttons) override;
};

// The application's cursor: the default one, or a wait or busy cursor over every window.
class TQtCursor : public platform::CursorPort {
public:
    ~TQtCursor() override;
    void setCursor(platform::CursorShape shape) override;
    platform::CursorShape cursor() const override { return shape_; }

private:
    platform::CursorShape shape_ = platform::CursorShape::Default;
};

class TQtEventPump : public platform::EventPumpPort {
public:
    void processPendingEvents() override;
    void waitForEvents() override;
};

} // namespace app
