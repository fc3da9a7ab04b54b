#include "ui/editor/networkAlignForm.h"

#include "canvasFixture.h"
#include "ui/editor/nodeElements.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace ui_test {
namespace {

class NetworkAlignFormTest : public CanvasTest {
protected:
    ui::TFrmNetworkAlign& form() const { return canvas->LayoutForm(); }
    template <typename Control> Control& control(const char* name) const {
        auto* found = form().findChild<Control*>(QString::fromLatin1(name));
        if (!found)
            throw std::logic_error(std::string("no control ") + name);
        return *found;
    }
    // The six grid-size controls: both edits' texts, both up-downs, both track bars.
    std::vector<QString> shown() const {
        return {control<QLineEdit>("medHorizontal").text(),
                control<QLineEdit>("medVertical").text(),
                QString::number(control<QSpinBox>("UpDownHorizontal").value()),
                QString::number(control<QSpinBox>("UpDownVertical").value()),
                QString::number(control<QSlider>("trbHorizontal").value()),
                QString::number(control<QSlider>("trbVertical").value())};
    }
    void type(const char* edit, const QString& text) {
        auto& line = control<QLineEdit>(edit);
        line.setFocus();
        line.selectAll();
        if (text.isEmpty())
            line.del();
        else
            QTest::keyClicks(&line, text);
    }
};

using Shown = std::vector<QString>;

TEST_F(NetworkAlignFormTest, StartsAtTwentyOnTheMovePageAndIsHiddenByExit) {
    canvas->SetLayoutFormVisible(true);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().windowTitle(), "Layout network");
    EXPECT_EQ(control<QTabWidget>("PageControl1").currentIndex(), 1);
    EXPECT_EQ(shown(), (Shown{"20", "20", "20", "20", "20", "20"}));
    EXPECT_EQ(control<QSlider>("trbrShiftNetwork").value(), 20);
    control<QPushButton>("btnExit").click();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(&canvas->LayoutForm(), &form());
}

TEST_F(NetworkAlignFormTest, TheGridSizeControlsKeepInStep) {
    struct Case {
        const char* name;
        std::function<void()> act;
        Shown expected;
    };
    const Case cases[] = {
        {"500 typed", [&] { type("medHorizontal", "500"); }, {"500", "500", "500", "500", "140", "140"}},
        {"blanks typed", [&] { type("medVertical", ""); }, {"1", "1", "1", "1", "1", "1"}},
        {"track bar to 35",
         [&] { control<QSlider>("trbVertical").setValue(35); },
         {"35", "35", "35", "35", "35", "35"}},
        {"up-down stepped",
         [&] { control<QSpinBox>("UpDownHorizontal").stepUp(); },
         {"36", "36", "36", "36", "36", "36"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(shown(), c.expected);
    }
    // Without "Same scale" the axes part.
    control<QCheckBox>("chkRectangularGrid").click();
    type("medHorizontal", "7");
    EXPECT_EQ(shown(), (Shown{"7", "36", "7", "36", "7", "36"}));
    control<QCheckBox>("chkRectangularGrid").click();
    EXPECT_EQ(shown(), (Shown{"36", "36", "36", "36", "36", "36"}));
}

TEST_F(NetworkAlignFormTest, ApplySnapsToTheGridAndTheArrowsMoveTheNetwork) {
    ui::TGraphicNode* node = canvas->AddNode("1", 113, 147);
    control<QPushButton>("btnApply").click();
    EXPECT_EQ(node->CenterX() % 20, 0);
    EXPECT_EQ(node->CenterY() % 20, 0);
    const QPoint snapped(node->CenterX(), node->CenterY());
    control<QToolButton>("SpeedButton4").click(); // right
    control<QToolButton>("SpeedButton3").click(); // down
    EXPECT_EQ(QPoint(node->CenterX(), node->CenterY()), snapped + QPoint(20, 20));
    control<QSlider>("trbrShiftNetwork").setValue(0);
    control<QToolButton>("SpeedButton1").click(); // left, by nothing
    EXPECT_EQ(QPoint(node->CenterX(), node->CenterY()), snapped + QPoint(20, 20));
}

} // namespace
} // namespace ui_test
