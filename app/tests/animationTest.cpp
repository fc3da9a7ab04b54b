#include "app/frmNetworkSimulation.h"
#include "app/simStateForm.h"
#include "app/tests/runFixture.h"
#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/calculation.h"
#include "model/session/morvaneScenario.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/networkLabels.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/tests/formFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <gmock/gmock.h>
#include <map>
#include <set>

namespace app_test {
namespace {

using model::TSystemState;

// A finished run of the example (two hydrologic scenarios of one year) with the window shown.
class AnimationTest : public RunTest {
protected:
    AnimationTest() {
        window().showNormal();
        window().resize(1100, 750);
        QApplication::processEvents();
    }

    app::TFrmNetworkSimulation& form() const { return forms().FrmNetworkSimulation(); }
    QWidget& animationPage() const { return control<QWidget>("TabSheetAnimation"); }
    void simulate() { control<QAction>("CurrentRules1").trigger(); }
    QString edit(const char* name) const { return control<QLineEdit>(name).text(); }
    void press(const char* name) const { control<QToolButton>(name).click(); }
    // The form's own menu stays with the form, which never shows.
    QAction& ownItem(const char* name) const {
        auto* item = form().findChild<QAction*>(name);
        if (!item)
            throw std::runtime_error(std::string("no item ") + name);
        return *item;
    }
};

TEST_F(AnimationTest, AReplayedStepShowsTheStoredResultsOfThatStep) {
    simulate();
    ASSERT_TRUE(opened().IsReady());
    window().ShowPage(&animationPage());
    ASSERT_GT(form().Canvas().GetElementCount(), 0);
    EXPECT_EQ(form().Canvas().GetTargetCount(), 0);

    // Step 17 is May of the second hydrologic scenario: 31 days x 0.0864 hm3 per m3/s.
    opened().anim_discharge_unit = 2;
    opened().SetAnimationStep(17);
    EXPECT_EQ(edit("EditHydroScenario"), "2");
    EXPECT_EQ(edit("EditYear"), "1");
    EXPECT_EQ(edit("EditMonth"), "5");
    for (const model::TReservoir* reservoir : opened().Reservoirs()) {
        EXPECT_EQ(reservoir->AnimStorage, reservoir->StorageResults[16]) << reservoir->NAME();
        EXPECT_EQ(reservoir->AnimRuleTargetStorage, 0);
    }
    for (const model::TAqueductStructure* structure : opened().AqueductStructures())
        EXPECT_DOUBLE_EQ(structure->AnimDischarge, 2.6784 * structure->DischargeResults[16])
            << structure->NAME();
    for (const model::TTarget* target : opened().Targets()) {
        const auto* component = dynamic_cast<const model::TNetGentity*>(target->REF);
        if (target->FailedStepResults[16]) {
            EXPECT_TRUE(component->Failed) << target->NAME();
        }
    }

    // In m3/s the values are the stored ones as they stand.
    control<QAbstractButton>("radioGroupUnitItem0").click();
    EXPECT_EQ(opened().anim_discharge_unit, 0);
    for (const model::TAqueductStructure* structure : opened().AqueductStructures())
        EXPECT_EQ(structure->AnimDischarge, structure->DischargeResults[16]);
}

TEST_F(AnimationTest, StepButtonsMoveBetweenStepsAndHydrologicScenarios) {
    simulate();
    window().ShowPage(&animationPage());
    struct Case {
        int from;
        const char* button;
        int to;
    };
    const Case cases[] = {
        {12, "SpeedButtonNextSection", 13}, {20, "SpeedButtonNextSection", 24},
        {13, "SpeedButtonPrevSection", 1},  {15, "SpeedButtonPrevSection", 13},
        {1, "SpeedButtonPrevSection", 1},   {1, "SpeedButtonPrev", 1},
        {5, "SpeedButtonPrev", 4},          {5, "SpeedButtonNext", 6},
    };
    for (const Case& entry : cases) {
        opened().SetAnimationStep(entry.from);
        press(entry.button);
        EXPECT_EQ(opened().AnimationStep(), entry.to) << entry.button << " from " << entry.from;
        EXPECT_EQ(form().AnimationState(), 0);
        EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    }
}

TEST_F(AnimationTest, GoReplaysToTheLastStepAndStopsOnTheNetworkPage) {
    simulate();
    window().ShowPage(&animationPage());
    opened().SetAnimationStep(20);
    press("SpeedButtonGoHold");
    EXPECT_EQ(opened().AnimationStep(), 24);
    EXPECT_EQ(form().AnimationState(), 0);
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);

