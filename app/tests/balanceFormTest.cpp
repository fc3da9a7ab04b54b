#include "app/results/balanceForm.h"

#include "app/results/periodStatistics.h"
#include "app/results/resultText.h"
#include "app/tests/resultsFixture.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/stepCalendar.h"
#include "model/run/simulation.h"
#include "tslib/multiTimeseries.h"
#include "ui/common/frmMultiTimeseries.h"
#include "ui/common/kvStringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

namespace app_test {
namespace {

using app::TBalanceForm;

QJsonArray values(const std::vector<double>& array) {
    QJsonArray result;
    for (double value : array)
        result.append(value);
    return result;
}

QJsonArray gridTexts(const ui::TKvStringGrid& grid) {
    QJsonArray rows;
    for (int row = 0; row < grid.RowCount(); ++row) {
        QJsonArray cells;
        for (int col = 0; col < grid.ColCount(); ++col)
            cells.append(grid.Cells(col, row));
        rows.append(cells);
    }
    return rows;
}

// The hand network of the model's tests, simulated.
class SimulatedHandNetworkTest : public model_testing::SimulationTest {
protected:
    SimulatedHandNetworkTest() {
        session.SetCurrentScenario(scenario);
        EXPECT_TRUE((new model::TSimulation(*scenario))->Execute())
            << testing::PrintToString(collector.shown);
    }

    model_testing::HandNetwork network{*scenario};
};

class BalanceFormTest : public SimulatedScenarioTest {
protected:
    BalanceFormTest() {
        EXPECT_TRUE(form.Prepare(*scenario, TBalanceForm::Reservoirs));
        form.StartSimDatePicker().setDate(QDate(2001, 3, 1));
        form.EndSimDatePicker().setDate(QDate(2002, 8, 28));
    }

    void calculate(TBalanceForm::TSheet sheet) {
        form.PageControlBalance().setCurrentIndex(sheet);
        form.Calculate();
    }

    QJsonObject dump() const {
        QJsonObject result;
        result["H"] = scenario->nr_hydr_scenarios();
        result["N"] = scenario->NrSteps();
        result["start"] = "2001-01-01";
        result["from"] = "2001-03-01";
        result["to"] = "2002-08-28";
        return result;
    }

    // The oracle's check of one sheet: the dump with the sheet's cells, and a picture of it.
    void expectOracleAgrees(const char* check, const char* gridKey, TBalanceForm::TSheet sheet,
                            QJsonObject data) {
        data[gridKey] = gridTexts(form.Grid(sheet));
        EXPECT_EQ(RunOracle(check, data), "");
        keepScreenshot(form, QStringLiteral("balance-") + check);
    }

