#pragma once

#include "platform/userPorts.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Recording stand-ins for the user-interaction ports: they remember what the code under test
// showed and answer from a queue the test fills.
namespace testing_support {

struct ShownMessage {
    platform::MessageKind kind;
    std::string text;
    std::string caption;
    platform::MessageButtons buttons;
};

class RecordingMessageBox : public platform::MessageBoxPort {
public:
    platform::MessageButton show(platform::MessageKind kind, std::string_view text, std::string_view caption,
                                 platform::MessageButtons buttons) override;

    // Answers given in turn; when none is queued the first offered of Ok, Yes, Retry is taken.
    void queueAnswer(platform::MessageButton answer) { answers_.push_back(answer); }

    const std::vector<ShownMessage>& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    std::deque<platform::MessageButton> answers_;
    std::vector<ShownMessage> messages_;
};

class RecordingCursor : public platform::CursorPort {
public:
    void setCursor(platform::CursorShape shape) override;
    platform::CursorShape cursor() const override { return current_; }
    const std::vector<platform::CursorShape>& history() const { return history_; }

private:
    platform::CursorShape current_ = platform::CursorShape::Default;
    std::vector<platform::CursorShape> history_;
};

// Counts the calls; an optional action runs on each, so a test can press "Abort" mid-run.
class RecordingEventPump : public platform::EventPumpPort {
public:
    void processPendingEvents() override;
    void waitForEvents() override;

    template <typename F> void onEvents(F action) { action_ = std::move(action); }
    int processCalls() const { return processCalls_; }
    int waitCalls() const { return waitCalls_; }

private:
    std::function<void()> action_;
    int processCalls_ = 0;
    int waitCalls_ = 0;
};

// All three installed for the fixture's lifetime.
class RecordingUserPorts {
public:
    RecordingUserPorts() : scope_(&messageBox, &cursor, &eventPump) {}

    RecordingMessageBox messageBox;
    RecordingCursor cursor;
    RecordingEventPump eventPump;

private:
    platform::ScopedUserPorts scope_;
};

} // namespace testing_support
