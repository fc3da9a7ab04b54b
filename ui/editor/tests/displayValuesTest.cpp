#include "canvasFixture.h"
#include "tests/support/screenshot.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui_test::CanvasTest;

// The values an animation step writes into the model and the canvas re-reads.
struct TargetValues {
    bool hasTarget = true;
    bool failed = false;
    double value = 0;
    double missing = 0;
    void bindTo(TGraphicNetworkElement& element) {
        element.BindTargetValues(&hasTarget, &failed, &value, &missing);
    }
};

class DisplayValuesTest : public CanvasTest {
protected:
    DisplayValuesTest() { canvas->SetDisplayMode(true); }
};

TEST_F(DisplayValuesTest, TheCommonLabelsShowOnlyWhatIsThere) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    TargetValues values;
    values.bindTo(*node);
    struct Case {
        bool hasTarget, failed;
        double value, missing;
        bool valueShown, missingShown;
        const char* valueText;
        const char* missingText;
    };
    const Case cases[] = {
        {true, false, 0, 0, false, false, "", ""},          // a target value of 0 shows nothing
        {true, false, 3.25, 12.5, true, false, "3.25", ""}, // not failed: no deficit
        {true, true, 3.25, 12.5, true, true, "3.25", "12.50"},
        {false, true, 3.25, 12.5, false, false, "", ""}, // no target at all
    };
    for (const Case& c : cases) {
        values = {c.hasTarget, c.failed, c.value, c.missing};
        canvas->RefreshValues();
        EXPECT_EQ(node->TargetValueLabel().isVisible(), c.valueShown) << c.value << c.failed;
        EXPECT_EQ(node->MissingVolumeLabel().isVisible(), c.missingShown) << c.value << c.failed;
        if (c.valueShown) {
            EXPECT_EQ(node->TargetValueLabel().text(), c.valueText);
        }
        if (c.missingShown) {
            EXPECT_EQ(node->MissingVolumeLabel().text(), c.missingText);
        }
    }
    EXPECT_EQ(node->TargetValueLabel().Left(), node->X() + 1);
    EXPECT_EQ(node->TargetValueLabel().Top(), node->Y() + node->Height() + 1);
}

TEST_F(DisplayValuesTest, PerKindFlagsReachOnlyTheirKind) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    TGraphicReservoir* reservoir = canvas->AddReservoir("2", 300, 100);
    TargetValues values{true, true, 5, 2};
    values.bindTo(*node);
    values.bindTo(*reservoir);
    canvas->RefreshValues();
    ASSERT_TRUE(node->TargetValueLabel().isVisible());
    canvas->SetShowFlag(TShowFlag::ShowNodeTargetValue, false);
    canvas->RefreshValues();
    EXPECT_FALSE(node->TargetValueLabel().isVisible());
    EXPECT_TRUE(reservoir->TargetValueLabel().isVisible());
    canvas->SetShowFlag(TShowFlag::ShowTargetValue, false);
    canvas->RefreshValues();
    EXPECT_FALSE(reservoir->TargetValueLabel().isVisible());
    EXPECT_TRUE(reservoir->MissingVolumeLabel().isVisible());
}

TEST_F(DisplayValuesTest, AReservoirShowsItsSurplusOnlyBeyondRoundingNoise) {
    TGraphicReservoir* reservoir = canvas->AddReservoir("1", 200, 200);
    reservoir->SetStorageCapacity(100);
    double target = 50, present = 80.000005, dead = 5, minimum = 20, maximum = 80;
    ASSERT_TRUE(reservoir->BindStorageValues(&target, &present, &dead, &minimum, &maximum));
    canvas->RefreshValues();
    EXPECT_FALSE(reservoir->SurplusLabel().isVisible());
    present = 85;
    canvas->RefreshValues();
    EXPECT_TRUE(reservoir->SurplusLabel().isVisible());
    EXPECT_EQ(reservoir->SurplusLabel().text(), "5.00");
    EXPECT_EQ(reservoir->SurplusLabel().Left() + reservoir->SurplusLabel().Width() + 1, reservoir->X());
    present = 10;
    canvas->RefreshValues();
    EXPECT_FALSE(reservoir->SurplusLabel().isVisible());
    EXPECT_TRUE(reservoir->DeficitLabel().isVisible());
    EXPECT_EQ(reservoir->DeficitLabel().text(), "10.00");
    canvas->SetShowFlag(TShowFlag::ShowMinMaxTargetVolumes, false);
    EXPECT_FALSE(reservoir->DeficitLabel().isVisible());
}