    TBalanceForm form;
};

TEST_F(BalanceFormTest, ReservoirSheetMatchesTheResultArraysAndEveryStepCloses) {
    calculate(TBalanceForm::Reservoirs);
    QJsonObject data = dump();
    QJsonArray reservoirs;
    for (const model::TReservoir* r : scenario->Reservoirs()) {
        QJsonObject arrays{{"runoff", values(r->RunoffResults)},
                           {"rainfall", values(r->RainfallResults)},
                           {"aqueduct_in", values(r->StructureInflowResults)},
                           {"river_in", values(r->RiverInflowResults)},
                           {"aquifer_in", values(r->BoreholeInflowResults)},
                           {"external_in", values(r->ExternalInflowResults)},
                           {"returned", values(r->ReturnInflowResults)},
                           {"leakage", values(r->LeakageResults)},
                           {"evaporation", values(r->EvaporationResults)},
                           {"aqueduct_out", values(r->StructureOutflowResults)},
                           {"river_out", values(r->RiverOutflowResults)},
                           {"supply", values(r->SupplyDeliveryResults)},
                           {"irrigation", values(r->IrrigationDeliveryResults)},
                           {"spill", values(r->SpillResults)},
                           {"system_loss", values(r->DownstreamOutflowResults.empty()
                                                      ? std::vector<double>(r->StorageResults.size())
                                                      : r->DownstreamOutflowResults)},
                           {"level", values(r->LevelResults)},
                           {"storage", values(r->StorageResults)}};
        reservoirs.append(QJsonObject{
            {"name", QString::fromStdString(r->NAME())}, {"init", r->InitVolume()}, {"arrays", arrays}});
    }
    data["reservoirs"] = reservoirs;
    expectOracleAgrees("reservoirs", "reservoir_grid", TBalanceForm::Reservoirs, data);
}

TEST_F(BalanceFormTest, NodeSheetListsJunctionsThenRiverNodesAndMatchesTheArrays) {
    calculate(TBalanceForm::Nodes);
    QJsonObject data = dump();
    QJsonArray nodes;
    const auto addNode = [&nodes](const model::TNode& node, const model::TRiverNode* river) {
        QJsonObject arrays{{"aqueduct_in", values(node.StructureInflowResults)},
                           {"aquifer_in", values(node.BoreholeInflowResults)},
                           {"external_in", values(node.ExternalInflowResults)},
                           {"returned", values(node.ReturnInflowResults)},
                           {"aqueduct_out", values(node.StructureOutflowResults)},
                           {"supply", values(node.SupplyDeliveryResults)},
                           {"irrigation", values(node.IrrigationDeliveryResults)},
                           {"system_loss", values(node.DownstreamOutflowResults)}};
        if (river) {
            arrays["river_in"] = values(river->RiverInflowResults);
            arrays["river_out"] = values(river->RiverOutflowResults);
        }
        nodes.append(QJsonObject{{"name", QString::fromStdString(node.NAME())}, {"arrays", arrays}});
    };
    for (const model::TJunction* junction : scenario->Junctions())
        addNode(*junction, nullptr);
    for (const model::TRiverNode* node : scenario->RiverNodes())
        addNode(*node, node);
    ASSERT_GT(scenario->Junctions().Count(), 0);
    data["nodes"] = nodes;
    expectOracleAgrees("nodes", "node_grid", TBalanceForm::Nodes, data);
}

TEST_F(BalanceFormTest, ConduitSheetMatchesTheArraysAndItsTotalBalances) {
    calculate(TBalanceForm::Conduits);
    QJsonObject data = dump();
    QJsonArray conduits;
    for (const model::TConduit* conduit : scenario->Conduits()) {
        QJsonObject arrays{{"discharge", values(conduit->DischargeResults)}};
        QString kind = "structure";
        if (const auto* aqueduct = dynamic_cast<const model::TAqueduct*>(conduit))
            arrays["losses"] = values(aqueduct->LeakageResults);
        if (const auto* river = dynamic_cast<const model::TRiver*>(conduit)) {
            arrays["losses"] = values(river->LeakageLossResults);
            kind = "river";
        }
        if (const auto* structure = dynamic_cast<const model::TAqueductStructure*>(conduit))
            arrays["capacity"] = values(structure->StepCapacityResults);
        conduits.append(QJsonObject{
            {"name", QString::fromStdString(conduit->NAME())}, {"kind", kind}, {"arrays", arrays}});
    }
    data["conduits"] = conduits;
    expectOracleAgrees("conduits", "conduit_grid", TBalanceForm::Conduits, data);
}

TEST_F(BalanceFormTest, EnergySheetMatchesTheArraysWithItsSubTotals) {
    calculate(TBalanceForm::Energy);
    QJsonObject data = dump();
    QJsonArray turbines, pumps, groups;
    for (const model::TTurbine* turbine : scenario->Turbines())
        turbines.append(
            QJsonObject{{"name", QString::fromStdString(turbine->NAME())},
                        {"arrays", QJsonObject{{"specific", values(turbine->StepEnergyCoefficientResults)},
                                               {"discharge", values(turbine->DischargeResults)},
                                               {"energy", values(turbine->EnergyResults)}}}});
    for (const model::TPump* pump : scenario->Pumps())
        pumps.append(
            QJsonObject{{"name", QString::fromStdString(pump->NAME())},
                        {"activation", pump->ShareInUse * 100},
                        {"arrays", QJsonObject{{"specific", values(pump->StepEnergyCoefficientResults)},
                                               {"discharge", values(pump->DischargeResults)},
                                               {"energy", values(pump->EnergyResults)},
                                               {"cost", values(pump->CostResults)}}}});
    for (const model::TBoreholeGroup* group : scenario->BoreholeGroups())
        groups.append(QJsonObject{{"name", QString::fromStdString(group->NAME())},
                                  {"activation", group->ShareInUse * 100},
                                  {"spec", group->SPEC_ENERGY},
                                  {"arrays", QJsonObject{{"discharge", values(group->PumpedDischargeResults)},
                                                         {"energy", values(group->EnergyResults)},
                                                         {"cost", values(group->CostResults)}}}});
    data["turbines"] = turbines;
    data["pumps"] = pumps;
    data["groups"] = groups;
    expectOracleAgrees("energy", "energy_grid", TBalanceForm::Energy, data);
}

TEST_F(BalanceFormTest, ClearingTheStandardDeviationBoxRecomputesWithMeansOnly) {
    calculate(TBalanceForm::Reservoirs);
    const ui::TKvStringGrid& grid = form.Grid(TBalanceForm::Reservoirs);
    EXPECT_TRUE(grid.Cells(1, 20).contains('(')) << grid.Cells(1, 20).toStdString();
    form.CheckBox1().click();
    EXPECT_FALSE(grid.Cells(1, 20).contains('('));
    EXPECT_EQ(grid.Cells(1, 20).size(), 12);
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(form.PanelCalc().text(), "Calculate");
}

TEST_F(BalanceFormTest, TheMemoNamesThePeriodAndTheUnitsOfTheSheet) {
    calculate(TBalanceForm::Nodes);
    const QString memo = form.Memo1().toPlainText();
    EXPECT_TRUE(memo.startsWith("Results for the period 3/2001 to 8/2002 (18 months), based on the last "
                                "simulation. Last simulation period: "))
        << memo.toStdString();
    EXPECT_TRUE(memo.endsWith("All values represent the monthly mean and standard deviation value (in "
                              "brackets).\n\nAll values are expressed in hm3."))
        << memo.toStdString();
    form.PageControlBalance().setCurrentIndex(TBalanceForm::Energy);
    EXPECT_TRUE(form.Memo1().toPlainText().isEmpty());
}

TEST_F(BalanceFormTest, WrongPeriodsAreRefusedAndNothingIsComputed) {
    struct Case {
        QDate from, to;
        const char* error;
    };
    const Case cases[] = {
        {QDate(2002, 3, 1), QDate(2001, 8, 1), "The starting date should be earlier than the ending date"},
        {QDate(2000, 12, 1), QDate(2001, 8, 1), "Date lies outside the simulation period"},
        {QDate(2001, 3, 1), QDate(2004, 1, 1), "Date lies outside the simulation period"},
    };
    for (const Case& c : cases) {
        box.clear();
        form.StartSimDatePicker().setDate(c.from);
        form.EndSimDatePicker().setDate(c.to);
        calculate(TBalanceForm::Reservoirs);
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(form.Grid(TBalanceForm::Reservoirs).Cells(1, 20), "");
        EXPECT_TRUE(form.Memo1().toPlainText().isEmpty());
    }
}

TEST_F(BalanceFormTest, TheDefaultPeriodRunsFromTheStartToThreeDaysBeforeTheEnd) {
    EXPECT_TRUE(form.Prepare(*scenario, TBalanceForm::Conduits));
    EXPECT_EQ(form.StartSimDatePicker().date(), QDate(2001, 1, 1));
    EXPECT_EQ(form.EndSimDatePicker().date(), QDate(2003, 12, 28));
    EXPECT_EQ(form.PageControlBalance().currentIndex(), TBalanceForm::Conduits);
}

TEST_F(BalanceFormTest, CellSeriesAreTheCellsOwnArraysAndComputedCellsHaveNone) {
    calculate(TBalanceForm::Reservoirs);
    const model::TReservoir& first = *scenario->Reservoirs()[0];
    const auto river = form.CellSeries(TBalanceForm::Reservoirs, 1, 4);
    ASSERT_TRUE(river);
    EXPECT_EQ(river->Values, first.RiverInflowResults);
    EXPECT_TRUE(river->Convert);
    const auto spill = form.CellSeries(TBalanceForm::Reservoirs, 1, 14);
    ASSERT_TRUE(spill);
    EXPECT_EQ(spill->Values, first.SpillResults);
    EXPECT_FALSE(spill->Convert);
    for (int row : {16, 17, 19, 20})
        EXPECT_FALSE(form.CellSeries(TBalanceForm::Reservoirs, 1, row)) << row;
    EXPECT_FALSE(form.CellSeries(TBalanceForm::Reservoirs, scenario->Reservoirs().Count() + 1, 3)) << "TOTAL";
    calculate(TBalanceForm::Nodes);
    EXPECT_FALSE(form.CellSeries(TBalanceForm::Nodes, 2, 1)) << "a junction has no river inflow";
    EXPECT_FALSE(form.CellSeries(TBalanceForm::Nodes, 11, 1)) << "verification";
}

TEST_F(BalanceFormTest, WhileBusyCalculateDoesNothing) {
    form.SetBusy(true);
    EXPECT_EQ(form.PanelCalc().text(), "Calculating...");
    form.PanelCalc().click();
    form.CheckBox1().click();
    EXPECT_TRUE(form.Memo1().toPlainText().isEmpty());
    EXPECT_EQ(form.Grid(TBalanceForm::Reservoirs).Cells(1, 20), "");
    form.SetBusy(false);
    form.PanelCalc().click();
    EXPECT_FALSE(form.Memo1().toPlainText().isEmpty());
    EXPECT_FALSE(form.CheckBox1().isChecked()) << "the box follows the click even while busy";
    EXPECT_FALSE(form.Grid(TBalanceForm::Reservoirs).Cells(1, 20).contains('('));
}

// The reservoir sheet's TOTAL column and the node sheet's TOTAL row are bold, selected or not, and no
// other cell is.
TEST_F(BalanceFormTest, TheTotalColumnAndTheTotalRowAreBold) {
    const struct {
        TBalanceForm::TSheet sheet;
        bool (*total)(const ui::TKvStringGrid&, int col, int row);
    } sheets[] = {
        {TBalanceForm::Reservoirs,
         [](const ui::TKvStringGrid& grid, int col, int) { return col == grid.ColCount() - 1; }},
        {TBalanceForm::Nodes,
         [](const ui::TKvStringGrid& grid, int, int row) { return row == grid.RowCount() - 1; }},
        {TBalanceForm::Conduits, [](const ui::TKvStringGrid&, int, int) { return false; }},
        {TBalanceForm::Energy, [](const ui::TKvStringGrid&, int, int) { return false; }},
    };
    for (const auto& c : sheets) {
        calculate(c.sheet);
        const ui::TKvStringGrid& grid = form.Grid(c.sheet);
        int bold = 0;
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int col = 0; col < grid.ColCount(); ++col)
                for (const bool selected : {false, true}) {
                    EXPECT_EQ(grid.CellColors(col, row, selected).bold, c.total(grid, col, row))
                        << c.sheet << " " << col << "," << row << " selected " << selected;
                    bold += grid.CellColors(col, row, selected).bold;
                }
        if (c.sheet == TBalanceForm::Reservoirs) {
            EXPECT_EQ(grid.Cells(grid.ColCount() - 1, 0).trimmed(), "TOTAL");
        }
        if (c.sheet == TBalanceForm::Nodes) {
            EXPECT_EQ(grid.Cells(0, grid.RowCount() - 1).trimmed(), "TOTAL");
        }
        EXPECT_EQ(bold > 0, c.sheet == TBalanceForm::Reservoirs || c.sheet == TBalanceForm::Nodes) << c.sheet;
    }
    form.resize(1200, 700);
    form.PageControlBalance().setCurrentIndex(TBalanceForm::Reservoirs);
    calculate(TBalanceForm::Reservoirs);
    keepScreenshot(form, "balance-total-bold-reservoirs");
    calculate(TBalanceForm::Nodes);
    keepScreenshot(form, "balance-total-bold-nodes");
}

// A failure inside Calculate is shown as a message, and the form is ready for the next calculation.
TEST_F(BalanceFormTest, AFailedCalculationIsShownAndLeavesTheFormReady) {
    scenario->SetTimeStep(model::TScenarioTimeStep::Year);
    form.PanelCalc().click();
    EXPECT_EQ(errors(), std::vector<std::string>{"Unknown Time Step"});
    EXPECT_EQ(form.PanelCalc().text(), "Calculate");
    form.CheckBox1().click();
    EXPECT_EQ(errors(), (std::vector<std::string>{"Unknown Time Step", "Unknown Time Step"}));
    scenario->SetTimeStep(model::TScenarioTimeStep::Month);
    form.PanelCalc().click();
    EXPECT_FALSE(form.Memo1().toPlainText().isEmpty());
    EXPECT_EQ(errors().size(), 2u);
}

// The cell's own array, in the multi-series dialog: one section per hydrologic scenario, each the
// scenario's slice of the array.
TEST_F(BalanceFormTest, ADoubleClickShowsTheCellsSeriesOneSectionPerHydrologicScenario) {
    calculate(TBalanceForm::Reservoirs);
    ui::TKvStringGrid& grid = form.Grid(TBalanceForm::Reservoirs);
    form.show();
    int sections = -1;
    std::vector<double> shownValues;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* window = qobject_cast<ui::TFrmMultiTimeseries*>(QApplication::activeModalWidget());
        if (!window)
            return;
        sections = window->SectionColumns();
        const tslib::TMultiTimeseries& shown = *window->MultiTimeseries;
        shownValues.clear();
        for (int section = 1; section <= shown.SectionCount(); ++section)
            for (int i = 0; i < shown.Sections(section).Count(); ++i)
                shownValues.push_back(shown.Sections(section).Items(i).AsFloat());
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        keepScreenshot(*window, "balance-series");
        window->reject();
    });
    timer.start(10);
    emit grid.cellDoubleClicked(1, 1);
    EXPECT_EQ(sections, scenario->nr_hydr_scenarios());
    // Subcatchment runoff, not converted; records hold single-precision values.
    std::vector<double> runoff;
    for (double value : grid.Objects<const model::TReservoir>(1, 0)->RunoffResults)
        runoff.push_back(static_cast<float>(value));
    EXPECT_EQ(shownValues, runoff);
    sections = -1;
    emit grid.cellDoubleClicked(17, 1);
    EXPECT_EQ(sections, -1) << "the verification has no series";
}

