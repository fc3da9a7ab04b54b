// Proves the widget harness: a widget is made offscreen, clicked, and its state read back.
#include <QCheckBox>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(WidgetHarnessTest, RunsOffscreen) {
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

TEST(WidgetHarnessTest, ClickedCheckBoxIsChecked) {
    QCheckBox box("Show names");
    box.show();
    int toggles = 0;
    QObject::connect(&box, &QCheckBox::toggled, [&toggles] { ++toggles; });

    QTest::mouseClick(&box, Qt::LeftButton);

    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(toggles, 1);
}

} // namespace