    window().ShowPage(&control<QWidget>("TabSheetNetwork"));
    opened().SetAnimationStep(3);
    press("SpeedButtonGoHold");
    EXPECT_EQ(opened().AnimationStep(), 3);
}

// The drawing pointed into model objects that a later edit could free.
TEST_F(AnimationTest, TheDrawingGoesWithItsPageAndComesBackFromTheModelAsItIsNow) {
    simulate();
    window().ShowPage(&animationPage());
    const int drawn = form().Canvas().GetElementCount();
    ASSERT_GT(drawn, 0);
    window().ShowPage(&control<QWidget>("TabSheetNetwork"));
    EXPECT_EQ(form().Canvas().GetElementCount(), 0);

    // As the design canvas's delete does it: the element and its model object go together.
    delete opened().Inflows().Get(0);
    window().RefreshNetwork();
    window().ShowPage(&animationPage());
    EXPECT_EQ(form().Canvas().GetElementCount(), 0);
    simulate();
    window().ShowPage(&animationPage());
    EXPECT_EQ(form().Canvas().GetElementCount(), drawn - 1);
}

TEST_F(AnimationTest, TheAnimationRunHoldsOnTheAnimationPageAndShowsEachSolvedStep) {
    std::vector<bool> liveValues;
    bool pictured = false;
    betweenSteps([&] {
        QApplication::processEvents();
        const auto* run = opened().LastCalculation;
        if (!run || run->HoldState() != model::THoldState::Hold)
            return;
        const model::TReservoir& reservoir = *opened().Reservoirs().Get(0);
        liveValues.push_back(reservoir.AnimStorage == reservoir.Storage);
        if (!pictured) {
            forms().SimStateForm().Timer1Timer();
            ui_test::keepScreenshot(forms().SimStateForm(), "simStateForm");
            pictured = true;
        }
        forms()
            .SimStateForm()
            .findChild<QPushButton*>(liveValues.size() < 3 ? "BitBtnNext" : "BitBtnGoHold")
            ->click();
    });
    control<QAction>("CurrentScenario1").trigger();
    EXPECT_EQ(window().ActivePage(), &animationPage());
    ASSERT_EQ(liveValues.size(), 3u);
    EXPECT_EQ(std::count(liveValues.begin(), liveValues.end(), true), 3);
    EXPECT_TRUE(opened().IsReady());
    EXPECT_GT(form().Canvas().GetElementCount(), 0);
}

// A run shown on the Animation page ends on its last step: the strip shows that step, the one the
// network shows, and the replay goes on from there rather than from the first.
TEST_F(AnimationTest, AfterARunTheStripShowsTheStepTheNetworkShows) {
    betweenSteps([&] {
        QApplication::processEvents();
        const auto* run = opened().LastCalculation;
        if (run && run->HoldState() == model::THoldState::Hold)
            forms().SimStateForm().findChild<QPushButton*>("BitBtnGoHold")->click();
    });
    control<QAction>("CurrentScenario1").trigger();
    ASSERT_TRUE(opened().IsReady());
    ASSERT_EQ(window().ActivePage(), &animationPage());
    ASSERT_EQ(totalSteps(), 24);
    // Two hydrologic scenarios of one year by month: the last step is December of the second.
    EXPECT_EQ(opened().AnimationStep(), 24);
    EXPECT_EQ(control<QSlider>("TrackBar1").value(), 24);
    EXPECT_EQ(edit("EditHydroScenario"), "2");
    EXPECT_EQ(edit("EditYear"), "1");
    EXPECT_EQ(edit("EditMonth"), "12");
    for (const model::TReservoir* reservoir : opened().Reservoirs())
        EXPECT_EQ(reservoir->AnimStorage, reservoir->StorageResults[23]) << reservoir->NAME();
    ui_test::keepScreenshot(window(), "animation-after-run");
    press("SpeedButtonNext");
    EXPECT_EQ(opened().AnimationStep(), 24);
    press("SpeedButtonPrev");
    EXPECT_EQ(opened().AnimationStep(), 23);
    EXPECT_EQ(edit("EditMonth"), "11");
}

TEST_F(AnimationTest, DisplayItemsSetTheirCanvasFlagAndTheirGroupsAllItem) {
    auto& all = control<QAction>("ShowReservoirs1All");
    auto& storage = control<QAction>("ShowReservoirs14");
    EXPECT_TRUE(all.isChecked());
    storage.trigger();
    EXPECT_FALSE(form().Canvas().GetShowFlag(ui::TShowFlag::ShowPresentVolumeValue));
    EXPECT_FALSE(all.isChecked());
    all.trigger();
    EXPECT_TRUE(storage.isChecked());
    EXPECT_TRUE(form().Canvas().GetShowFlag(ui::TShowFlag::ShowPresentVolumeValue));
    // Hidden items do not hold back the group's "All".
    auto& aqueducts = control<QAction>("ShowAqueducts1All");
    control<QAction>("ShowAqueducts16").setChecked(false);
    control<QAction>("ShowAqueducts10").trigger();
    control<QAction>("ShowAqueducts10").trigger();
    EXPECT_TRUE(aqueducts.isChecked());
}

TEST_F(AnimationTest, TheAnimationMenuHoldsTheLegendAndTheGroupsInTheirOrder) {
    QStringList names;
    for (const QAction* action : control<QMenu>("mnuShowAnimation").actions())
        names << action->objectName();
    EXPECT_EQ(names,
              QStringList({"Legend1", "ShowJunctions1", "ShowReservoirs1", "ShowAqueducts1", "ShowBoreholes1",
                           "ShowInflows1", "ShowEnergyunits1", "ShowRiversegments1"}));
    EXPECT_FALSE(control<QAction>("ShowEnergyunits1").isVisible());

    // The water-treatment plants stay in the form's own display menu and still drive the canvas.
    auto& plants = *form().findChild<QMenu*>("mnuDisplay");
    EXPECT_TRUE(plants.actions().contains(&ownItem("ShowWaterTreatmentPlants1")));
    auto& plantNames = ownItem("ShowWaterTreatmentPlants10");
    plantNames.trigger();
    EXPECT_FALSE(form().Canvas().GetShowFlag(ui::TShowFlag::ShowWaterTreatmentPlantName));
    EXPECT_FALSE(ownItem("ShowWaterTreatmentPlants1All").isChecked());
    plantNames.trigger();
    EXPECT_TRUE(ownItem("ShowWaterTreatmentPlants1All").isChecked());
}

TEST_F(AnimationTest, TheLegendItemTogglesTheCanvasLegendAndFollowsIt) {
    simulate();
    window().ShowPage(&animationPage());
    auto& legend = ownItem("Legend1");
    legend.trigger();
    EXPECT_TRUE(legend.isChecked());
    EXPECT_TRUE(form().Canvas().GetLegendVisible());
    ui_test::keepScreenshot(window(), "animationPage");
    legend.trigger();
    EXPECT_FALSE(form().Canvas().GetLegendVisible());

    // Shown from elsewhere: the menu picks up the canvas's state as it opens.
    form().Canvas().SetLegendVisible(true);
    emit control<QMenu>("mnuShowAnimation").aboutToShow();
    EXPECT_TRUE(legend.isChecked());
    form().Canvas().SetLegendVisible(false);
}

// The tab switch that builds the drawing holds its page's updates; the drawing stayed black after it.
TEST_F(AnimationTest, TheDrawingBuiltOnATabSwitchIsPaintedAfterIt) {
    simulate();
    window().ShowPage(&animationPage());
    ASSERT_GT(form().Canvas().GetElementCount(), 0);
    EXPECT_TRUE(form().Canvas().updatesEnabled());
    EXPECT_TRUE(form().Canvas().viewport()->updatesEnabled());
}

TEST_F(AnimationTest, CopyPutsTheAnimationsImageOnTheClipboard) {
    simulate();
    window().ShowPage(&animationPage());
    QGuiApplication::clipboard()->clear();
    ownItem("Copy1").trigger();
    const QPixmap copied = QGuiApplication::clipboard()->pixmap();
    EXPECT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size() / copied.devicePixelRatio(), control<QWidget>("PanelAnim").size());
}