// The hand network: 10 and 4 m3/s flow into RN1 and by river to the sink RN2, whose water-supply
// target asks 5 m3/s a month. In March 2005 (2.6784 hm3 per m3/s) the first hydrologic scenario
// supplies 13.392 hm3 and loses 13.392 downstream, the second supplies all its 10.7136.
TEST_F(SimulatedHandNetworkTest, OneMonthOfTheHandNetworkByHand) {
    TBalanceForm form;
    ASSERT_TRUE(form.Prepare(*scenario, TBalanceForm::Nodes));
    form.StartSimDatePicker().setDate(QDate(2005, 3, 1));
    form.EndSimDatePicker().setDate(QDate(2005, 3, 31));
    form.Calculate();
    const ui::TKvStringGrid& grid = form.Grid(TBalanceForm::Nodes);
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells(0, 1), "RN1");
    EXPECT_EQ(grid.Cells(0, 2), "RN2");
    const double f = 2.6784;
    const auto cell = [](double mean, double sd) {
        return app::PaddedNumber(mean, 12) + QString(" (%1)").arg(sd, 0, 'f', 3);
    };
    EXPECT_EQ(grid.Cells(4, 1), cell(7 * f, 3 * f * std::sqrt(2.0))) << "external inflow";
    EXPECT_EQ(grid.Cells(7, 1), cell(7 * f, 3 * f * std::sqrt(2.0))) << "river outflow";
    EXPECT_EQ(grid.Cells(2, 2), cell(7 * f, 3 * f * std::sqrt(2.0))) << "river inflow";
    EXPECT_EQ(grid.Cells(8, 2), cell((5 * f + 4 * f) / 2, f / std::sqrt(2.0))) << "water supply";
    EXPECT_EQ(grid.Cells(10, 2), cell(5 * f / 2, 5 * f / std::sqrt(2.0))) << "system loss";
    EXPECT_EQ(grid.Cells(1, 1), "") << "no aqueduct inflow: the cell stays empty";
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid.Cells(11, row), "       0.000") << "verification " << row;
    EXPECT_EQ(grid.Cells(1, 3), "       0.000") << "a total is written even when 0";
    EXPECT_EQ(grid.Cells(2, 3), app::PaddedNumber(7 * f, 12));

    // Without energy units the sheet keeps its three blocks with their sub-totals at 0.
    form.PageControlBalance().setCurrentIndex(TBalanceForm::Energy);
    form.Calculate();
    const ui::TKvStringGrid& energy = form.Grid(TBalanceForm::Energy);
    const std::vector<QString> captions{
        "",          "TURBINES", "SUB TOTAL", "", "PUMPING STATIONS", "SUB TOTAL", "", "BOREHOLE GROUPS",
        "SUB TOTAL", "",         "TOTAL"};
    ASSERT_EQ(energy.RowCount(), 11);
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(energy.Cells(0, row), captions[row]) << row;
    for (int row : {2, 5, 8})
        EXPECT_EQ(energy.Cells(2, row), "       0.000") << row;
    keepScreenshot(form, "balance-hand-energy");
}

