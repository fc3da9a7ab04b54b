#include "app/qtUserPorts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using platform::MessageButton;

// Answers the message box that is about to open with the button of the given text.
void answerNextBox(const QString& buttonText, QString* shownText, QMessageBox::Icon* shownIcon) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *shownText = box->windowTitle() + "|" + box->text();
        *shownIcon = box->icon();
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove('&') == buttonText)
                button->click();
    });
}

TEST(QtUserPortsTest, MessageBoxShowsTheTextAndReturnsTheChosenButton) {
    app::TQtMessageBox port;
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    answerNextBox("No", &shown, &icon);
    EXPECT_EQ(port.show(platform::MessageKind::Confirmation, "Delete the network component 'J1'?", "Confirm",
                        MessageButton::Yes | MessageButton::No),
              MessageButton::No);
    EXPECT_EQ(shown, "Confirm|Delete the network component 'J1'?");
    EXPECT_EQ(icon, QMessageBox::Question);

    QCoreApplication::setApplicationName("Morvane");
    answerNextBox("OK", &shown, &icon);
    EXPECT_EQ(port.show(platform::MessageKind::Error, "Unable to create inflow", "", MessageButton::Ok),
              MessageButton::Ok);
    EXPECT_EQ(shown, "Morvane|Unable to create inflow");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtUserPortsTest, CursorShapesOverrideTheApplicationCursorUntilDefault) {
    {
        app::TQtCursor cursor;
        cursor.setCursor(platform::CursorShape::Wait);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        cursor.setCursor(platform::CursorShape::SqlWait);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_EQ(cursor.cursor(), platform::CursorShape::SqlWait);
        cursor.setCursor(platform::CursorShape::Default);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        cursor.setCursor(platform::CursorShape::Wait);
    }
    // Gone, the port leaves no cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUserPortsTest, EventPumpHandlesWhatIsPendingAndWaitsForMore) {
    app::TQtEventPump pump;
    int handled = 0;
    QTimer::singleShot(0, [&handled] { ++handled; });
    pump.processPendingEvents();
    EXPECT_EQ(handled, 1);
    QTimer::singleShot(20, [&handled] { ++handled; });
    while (handled < 2)
        pump.waitForEvents();
    EXPECT_EQ(handled, 2);
}

// A run asks after every step; a round is left out only while the last is younger than the interval.
TEST(QtUserPortsTest, EventPumpRunsARoundAtLeastEveryInterval) {
    app::TQtEventPump pump;
    int handled = 0;
    pump.processPendingEvents();
    QTimer::singleShot(0, [&handled] { ++handled; });
    std::this_thread::sleep_for(std::chrono::milliseconds(app::TQtEventPump::kRoundIntervalMs + 5));
    pump.processPendingEvents();
    EXPECT_EQ(handled, 1);
}

} // namespace
