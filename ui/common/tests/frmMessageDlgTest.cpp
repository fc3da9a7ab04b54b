#include "ui/common/frmMessageDlg.h"

#include "model/network/messageDialog.h"
#include "tests/support/activeWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using model::TMessageKind;

TEST(FrmMessageDlgTest, CollectedMessagesLineUpInTheWindow) {
    model::TMessageDialog collector;
    collector.Add("Reservoir 'Mornos': The spill level should have a real value", TMessageKind::Error);
    collector.Add("No targets", TMessageKind::Warning);
    collector.Add("3 reservoirs", TMessageKind::Information);

    ui::TFrmMessageDlg window;
    window.ShowLines(collector.Lines());

    const QStringList lines = window.MemoText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "[Error]       Reservoir 'Mornos': The spill level should have a real value");
    EXPECT_EQ(lines[1], "[Warning]     No targets");
    EXPECT_EQ(lines[2], "[Information] 3 reservoirs");
    for (const QString& line : lines)
        EXPECT_NE(line[14], ' ') << line.toStdString();

    window.ShowLines({});
    EXPECT_TRUE(window.MemoText().isEmpty());
}

TEST(FrmMessageDlgTest, DesignGivesCaptionSizeAndOkButton) {
    ui::TFrmMessageDlg window;
    EXPECT_EQ(window.windowTitle(), "Messages");
    EXPECT_EQ(window.size(), QSize(500, 180));
    auto* ok = window.findChild<QPushButton*>("OKBtn");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(220, 7, 60, 23));
}

TEST(FrmMessageDlgTest, PortShowsTheWindowModallyUntilOkIsPressed) {
    bool sawWindow = false;
    QTimer::singleShot(0, [&sawWindow] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ui::TFrmMessageDlg*>(widget); window && window->isVisible()) {
                sawWindow = window->MemoText() == "[Warning]     Check";
                window->findChild<QPushButton*>("OKBtn")->click();
            }
        }
    });
    ui::TMessageWindow port;
    port.showMessages({"[Warning]     Check"});
    EXPECT_TRUE(sawWindow);
}

// A long message is read whole in the window's width, and Return (the OK button's key) or Esc close it.
TEST(FrmMessageDlgTest, ALongLineWrapsAndReturnOrEscCloseTheWindow) {
    const std::string longLine =
        "[Error]       Reservoir 'Mornos': The level-surface-volume curve should hold at least two points "
        "whose levels rise with the volumes, and the spill level should lie within the curve";
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool wrapped = false;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<ui::TFrmMessageDlg*>(widget); window && window->isVisible()) {
                    const auto* memo = window->findChild<QPlainTextEdit*>("MemoMessages");
                    wrapped = memo->horizontalScrollBar()->maximum() == 0 &&
                              memo->document()->firstBlock().layout()->lineCount() > 1;
                    // As the window system delivers it, to the window's focused control.
                    EXPECT_TRUE(testing_support::waitUntilActive(*window));
                    QTest::keyClick(window->windowHandle(), key);
                    closed = !window->isVisible();
                    if (!closed)
                        window->reject();
                }
        });
        ui::TMessageWindow port;
        port.showMessages({longLine});
        EXPECT_TRUE(wrapped);
        EXPECT_TRUE(closed) << key;
    }
}

} // namespace