// The values 1..24 over 2005 with two hydrologic scenarios; March to May of 2005 takes months 3, 4,
// 5 of both: 3, 4, 5 and 15, 16, 17.
TEST(PeriodStatistics, PoolsTheChosenMonthsOfEveryHydrologicScenario) {
    model::TNetSession session;
    model::TRunScenario scenario(session);
    scenario.SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario.SetEndDate(tslib::EncodeDate(2005, 12, 31));
    std::vector<double> values;
    for (int i = 1; i <= 24; ++i)
        values.push_back(i);
    const auto plain = app::PeriodStatistics(scenario, false, values, tslib::EncodeDate(2005, 3, 1),
                                             tslib::EncodeDate(2005, 5, 31));
    EXPECT_DOUBLE_EQ(plain.Mean, 10);
    // Deviations -7 -6 -5 5 6 7: squares 220 over 5.
    EXPECT_DOUBLE_EQ(plain.StDev, std::sqrt(44.0));
    // Converted: March and May at 2.6784, April at 2.592 hm3 per m3/s.
    const auto flows = app::PeriodStatistics(scenario, true, values, tslib::EncodeDate(2005, 3, 1),
                                             tslib::EncodeDate(2005, 5, 31));
    EXPECT_NEAR(flows.Mean, (40 * 2.6784 + 20 * 2.592) / 6, 1e-12);
    // The day of the dates counts: from 2 April only May's elements (on the 1st) are in.
    const auto one = app::PeriodStatistics(scenario, false, values, tslib::EncodeDate(2005, 4, 2),
                                           tslib::EncodeDate(2005, 5, 1));
    EXPECT_DOUBLE_EQ(one.Mean, 11);
    EXPECT_DOUBLE_EQ(one.StDev, std::sqrt(72.0));
    const auto none = app::PeriodStatistics(scenario, false, values, tslib::EncodeDate(2005, 4, 2),
                                            tslib::EncodeDate(2005, 4, 30));
    EXPECT_EQ(none.Mean, 0);
    EXPECT_EQ(none.StDev, 0);
    scenario.SetTimeStep(model::TScenarioTimeStep::Year);
    EXPECT_THROW(app::PeriodStatistics(scenario, false, values, 0, 1e6), platform::Exception);
}