// A live run shows the drawing before its first refresh: the storage labels stood at the canvas's corner.
TEST_F(DisplayValuesTest, AReservoirsStorageLabelsShowAtItAsSoonAsTheyShow) {
    canvas->SetShowFlag(TShowFlag::ShowTargetVolumeValue, true);
    canvas->SetShowFlag(TShowFlag::ShowPresentVolumeValue, true);
    TGraphicReservoir* reservoir = canvas->AddReservoir("1", 200, 200);
    reservoir->SetStorageCapacity(100);
    double target = 60, present = 50, dead = 5, minimum = 20, maximum = 80;
    ASSERT_TRUE(reservoir->BindStorageValues(&target, &present, &dead, &minimum, &maximum));
    for (const TValueLabel* label : {&reservoir->PresentLabel(), &reservoir->TargetLabel()}) {
        ASSERT_TRUE(label->isVisible());
        EXPECT_GE(label->Left(), reservoir->X());
        EXPECT_GE(label->Top(), reservoir->Y());
    }
    EXPECT_EQ(reservoir->PresentLabel().text(), "50.00");
    EXPECT_EQ(reservoir->TargetLabel().text(), "60.00");
    EXPECT_EQ(reservoir->TargetLabel().Left(), reservoir->X() + reservoir->Width());
}

TEST_F(DisplayValuesTest, AFailedReservoirKeepsItsRedFrameWithoutMinMaxLines) {
    canvas->SetShowFlag(TShowFlag::ShowMinMaxTargetVolumes, false);
    TGraphicReservoir* reservoir = canvas->AddReservoir("1", 200, 200);
    reservoir->SetStorageCapacity(100);
    double target = 50, present = 50, dead = 5, minimum = 20, maximum = 80;
    reservoir->BindStorageValues(&target, &present, &dead, &minimum, &maximum);
    TargetValues values{true, true, 5, 2};
    values.bindTo(*reservoir);
    canvas->RefreshValues();
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(200, 182), QColor(Qt::red)); // the frame's top edge at y 181..182
    EXPECT_NE(image.pixelColor(200, 214), QColor(Qt::red)); // no minimum line at y 212
}

TEST_F(DisplayValuesTest, RefreshingUnchangedValuesTouchesNothing) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    TargetValues values{true, false, 5, 0};
    values.bindTo(*node);
    double capacity = 10, discharge = 4, leakage = 0;
    pipe->BindFlowValues(&capacity, &discharge, &leakage);
    canvas->RefreshValues();
    QCoreApplication::processEvents();

    int changes = 0;
    QObject::connect(canvas->scene(), &QGraphicsScene::changed,
                     [&](const QList<QRectF>& regions) { changes += static_cast<int>(regions.size()); });
    canvas->RefreshValues();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);

    discharge = 6;
    canvas->RefreshValues();
    QCoreApplication::processEvents();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(pipe->DischargeLabel().text(), "6.00");
}

