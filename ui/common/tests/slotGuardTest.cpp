#include "ui/common/slotGuard.h"

#include "platform/exception.h"
#include "tests/support/recordingPorts.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::RecordingUserPorts;

TEST(SlotGuardTest, ShowsTheMessageOfWhateverTheBodyRaises) {
    RecordingUserPorts ports;
    EXPECT_FALSE(ui::guardSlot([] { throw platform::ERangeError(); }));
    EXPECT_FALSE(ui::guardSlot([] { throw std::runtime_error("Invalid node."); }));
    EXPECT_FALSE(ui::guardSlot([] { throw 42; }));
    ASSERT_EQ(ports.messageBox.messages().size(), 3u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "Range check error");
    EXPECT_EQ(ports.messageBox.messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(ports.messageBox.messages()[1].text, "Invalid node.");
    EXPECT_EQ(ports.messageBox.messages()[2].text, "Unknown error");
}

TEST(SlotGuardTest, ABodyThatFinishesShowsNothing) {
    RecordingUserPorts ports;
    int runs = 0;
    EXPECT_TRUE(ui::guardSlot([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST(SlotGuardTest, TheEventLoopGoesOnAfterAGuardedSlotRaised) {
    RecordingUserPorts ports;
    QEventLoop loop;
    QTimer::singleShot(
        0, [] { ui::guardSlot([] { throw platform::EConvertError("'x' is not a valid integer value"); }); });
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "'x' is not a valid integer value");
}

} // namespace
