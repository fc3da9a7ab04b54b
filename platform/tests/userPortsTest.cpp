#include "platform/userPorts.h"

#include "tests/support/recordingPorts.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using testing_support::RecordingUserPorts;

TEST(UserPortsTest, HeadlessMessageBoxTakesTheCautiousAnswer) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBoxPort().show(MessageKind::Confirmation, "Abort the optimisation?", "Morvane",
                                    MessageButton::Yes | MessageButton::No),
              MessageButton::No);
    EXPECT_EQ(messageBoxPort().show(MessageKind::Error, "Failed", "", MessageButton::Ok), MessageButton::Ok);
    const auto printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Morvane: Abort the optimisation?"), std::string::npos);
}

TEST(UserPortsTest, RecordingPortsAreInstalledForTheirLifetimeOnly) {
    MessageBoxPort* before = &messageBoxPort();
    {
        RecordingUserPorts ports;
        ports.messageBox.queueAnswer(MessageButton::No);
        EXPECT_EQ(messageBoxPort().show(MessageKind::Confirmation, "Save?", "Morvane",
                                        MessageButton::Yes | MessageButton::No | MessageButton::Cancel),
                  MessageButton::No);
        showMessage(MessageKind::Information, "Simulation terminated in 00:00:01");
        cursorPort().setCursor(CursorShape::Wait);
        cursorPort().setCursor(CursorShape::Default);
        int pressed = 0;
        ports.eventPump.onEvents([&pressed] { ++pressed; });
        eventPumpPort().processPendingEvents();
        eventPumpPort().waitForEvents();

        ASSERT_EQ(ports.messageBox.messages().size(), 2u);
        EXPECT_EQ(ports.messageBox.messages()[0].buttons,
                  MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
        EXPECT_EQ(ports.messageBox.messages()[1].text, "Simulation terminated in 00:00:01");
        EXPECT_EQ(ports.messageBox.messages()[1].kind, MessageKind::Information);
        EXPECT_EQ(ports.cursor.history(), (std::vector{CursorShape::Wait, CursorShape::Default}));
        EXPECT_EQ(ports.eventPump.processCalls(), 1);
        EXPECT_EQ(ports.eventPump.waitCalls(), 1);
        EXPECT_EQ(pressed, 2);
    }
    EXPECT_EQ(&messageBoxPort(), before);
}

} // namespace
