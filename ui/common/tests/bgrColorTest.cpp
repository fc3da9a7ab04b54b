#include "ui/common/bgrColor.h"

#include <gtest/gtest.h>

namespace {

TEST(BgrColorTest, BlueIsTheHighByte) {
    struct Case {
        std::uint32_t bgr;
        int red, green, blue;
    };
    const Case cases[] = {
        {0x000080, 128, 0, 0},     // maroon
        {0xFFFF00, 0, 255, 255},   // aqua
        {0xE1E1BB, 187, 225, 225}, // water-treatment plant
        {0x0000CC, 204, 0, 0},     // pump line
        {0xC8C8FF, 255, 200, 200}, // target-value label
        {0x6464FF, 255, 100, 100}, // missing-volume label
        {0x008080, 128, 128, 0},   // olive
        {0xFF0000, 0, 0, 255},     // blue
    };
    for (const Case& c : cases) {
        const QColor colour = ui::colorFromBgr(c.bgr);
        EXPECT_EQ(colour, QColor(c.red, c.green, c.blue)) << std::hex << c.bgr;
    }
}

} // namespace
