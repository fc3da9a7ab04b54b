#include "tests/support/recordingPorts.h"

namespace testing_support {

using platform::MessageButton;

MessageButton RecordingMessageBox::show(platform::MessageKind kind, std::string_view text,
                                        std::string_view caption, platform::MessageButtons buttons) {
    messages_.push_back({kind, std::string(text), std::string(caption), buttons});
    if (!answers_.empty()) {
        const auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    for (MessageButton answer : {MessageButton::Ok, MessageButton::Yes, MessageButton::Retry})
        if (buttons.contains(answer))
            return answer;
    return MessageButton::Ok;
}

void RecordingCursor::setCursor(platform::CursorShape shape) {
    current_ = shape;
    history_.push_back(shape);
}

void RecordingEventPump::processPendingEvents() {
    ++processCalls_;
    if (action_)
        action_();
}

void RecordingEventPump::waitForEvents() {
    ++waitCalls_;
    if (action_)
        action_();
}

} // namespace testing_support