// Marks left from an earlier drawing once showed on components whose target was deleted since.
TEST_F(AnimationTest, BuildingTheDrawingClearsStaleTargetAndConsumptionMarks) {
    simulate();
    std::set<const model::TNetGentity*> withTarget;
    for (const model::TTarget* target : opened().Targets())
        withTarget.insert(dynamic_cast<const model::TNetGentity*>(target->REF));
    model::TJunction* stale = nullptr;
    for (model::TJunction* junction : opened().Junctions())
        if (!withTarget.count(junction))
            stale = junction;
    ASSERT_NE(stale, nullptr);
    stale->HasTarget = true;
    stale->Failed = true;
    stale->ConsumptionFlag = true;
    stale->TargetValue = 5;

    window().ShowPage(&animationPage());
    EXPECT_FALSE(stale->HasTarget);
    EXPECT_FALSE(stale->Failed);
    EXPECT_FALSE(stale->ConsumptionFlag);
    EXPECT_EQ(stale->TargetValue, 0);
    for (const model::TNetGentity* component : withTarget)
        if (component) {
            EXPECT_TRUE(component->HasTarget) << component->NAME();
        }
}

// The plants' aggregated target was never cleared between steps and grew with every step shown.
TEST_F(AnimationTest, EveryNodesAggregatedTargetIsThatOfTheShownStepAlone) {
    simulate();
    window().ShowPage(&animationPage());
    for (int step : {5, 6, 5, 5})
        opened().SetAnimationStep(step);
    std::map<const model::TNetGentity*, double> expected;
    for (const model::TTarget* target : opened().Targets())
        if (dynamic_cast<const model::TNode*>(target->REF) &&
            (target->CATEGORY == model::TTargetCategory::Irrigation ||
             target->CATEGORY == model::TTargetCategory::WaterSupply))
            expected[dynamic_cast<const model::TNetGentity*>(target->REF)] += target->StepValues[4];
    int plants = 0;
    for (const model::TWaterTreatmentPlant* plant : opened().WaterTreatmentPlants()) {
        plants += expected.count(plant) ? 1 : 0;
        EXPECT_DOUBLE_EQ(plant->TargetValue, expected[plant]) << plant->NAME();
    }
    for (const model::TJunction* junction : opened().Junctions())
        EXPECT_DOUBLE_EQ(junction->TargetValue, expected[junction]) << junction->NAME();
    EXPECT_GT(plants, 0) << "the example has no plant with a consumption target";
}