// A large aqueduct is drawn as wide as its capacity says up to 48 pixels a unit of scale, and no wider:
// the formula alone gave 1e4 m3/s 2 x (round(2 x 100) div 3 + 2) = 136 pixels, and larger capacities a
// pen that hid the network. Its inner stroke is half full (255 - round(127.5) = 127) and 46 wide.
TEST_F(DisplayValuesTest, ALargeAqueductIsAsWideAsItsCapacitySaysUpToABound) {
    TGraphicNode* upstream = canvas->AddNode("1", 80, 240);
    TGraphicNode* downstream = canvas->AddNode("2", 560, 240);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    double capacity = 1e4, discharge = 5e3, leakage = 0;
    pipe->BindFlowValues(&capacity, &discharge, &leakage);
    canvas->RefreshValues();
    QCoreApplication::processEvents();
    EXPECT_EQ(pipe->DrawnWidth(), 48);
    EXPECT_EQ(pipe->BundleWidth(), 52);
    EXPECT_EQ(upstream->Size(), 52);
    const QImage image = render();
    const QPoint centre = (ui_test::centerOf(*upstream) + ui_test::centerOf(*downstream)) / 2;
    // The viewport's pixels, at whatever scale factor the test runs.
    const auto at = [&](int dx, int dy) {
        return image.pixelColor((QPointF(centre + QPoint(dx, dy)) * image.devicePixelRatio()).toPoint());
    };
    const QColor halfFull(127, 127, 255);
    EXPECT_EQ(at(-100, -20), halfFull);
    EXPECT_EQ(at(-100, 20), halfFull);
    EXPECT_NE(at(-100, -30), halfFull);
    EXPECT_NE(at(-100, 30), halfFull);
    testing_support::keepScreenshot(*canvas, "wide-aqueduct");
}

// An aqueduct whose capacity is typed as "unlimited" or absurd, ending at a reservoir among other
// nodes: every node stays where it was and looks as it did with an ordinary capacity, none hidden under
// the line or under the reservoir that grows to the line's band.
TEST_F(DisplayValuesTest, AnAqueductOfAnyCapacityLeavesEveryNodeInSight) {
    canvas->AddNode("1", 60, 240);
    TGraphicReservoir* reservoir = canvas->AddReservoir("2", 360, 240);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    // Beside the line, above the reservoir, and below it on either side.
    std::vector<TGraphicNodeElement*> others{canvas->AddNode("4", 200, 190), canvas->AddNode("5", 360, 150),
                                             canvas->AddRiverNode("6", 450, 300),
                                             canvas->AddNode("7", 270, 330)};
    double capacity = 10, discharge = 5, leakage = 0;
    pipe->BindFlowValues(&capacity, &discharge, &leakage);
    canvas->RefreshValues();
    QCoreApplication::processEvents();
    std::vector<QPoint> places;
    std::vector<QColor> looks;
    const auto pixelAt = [](const QImage& image, QPoint point) {
        return image.pixelColor((QPointF(point) * image.devicePixelRatio()).toPoint());
    };
    const QImage ordinary = render();
    for (const TGraphicNodeElement* node : others) {
        places.push_back(ui_test::centerOf(*node));
        looks.push_back(pixelAt(ordinary, places.back()));
    }
    for (const double large : {1e4, 99999.0, 1e12}) {
        capacity = large;
        discharge = large / 2;
        canvas->RefreshValues();
        QCoreApplication::processEvents();
        EXPECT_EQ(pipe->DrawnWidth(), 48) << large;
        EXPECT_EQ(reservoir->Size(), 52) << large;
        const QImage image = render();
        for (std::size_t i = 0; i < others.size(); ++i) {
            EXPECT_EQ(ui_test::centerOf(*others[i]), places[i]) << others[i]->Caption() << " at " << large;
            EXPECT_EQ(pixelAt(image, places[i]), looks[i]) << others[i]->Caption() << " at " << large;
        }
    }
    testing_support::keepScreenshot(*canvas, "unlimited-aqueduct");
}

TEST_F(DisplayValuesTest, LeavingDisplayModeHidesTheValueLabels) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    double capacity = 10, discharge = 4, leakage = 1;
    pipe->BindFlowValues(&capacity, &discharge, &leakage);
    canvas->RefreshValues();
    EXPECT_TRUE(pipe->DischargeLabel().isVisible());
    EXPECT_TRUE(pipe->LeakageLabel().isVisible());
    canvas->SetDisplayMode(false);
    EXPECT_FALSE(pipe->DischargeLabel().isVisible());
    EXPECT_FALSE(pipe->LeakageLabel().isVisible());
    EXPECT_EQ(pipe->DrawnWidth(), 5);
}

} // namespace
