#pragma once

#include "platform/userPorts.h"

#include <QElapsedTimer>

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

// The Qt event loop, run from inside a calculation. A run asks for a round after every step; rounds
// closer together than a screen refresh show nothing new and only cost the run time, so they are left
// out.
class TQtEventPump : public platform::EventPumpPort {
public:
    static constexpr int kRoundIntervalMs = 10;

    void processPendingEvents() override;
    void waitForEvents() override;

private:
    QElapsedTimer sinceRound_;
};

} // namespace app