// Every pair of shown value boxes on the animation canvas that cover each other, described.
std::vector<std::string> overlappingBoxes(const ui::TGraphicNetwork& canvas) {
    std::vector<const ui::TValueLabel*> boxes;
    for (const QGraphicsItem* item : canvas.scene()->items())
        if (const auto* box = dynamic_cast<const ui::TValueLabel*>(item); box && box->isVisible())
            boxes.push_back(box);
    const auto described = [](const ui::TValueLabel& box) {
        const QRectF area = box.sceneBoundingRect();
        return "\"" + box.text().toStdString() + "\" at (" + std::to_string(area.x()) + ", " +
               std::to_string(area.y()) + ")";
    };
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i]->sceneBoundingRect().intersects(boxes[j]->sceneBoundingRect()))
                pairs.push_back(described(*boxes[i]) + " and " + described(*boxes[j]));
    return pairs;
}

// The value boxes of the lines that leave one node, and those of the node itself, were drawn one over
// the other, so neither could be read.
TEST_F(AnimationTest, NoTwoValueBoxesOfTheExampleOverlapAtAnyStep) {
    simulate();
    window().ShowPage(&animationPage());
    ASSERT_GT(form().Canvas().GetElementCount(), 0);
    for (const int unit : {0, 2})
        for (int step = 1; step <= totalSteps(); ++step) {
            opened().anim_discharge_unit = static_cast<std::uint8_t>(unit);
            opened().SetAnimationStep(step);
            EXPECT_THAT(overlappingBoxes(form().Canvas()), testing::IsEmpty())
                << "step " << step << ", unit " << unit;
        }
    // Boxes shown again from the menu come back where the elements put them.
    for (const char* group : {"ShowAqueducts1All", "ShowRiversegments1All"}) {
        control<QAction>(group).trigger();
        control<QAction>(group).trigger();
        EXPECT_THAT(overlappingBoxes(form().Canvas()), testing::IsEmpty()) << group;
    }
}