TEST(BalanceCell, WritesThePaddedMeanWithItsDeviationAndShowsNegativeMeans) {
    struct Case {
        bool showStDev;
        double stDev, mean;
        const char* cell;
    };
    const Case cases[] = {
        {true, 1.23456, 12.3456, "      12.346 (1.235)"},
        {false, 1.23456, 12.3456, "      12.346"},
        {true, 0.00005, 7, "       7.000"},
        {true, 0, 0, ""},
        {true, 0.00001, 0, ""},
        {true, 0.5, 0, "       0.000 (0.500)"},
        // A negative mean, such as a falling storage, is shown.
        {true, 0, -2.5, "      -2.500"},
        {true, 1, -2.5, "      -2.500 (1.000)"},
    };
    ui::TKvStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    for (const Case& c : cases) {
        grid.SetCells(1, 1, "");
        TBalanceForm::SetStatCell(grid, 1, 1, c.showStDev, c.stDev, c.mean);
        EXPECT_EQ(grid.Cells(1, 1).toStdString(), c.cell) << c.mean << " " << c.stDev;
    }
}

TEST_F(SimulatedScenarioTest, BalanceFormRefusesResultsOfAChangedNetworkOrChangedOptions) {
    TBalanceForm form;
    ChangeNetwork();
    EXPECT_FALSE(form.Prepare(*scenario, TBalanceForm::Reservoirs));
    scenario->SetNetworkChangedSinceRun(false);
    ChangeOptions();
    EXPECT_FALSE(form.Prepare(*scenario, TBalanceForm::Energy));
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "The network properties have been modified since the last simulation. Execute a "
                            "simulation first.",
                            "The scenario options have been modified since the last simulation. Execute a "
                            "simulation first."}));
}

} // namespace
} // namespace app_test
