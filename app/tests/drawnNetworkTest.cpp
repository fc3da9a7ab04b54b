#include "app/tests/mainFormFixture.h"
#include "app/tests/simulationResults.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/stepCalendar.h"
#include "model/network/target.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
#include "model/testing/seriesBuilder.h"
#include "model/testing/simulationFixture.h"
#include "tslib/dates.h"
#include "ui/editor/graphicNetwork.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

namespace app_test {
namespace {

using namespace model;

// Where the drawing puts each node.
const QPoint kReservoirAt(300, 200);
const QPoint kUpstreamAt(100, 200);
const QPoint kOutletAt(500, 200);
const QPoint kJunctionAt(300, 400);
const QPoint kPlantAt(500, 400);

template <typename Point> Point* placed(Point* point, QPoint at) {
    point->SetCanvasX(at.x());
    point->SetCanvasY(at.y());
    return point;
}

template <typename Line> void link(Line* line, TNode* up, TNode* down) {
    line->NODE_UP = up;
    line->NODE_DOWN = down;
}

// The network the mouse draws, built in code in the order the drawing makes its objects.
void buildInCode(TMorvaneScenario& s) {
    auto* reservoir = placed(new TReservoir(s), kReservoirAt);
    auto* upstream = placed(new TRiverNode(s), kUpstreamAt);
    link(new TRiver(s), upstream, reservoir);
    auto* outlet = placed(new TRiverNode(s), kOutletAt);
    link(new TRiver(s), reservoir, outlet);
    auto* junction = placed(new TJunction(s), kJunctionAt);
    auto* plant = placed(new TWaterTreatmentPlant(s), kPlantAt);
    link(new TAqueduct(s), reservoir, junction);
    link(new TPump(s), upstream, plant);
    link(new TTurbine(s), reservoir, outlet);
    (new TBoreholeGroup(s))->NODE = junction;
    (new TInflow(s))->NODE = upstream;
}

std::vector<TDatedCurve> constantCurve(double value) {
    return {{0, {0}, {value}}};
}

// The data a user would type into the forms, the same for both networks: two years, two hydrologic
// scenarios, and a target of each kind the elements allow.
void equip(TMorvaneScenario& s) {
    s.SetStartDate(tslib::EncodeDate(2005, 1, 1));
    s.SetEndDate(tslib::EncodeDate(2006, 12, 31));
    s.SetHydroScenarioCount(2);
    TReservoir& reservoir = *s.Reservoirs()[0];
    TRiverNode& outlet = *s.RiverNodes()[1];
    reservoir.reservoir_hsvb = {{100, 110, 120, 130, 140}, {0, 1, 2, 3, 4}, {0, 3, 15, 36, 66}};
    reservoir.SetMIN_LEVEL(108);
    reservoir.SetMAX_LEVEL(137);
    reservoir.SetINIT_LEVEL(128);
    reservoir.SPILL_NODE = &outlet;
    reservoir.SUBCAREA = 50;
    reservoir.OPER_RULE_TYPE = kParametricRule;
    reservoir.SeasonParameters = {{{0, 0.6}, {0, 0.6}}};
    reservoir.SetRunoffTS(model_testing::MonthlySeries(s, 2005, 1, 24, 2, 3));
    reservoir.SetRainTS(model_testing::MonthlySeries(s, 2005, 1, 24, 2, 40));
    reservoir.SetEvaporationTS(model_testing::MonthlySeries(s, 2005, 1, 24, 2, 60));
    for (TNode* demand :
         {static_cast<TNode*>(s.Junctions()[0]), static_cast<TNode*>(s.WaterTreatmentPlants()[0])})
        demand->ALLOW_DOWNSTREAM_FLOW = false;
    TAqueduct& aqueduct = *s.Aqueducts()[0];
    aqueduct.discharge_capacity = constantCurve(8);
    aqueduct.UNIT_WATER_COST = 0.01;
    TPump& pump = *s.Pumps()[0];
    pump.INLETLEVEL = 80;
    pump.OUTLETLEVEL = 120;
    pump.discharge_capacity = constantCurve(2);
    pump.psi_curve = constantCurve(0.35);
    pump.UNIT_PUMP_COST = 0.08;
    TTurbine& turbine = *s.Turbines()[0];
    turbine.OUTLETLEVEL = 95;
    turbine.discharge_capacity = constantCurve(15);
    turbine.psi_curve = constantCurve(0.8);
    turbine.INST_CAPACITY = 20;
    turbine.UNITS = 2;
    turbine.FIRM_PROFIT = 0.05;
    TBoreholeGroup& group = *s.BoreholeGroups()[0];
    group.PUMP_CAPACITY = 0.4;
    group.SPEC_ENERGY = 0.6;
    group.THRESHOLD_LO = 0.3;
    group.THRESHOLD_UP = 0.7;
    group.UNIT_PUMP_COST = 0.05;
    s.Inflows()[0]->SetTS(model_testing::MonthlySeries(s, 2005, 1, 24, 2, 6));

    const auto target = [&s](TTargetCategory category, TGentity* ref, int priority) {
        auto* t = new TTarget(s);
        t->CATEGORY = category;
        t->REF = ref;
        t->PRIORITY = priority;
        return t;
    };
    for (TNode* demand :
         {static_cast<TNode*>(s.Junctions()[0]), static_cast<TNode*>(s.WaterTreatmentPlants()[0])}) {
        TTarget* supply = target(TTargetCategory::WaterSupply, demand, 1);
        for (int month = 1; month <= 12; ++month)
            supply->PatternValues.push_back(1.5 * MonthFactor(month));
    }
    TTarget* minVolume = target(TTargetCategory::MinVolume, &reservoir, 2);
    minVolume->USE_CONST_VAL = true;
    minVolume->CONST_DATA_VAL = reservoir.DeadVolume() + 0.3 * reservoir.UsefulStorage();
    TTarget* power = target(TTargetCategory::PowerGeneration, &turbine, 2);
    power->USE_CONST_VAL = true;
    power->CONST_DATA_VAL = 1.5;
    TTarget* minFlow = target(TTargetCategory::MinFlow, s.Rivers()[1], 3);
    minFlow->USE_CONST_VAL = true;
    minFlow->CONST_DATA_VAL = 0.5;
}

// The main window shown; the simulation's own windows record.
class DrawnNetworkTest : public MainFormTest {
protected:
    DrawnNetworkTest() {
        window().showNormal();
        window().resize(1000, 700);
        QApplication::processEvents();
    }