// An aqueduct of the example whose capacity is typed as "unlimited" (99,999 m3/s) drew the reservoir it
// leaves, Res40, as a box of some 660 pixels in hm3/m over Res46, Res8 and RN28. The line stops at the
// widest pen and the reservoir with it: every node of the example stays where the design canvas draws
// it, its symbol clear of every other node's, at every step and in either unit.
TEST_F(AnimationTest, AnUnlimitedAqueductLeavesEveryNodeOfTheExampleInSight) {
    model::TAqueduct* unlimited = nullptr;
    for (model::TAqueduct* aqueduct : opened().Aqueducts())
        if (aqueduct->NAME() == "A87")
            unlimited = aqueduct;
    ASSERT_NE(unlimited, nullptr);
    ASSERT_EQ(unlimited->discharge_capacity.size(), 1u);
    unlimited->discharge_capacity.front().VAL = {99999};
    window().RefreshNetwork();
    simulate();
    window().ShowPage(&animationPage());
    const ui::TGraphicNetwork& canvas = form().Canvas();
    std::vector<const ui::TGraphicNodeElement*> nodes;
    for (int i = 0; i < canvas.GetElementCount(); ++i)
        if (const auto* node = dynamic_cast<const ui::TGraphicNodeElement*>(canvas.GetElement(i)))
            nodes.push_back(node);
    ASSERT_GT(nodes.size(), 30u);
    const auto symbol = [](const ui::TGraphicNodeElement& node) {
        return QRect(node.CenterX() - node.GetHalfSize(), node.CenterY() - node.GetHalfSize(),
                     2 * node.GetHalfSize(), 2 * node.GetHalfSize());
    };
    for (const int unit : {0, 2})
        for (int step = 1; step <= totalSteps(); ++step) {
            opened().anim_discharge_unit = static_cast<std::uint8_t>(unit);
            opened().SetAnimationStep(step);
            ASSERT_GT(unlimited->AnimCapacity, 99998);
            for (const ui::TGraphicNodeElement* node : nodes) {
                const auto* drawn = dynamic_cast<const ui::TGraphicNodeElement*>(
                    window().DesignCanvas().FindElement(node->GetID()));
                ASSERT_NE(drawn, nullptr) << node->Caption();
                EXPECT_EQ(QPoint(node->CenterX(), node->CenterY()),
                          QPoint(drawn->CenterX(), drawn->CenterY()))
                    << node->Caption();
                EXPECT_LE(node->Size(), std::max(drawn->Size(), 52))
                    << node->Caption() << " at step " << step << ", unit " << unit;
                for (const ui::TGraphicNodeElement* other : nodes)
                    if (other != node) {
                        EXPECT_FALSE(symbol(*node).intersects(symbol(*other)))
                            << node->Caption() << " on " << other->Caption() << " at step " << step
                            << ", unit " << unit;
                    }
            }
        }
}

TEST_F(AnimationTest, TheSimulationStateFormKeepsItsPlaceBesideTheMainWindow) {
    window().move(120, 60);
    window().resize(900, 700);
    QApplication::processEvents();
    const QRect main = window().frameGeometry();
    const QWidget& state = forms().SimStateForm();
    EXPECT_EQ(state.pos(),
              QPoint(main.left() + main.width() - state.frameGeometry().width() - 25, main.top() + 80));
}

} // namespace
} // namespace app_test
