#include "model/network/messageDialog.h"

#include "model/testing/modelFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace model;

TEST(MessageDialogTest, ShowsOneAlignedLinePerMessageInOrder) {
    model_testing::RecordingMessageWindow window;
    ScopedModelPorts ports(&window, nullptr, nullptr);
    TMessageDialog messages;
    messages.Add("Reservoir 'Res1': The spill level should have a real value", TMessageKind::Error);
    messages.Add("Inflow 'I2': No time series", TMessageKind::Warning);
    messages.Add("Checked 3 reservoirs", TMessageKind::Information);
    ASSERT_EQ(messages.GetCount(), 3);
    messages.Show();
    messages.Show(); // showing keeps the messages

    const std::vector<std::string> golden{
        "[Error]       Reservoir 'Res1': The spill level should have a real value",
        "[Warning]     Inflow 'I2': No time series",
        "[Information] Checked 3 reservoirs",
    };
    ASSERT_EQ(window.shown.size(), 2u);
    EXPECT_EQ(window.shown[0], golden);
    EXPECT_EQ(window.shown[1], golden);
    for (const auto& line : golden) {
        EXPECT_EQ(line[13], ' ');
        EXPECT_NE(line[14], ' ') << "texts begin at the 15th character";
    }

    EXPECT_EQ(messages.GetMessage(1).Kind, TMessageKind::Warning);
    messages.Clear();
    EXPECT_EQ(messages.GetCount(), 0);
    messages.Show();
    EXPECT_TRUE(window.shown[2].empty());
}

} // namespace