    ui::TGraphicNetwork& canvas() const { return window().DesignCanvas(); }
    void tool(const char* name) { control<QAction>(name).trigger(); }
    void click(QPoint canvasPoint) {
        QWidget* viewport = canvas().viewport();
        const QPoint point = canvasPoint - canvas().ToCanvasPoint(QPoint(0, 0));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(point), QPointF(viewport->mapToGlobal(point)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }

    bool simulate(TMorvaneScenario& scenario) {
        window().Session().SetCurrentScenario(&scenario);
        return (new TSimulation(scenario))->Execute();
    }

    std::vector<std::string> calls;
    model_testing::RecordingSimStateWindow simState{calls};
    model_testing::RecordingMessageWindow collector;

private:
    model::ScopedWindowPorts simStateScope_{&window(), nullptr, &simState, nullptr};
    model::ScopedModelPorts collectorScope_{&collector, nullptr, nullptr};
};

TEST_F(DrawnNetworkTest, ANetworkOfEveryKindDrawnWithTheMouseSimulatesAsTheSameNetworkBuiltInCode) {
    TMorvaneScenario& drawn = current();
    tool("tbnNewReservoir");
    click(kReservoirAt);
    tool("tbnNewRiver");
    click(kUpstreamAt);
    click(kReservoirAt);
    click(kOutletAt);
    tool("tbnNewNode");
    click(kJunctionAt);
    tool("tbnNewWTP");
    click(kPlantAt);
    tool("tbnNewPipe");
    click(kReservoirAt);
    click(kJunctionAt);
    tool("tbnNewPump");
    click(kUpstreamAt);
    click(kPlantAt);
    tool("tbnNewTurbine");
    click(kReservoirAt);
    click(kOutletAt);
    tool("tbnNewBorehole");
    click(kJunctionAt);
    tool("tbnNewInflow");
    click(kUpstreamAt);
    ASSERT_TRUE(ports.messageBox.messages().empty());
    EXPECT_EQ(canvas().GetElementCount(), 12);
    window().StoreNetworkLayout();

    auto& coded = *new TMorvaneScenario(window().Session());
    buildInCode(coded);
    for (TMorvaneScenario* scenario : {&drawn, &coded}) {
        ASSERT_EQ(scenario->Rivers().Count(), 2);
        ASSERT_EQ(scenario->Conduits().Count(), 5);
        equip(*scenario);
    }
    for (int i = 0; i < drawn.Nodes().Count(); ++i) {
        const auto* drawnNode = dynamic_cast<const TGPoint*>(drawn.Nodes()[i]);
        const auto* codedNode = dynamic_cast<const TGPoint*>(coded.Nodes()[i]);
        EXPECT_EQ(drawnNode->X_CANVAS, codedNode->X_CANVAS) << drawnNode->NAME();
        EXPECT_EQ(drawnNode->Y_CANVAS, codedNode->Y_CANVAS) << drawnNode->NAME();
        EXPECT_EQ(drawnNode->NAME(), codedNode->NAME());
    }
    for (int i = 0; i < drawn.Conduits().Count(); ++i) {
        EXPECT_EQ(drawn.Conduits()[i]->NODE_UP->NAME(), coded.Conduits()[i]->NODE_UP->NAME());
        EXPECT_EQ(drawn.Conduits()[i]->NODE_DOWN->NAME(), coded.Conduits()[i]->NODE_DOWN->NAME());
    }

    ASSERT_TRUE(simulate(drawn)) << testing::PrintToString(collector.shown);
    ASSERT_TRUE(simulate(coded)) << testing::PrintToString(collector.shown);
    EXPECT_EQ(SimulationResults(drawn), SimulationResults(coded));
    // The run moved water: the results are not trivially equal.
    EXPECT_GT(drawn.Aqueducts()[0]->DischargeResults.at(0), 0);
}

} // namespace
} // namespace app_test
