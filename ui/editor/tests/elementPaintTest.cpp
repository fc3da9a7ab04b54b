#include "canvasFixture.h"
#include "ui/editor/childElements.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui_test::CanvasTest;

using ElementPaintTest = CanvasTest;

const QColor kGrey(128, 128, 128);
const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);

QColor pixel(const QImage& image, QPoint point) {
    return image.pixelColor(point);
}

int countOf(const QImage& image, QRect area, QColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

TEST_F(ElementPaintTest, NodeSymbolsAreFilledInTheirColours) {
    canvas->SetColor(kGrey);
    canvas->AddNode("1", 100, 100);
    canvas->AddRiverNode("2", 200, 100);
    canvas->AddWaterTreatmentPlant("3", 300, 100);
    canvas->AddReservoir("4", 400, 100);
    const QImage image = render();
    EXPECT_EQ(pixel(image, {100, 100}), QColor(Qt::white));
    EXPECT_EQ(pixel(image, {91, 91}), kGrey); // the corner outside the circle
    EXPECT_EQ(pixel(image, {200, 100}), kAqua);
    EXPECT_EQ(pixel(image, {295, 105}), QColor(187, 225, 225)); // $E1E1BB, clear of the hand
    EXPECT_EQ(pixel(image, {299, 101}), QColor(Qt::black));     // the dot at the centre
    EXPECT_EQ(pixel(image, {390, 110}), kAqua);
    EXPECT_EQ(pixel(image, {600, 400}), kGrey);
}

TEST_F(ElementPaintTest, ASelectedNodeGetsARedFrame) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    const QRect symbol(90, 90, 20, 20);
    EXPECT_EQ(countOf(render(), symbol, Qt::red), 0);
    node->SetSelected(true);
    EXPECT_GT(countOf(render(), symbol, Qt::red), 40);
    EXPECT_EQ(pixel(render(), {100, 100}), QColor(Qt::white));
}

TEST_F(ElementPaintTest, AReservoirInDisplayModeFillsToItsPresentStorage) {
    canvas->SetDisplayMode(true);
    TGraphicReservoir* reservoir = canvas->AddReservoir("1", 200, 200); // capacity 100: size 40, 180..219
    reservoir->SetStorageCapacity(100);
    double target = 60, present = 50, dead = 10, minimum = 20, maximum = 90;
    ASSERT_TRUE(reservoir->BindStorageValues(&target, &present, &dead, &minimum, &maximum));
    canvas->RefreshValues();
    QImage image = render();
    EXPECT_EQ(pixel(image, {190, 185}), kSilver); // above the level at y 200
    EXPECT_EQ(pixel(image, {190, 214}), kAqua);   // below it
    EXPECT_TRUE(reservoir->PresentLabel().isVisible());
    EXPECT_EQ(reservoir->PresentLabel().text(), "50.00");

    present = 20; // the level drops to y 212
    canvas->RefreshValues();
    image = render();
    EXPECT_EQ(pixel(image, {190, 205}), kSilver);
    EXPECT_EQ(reservoir->PresentLabel().text(), "20.00");
}

TEST_F(ElementPaintTest, APipeIsBlueWithWhiteArrowsInEditModeAndShowsItsLoadInDisplayMode) {
    canvas->AddNode("1", 100, 300);
    canvas->AddNode("2", 300, 300);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    QImage image = render();
    EXPECT_EQ(pixel(image, {150, 300}), QColor(Qt::blue));
    EXPECT_EQ(pixel(image, {203, 300}), QColor(Qt::white)); // inside the arrow at the midpoint
    EXPECT_EQ(pixel(image, {150, 296}), QColor(Qt::white)); // the background beside the line

    double capacity = 10, discharge = 5, leakage = 0;
    canvas->SetDisplayMode(true);
    pipe->BindFlowValues(&capacity, &discharge, &leakage);
    canvas->RefreshValues();
    image = render();
    EXPECT_EQ(pixel(image, {260, 300}), QColor(127, 127, 255)); // 255 - round(127.5)
    EXPECT_EQ(pipe->DischargeLabel().text(), "5.00");
}

TEST_F(ElementPaintTest, BoreholesAreGreenAndInflowsAqua) {
    canvas->AddNode("1", 100, 100);
    TGraphicBorehole* borehole = canvas->AddBoreholeByID("2", "1");
    TGraphicInflow* inflow = canvas->AddInflowByID("3", "1");
    inflow->SetPosition(-40, 0); // both start straight below the node
    const QImage image = render();
    EXPECT_EQ(pixel(image, borehole->SymbolCenter()), QColor(0, 255, 0));
    EXPECT_EQ(pixel(image, inflow->SymbolCenter()), kAqua);
}

} // namespace
