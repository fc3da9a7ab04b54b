// The four sheets of the balance form: their layout, the arrays behind their cells and their totals.
#include "app/results/balanceForm.h"
#include "app/results/periodStatistics.h"
#include "app/results/resultText.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "ui/common/bgrColor.h"
#include "ui/common/kvStringGrid.h"

#include <array>

namespace app {

namespace {

using ReservoirArray = std::vector<double> model::TReservoir::*;
using NodeArray = std::vector<double> model::TNode::*;

struct ReservoirRow {
    const char* Caption;
    ReservoirArray Values;
    bool Convert;
};

// Rows 1-7 are inflows, rows 8-15 outflows.
const std::array<ReservoirRow, 15> kReservoirRows{{
    {platform::N_("Subcatchment runoff"), &model::TReservoir::RunoffResults, false},
    {platform::N_("Rainfall"), &model::TReservoir::RainfallResults, false},
    {platform::N_("Aqueduct inflow"), &model::TNode::StructureInflowResults, true},
    {platform::N_("River inflow"), &model::TReservoir::RiverInflowResults, true},
    {platform::N_("Aquifer inflow"), &model::TNode::BoreholeInflowResults, true},
    {platform::N_("External inflow"), &model::TNode::ExternalInflowResults, true},
    {platform::N_("Returned water"), &model::TNode::ReturnInflowResults, false},
    {platform::N_("Leakage"), &model::TReservoir::LeakageResults, false},
    {platform::N_("Evaporation"), &model::TReservoir::EvaporationResults, false},
    {platform::N_("Aqueduct outflow"), &model::TNode::StructureOutflowResults, true},
    {platform::N_("River outflow"), &model::TReservoir::RiverOutflowResults, true},
    {platform::N_("Water supply"), &model::TNode::SupplyDeliveryResults, false},
    {platform::N_("Irrigation"), &model::TNode::IrrigationDeliveryResults, false},
    {platform::N_("Spill"), &model::TReservoir::SpillResults, false},
    {platform::N_("System loss"), &model::TNode::DownstreamOutflowResults, true},
}};
constexpr int kStorageUsageRow = 16;
constexpr int kVerificationRow = 17;
constexpr int kLevelRow = 19;
constexpr int kStorageRow = 20;

struct NodeColumn {
    const char* Caption;
    NodeArray Values; // null: river nodes only
    bool Convert;
};

// Columns 1-5 are inflows, columns 6-10 outflows.
const std::array<NodeColumn, 10> kNodeColumns{{
    {platform::N_("Aqueduct inflow"), &model::TNode::StructureInflowResults, true},
    {platform::N_("River inflow"), nullptr, true},
    {platform::N_("Aquifer inflow"), &model::TNode::BoreholeInflowResults, true},
    {platform::N_("External inflow"), &model::TNode::ExternalInflowResults, true},
    {platform::N_("Returned water"), &model::TNode::ReturnInflowResults, false},
    {platform::N_("Aqueduct outflow"), &model::TNode::StructureOutflowResults, true},
    {platform::N_("River outflow"), nullptr, true},
    {platform::N_("Water supply"), &model::TNode::SupplyDeliveryResults, false},
    {platform::N_("Irrigation"), &model::TNode::IrrigationDeliveryResults, false},
    {platform::N_("System loss"), &model::TNode::DownstreamOutflowResults, true},
}};
constexpr int kNodeVerificationColumn = 11;

// The node's array of a column; null where the node has none (river flows of a junction).
const std::vector<double>* nodeArray(const model::TNode& node, int col) {
    const NodeColumn& column = kNodeColumns[col - 1];
    if (column.Values)
        return &(node.*column.Values);
    const auto* river = dynamic_cast<const model::TRiverNode*>(&node);
    if (!river)
        return nullptr;
    return col == 2 ? &river->RiverInflowResults : &river->RiverOutflowResults;
}

std::vector<double> storageChange(const model::TReservoir& reservoir, std::int64_t steps) {
    const std::vector<double>& storage = reservoir.StorageResults;
    std::vector<double> change(storage.size());
    for (std::size_t i = 0; i < storage.size(); ++i)
        change[i] = storage[i] -
                    (static_cast<std::int64_t>(i) % steps == 0 ? reservoir.InitVolume() : storage[i - 1]);
    return change;
}

// A conduit's water at its upstream end: the discharge with what it loses on the way.
std::vector<double> conduitInflow(const model::TConduit& conduit) {
    std::vector<double> inflow = conduit.DischargeResults;
    const std::vector<double>* losses = nullptr;
    if (const auto* aqueduct = dynamic_cast<const model::TAqueduct*>(&conduit))
        losses = &aqueduct->LeakageResults;
    else if (const auto* river = dynamic_cast<const model::TRiver*>(&conduit))
        losses = &river->LeakageLossResults;
    if (losses)
        for (std::size_t i = 0; i < inflow.size() && i < losses->size(); ++i)
            inflow[i] += (*losses)[i];
    return inflow;
}

const std::vector<double>* conduitLosses(const model::TConduit& conduit) {
    if (const auto* aqueduct = dynamic_cast<const model::TAqueduct*>(&conduit))
        return &aqueduct->LeakageResults;
    if (const auto* river = dynamic_cast<const model::TRiver*>(&conduit))
        return &river->LeakageLossResults;
    return nullptr;
}

std::vector<double> scaled(const std::vector<double>& values, double factor) {
    std::vector<double> result(values);
    for (double& value : result)
        value *= factor;
    return result;
}

void clearGrid(ui::TKvStringGrid& grid, int cols, int rows) {
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            grid.SetCells(col, row, QString());
            grid.SetObjects(col, row, QVariant());
        }
}

void setCaption(ui::TKvStringGrid& grid, int col, int row, const char* english) {
    grid.SetCells(col, row, QString::fromStdString(platform::tr(english)));
}

constexpr std::uint32_t kOutflowColour = 15395562;

// Rows of the energy sheet: heading, units, sub-total and an empty row per block, then the total.
struct EnergyLayout {
    int Turbines, Pumps, Groups;
    int TurbineRow(int k) const { return 2 + k; }
    int TurbineTotal() const { return 2 + Turbines; }
    int PumpHeading() const { return Turbines + 4; }
    int PumpRow(int k) const { return PumpHeading() + 1 + k; }
    int PumpTotal() const { return PumpHeading() + 1 + Pumps; }
    int GroupHeading() const { return PumpTotal() + 2; }
    int GroupRow(int k) const { return GroupHeading() + 1 + k; }
    int GroupTotal() const { return GroupHeading() + 1 + Groups; }
    int Total() const { return GroupTotal() + 2; }
};

EnergyLayout energyLayout(const model::TNetScenario& scenario) {
    return {scenario.Turbines().Count(), scenario.Pumps().Count(), scenario.BoreholeGroups().Count()};
}

} // namespace

double TBalanceForm::StatCell(TSheet sheet, int col, int row, std::span<const double> values, bool convert,
                              double scale) {
    const TPeriodStatistic statistic = PeriodStatistics(*scenario_, convert, values, from_, to_);
    SetStatCell(Grid(sheet), col, row, showStDev_, statistic.StDev * scale, statistic.Mean * scale);
    return statistic.Mean * scale;
}

void TBalanceForm::InitReservoirGrid() {
    ui::TKvStringGrid& grid = Grid(Reservoirs);
    const int count = scenario_ ? scenario_->Reservoirs().Count() : 0;
    clearGrid(grid, count + 2, 21);
    for (int k = 0; k < static_cast<int>(kReservoirRows.size()); ++k)
        setCaption(grid, 0, k + 1, kReservoirRows[k].Caption);
    setCaption(grid, 0, kStorageUsageRow, platform::N_("Storage usage"));
    setCaption(grid, 0, kVerificationRow, platform::N_("Verification"));
    setCaption(grid, 0, kLevelRow, platform::N_("Mean level [m]"));
    setCaption(grid, 0, kStorageRow, platform::N_("Mean storage [hm3]"));
    for (int k = 0; k < count; ++k) {
        model::TReservoir* reservoir = scenario_->Reservoirs()[k];
        grid.SetCells(k + 1, 0, QStringLiteral("       ") + QString::fromStdString(reservoir->NAME()));
        grid.SetObjects(k + 1, 0, reservoir);
    }
    grid.SetCells(count + 1, 0, QStringLiteral("       ") + QString::fromStdString(platform::tr("TOTAL")));
}

void TBalanceForm::BuildReservoirSheet(const model::TNetScenario& scenario, tslib::TDateTime from,
                                       tslib::TDateTime to) {
    from_ = from;
    to_ = to;
    ui::TKvStringGrid& grid = Grid(Reservoirs);
    const int count = scenario.Reservoirs().Count();
    std::array<double, kStorageUsageRow + 1> totals{};
    for (int k = 0; k < count; ++k) {
        const model::TReservoir& reservoir = *scenario.Reservoirs()[k];
        const int col = k + 1;
        std::array<double, kStorageUsageRow + 1> means{};
        for (int row = 1; row <= static_cast<int>(kReservoirRows.size()); ++row) {
            const ReservoirRow& source = kReservoirRows[row - 1];
            means[row] = StatCell(Reservoirs, col, row, reservoir.*source.Values, source.Convert);
        }
        means[kStorageUsageRow] =
            StatCell(Reservoirs, col, kStorageUsageRow, storageChange(reservoir, scenario.NrSteps()), false);
        double balance = -means[kStorageUsageRow];
        for (int row = 1; row <= 15; ++row) {
            balance += row <= 7 ? means[row] : -means[row];
            totals[row] += means[row];
        }
        totals[kStorageUsageRow] += means[kStorageUsageRow];
        grid.SetCells(col, kVerificationRow, PaddedNumber(balance, 12));
        StatCell(Reservoirs, col, kLevelRow, reservoir.LevelResults, false);
        StatCell(Reservoirs, col, kStorageRow, reservoir.StorageResults, false);
    }
    const int total = count + 1;
    double balance = -totals[kStorageUsageRow];
    for (int row = 1; row <= kStorageUsageRow; ++row) {
        grid.SetCells(total, row, PaddedNumber(totals[row], 12));
        if (row <= 15)
            balance += row <= 7 ? totals[row] : -totals[row];
    }
    grid.SetCells(total, kVerificationRow, PaddedNumber(balance, 12));
}

void TBalanceForm::InitNodeGrid() {
    ui::TKvStringGrid& grid = Grid(Nodes);
    const int junctions = scenario_ ? scenario_->Junctions().Count() : 0;
    const int riverNodes = scenario_ ? scenario_->RiverNodes().Count() : 0;
    clearGrid(grid, 12, junctions + riverNodes + 2);
    for (int col = 1; col <= static_cast<int>(kNodeColumns.size()); ++col)
        setCaption(grid, col, 0, kNodeColumns[col - 1].Caption);
    setCaption(grid, kNodeVerificationColumn, 0, platform::N_("Verification"));
    int row = 1;
    const auto addNode = [&grid, &row](model::TNetGentity* node) {
        grid.SetCells(0, row, QString::fromStdString(node->NAME()));
        grid.SetObjects(0, row, node);
        ++row;
    };
    for (int k = 0; k < junctions; ++k)
        addNode(scenario_->Junctions()[k]);
    for (int k = 0; k < riverNodes; ++k)
        addNode(scenario_->RiverNodes()[k]);
    setCaption(grid, 0, row, platform::N_("TOTAL"));
}

void TBalanceForm::BuildNodeSheet(const model::TNetScenario& scenario, tslib::TDateTime from,
                                  tslib::TDateTime to) {
    from_ = from;
    to_ = to;
    ui::TKvStringGrid& grid = Grid(Nodes);
    std::array<double, kNodeVerificationColumn> totals{};
    std::vector<const model::TNode*> nodes(scenario.Junctions().begin(), scenario.Junctions().end());
    nodes.insert(nodes.end(), scenario.RiverNodes().begin(), scenario.RiverNodes().end());
    const int last = static_cast<int>(nodes.size()) + 1;
    for (int row = 1; row < last; ++row) {
        const model::TNode& node = *nodes[row - 1];
        double balance = 0;
        for (int col = 1; col <= static_cast<int>(kNodeColumns.size()); ++col) {
            const std::vector<double>* values = nodeArray(node, col);
            if (!values)
                continue;
            const double mean = StatCell(Nodes, col, row, *values, kNodeColumns[col - 1].Convert);
            balance += col <= 5 ? mean : -mean;
            totals[col] += mean;
        }
        grid.SetCells(kNodeVerificationColumn, row, PaddedNumber(balance, 12));
    }
    double balance = 0;
    for (int col = 1; col <= static_cast<int>(kNodeColumns.size()); ++col) {
        grid.SetCells(col, last, PaddedNumber(totals[col], 12));
        balance += col <= 5 ? totals[col] : -totals[col];
    }
    grid.SetCells(kNodeVerificationColumn, last, PaddedNumber(balance, 12));
}

void TBalanceForm::InitConduitGrid() {
    ui::TKvStringGrid& grid = Grid(Conduits);
    const int count = scenario_ ? scenario_->Conduits().Count() : 0;
    clearGrid(grid, 6, count + 2);
    setCaption(grid, 1, 0, platform::N_("Inflow"));
    setCaption(grid, 2, 0, platform::N_("Outflow"));
    setCaption(grid, 3, 0, platform::N_("Leakage/Infiltration"));
    setCaption(grid, 5, 0, platform::N_("Discharge capacity"));
    for (int k = 0; k < count; ++k) {
        model::TNetGentity* conduit = scenario_->Conduits()[k];
        grid.SetCells(0, k + 1, QString::fromStdString(conduit->NAME()));
        grid.SetObjects(0, k + 1, conduit);
    }
    setCaption(grid, 0, count + 1, platform::N_("TOTAL"));
}

void TBalanceForm::BuildConduitSheet(const model::TNetScenario& scenario, tslib::TDateTime from,
                                     tslib::TDateTime to) {
    from_ = from;
    to_ = to;
    ui::TKvStringGrid& grid = Grid(Conduits);
    const int count = scenario.Conduits().Count();
    double inflow = 0, outflow = 0, losses = 0;
    for (int k = 0; k < count; ++k) {
        const model::TConduit& conduit = *scenario.Conduits()[k];
        const int row = k + 1;
        inflow += StatCell(Conduits, 1, row, conduitInflow(conduit), true);
        outflow += StatCell(Conduits, 2, row, conduit.DischargeResults, true);
        if (const std::vector<double>* lost = conduitLosses(conduit))
            losses += StatCell(Conduits, 3, row, *lost, true);
        if (const auto* structure = dynamic_cast<const model::TAqueductStructure*>(&conduit))
            grid.SetCells(
                5, row,
                PaddedNumber(PeriodStatistics(scenario, true, structure->StepCapacityResults, from, to).Mean,
                             12));
        else
            grid.SetCells(
                5, row,
                QString::fromStdString(platform::tr("Unlimited")).rightJustified(12, QLatin1Char(' ')));
    }
    const int total = count + 1;
    grid.SetCells(1, total, PaddedNumber(inflow, 12));
    grid.SetCells(2, total, PaddedNumber(outflow, 12));
    grid.SetCells(3, total, PaddedNumber(losses, 12));
    grid.SetCells(4, total, PaddedNumber(inflow - (outflow + losses), 12));
}

void TBalanceForm::InitEnergyGrid() {
    ui::TKvStringGrid& grid = Grid(Energy);
    const EnergyLayout layout = scenario_ ? energyLayout(*scenario_) : EnergyLayout{0, 0, 0};
    clearGrid(grid, 7, layout.Total() + 1);
    static const char* const headers[] = {
        platform::N_("Specific energy"),   platform::N_("Discharge"),  platform::N_("Energy consumption"),
        platform::N_("Energy production"), platform::N_("Total cost"), platform::N_("Activation perc.")};
    for (int col = 1; col <= 6; ++col)
        setCaption(grid, col, 0, headers[col - 1]);
    setCaption(grid, 0, 1, platform::N_("TURBINES"));
    setCaption(grid, 0, layout.TurbineTotal(), platform::N_("SUB TOTAL"));
    setCaption(grid, 0, layout.PumpHeading(), platform::N_("PUMPING STATIONS"));
    setCaption(grid, 0, layout.PumpTotal(), platform::N_("SUB TOTAL"));
    setCaption(grid, 0, layout.GroupHeading(), platform::N_("BOREHOLE GROUPS"));
    setCaption(grid, 0, layout.GroupTotal(), platform::N_("SUB TOTAL"));
    setCaption(grid, 0, layout.Total(), platform::N_("TOTAL"));
    const auto unit = [&grid](int row, model::TNetGentity* component) {
        grid.SetCells(0, row, QString::fromStdString(component->NAME()));
        grid.SetObjects(0, row, component);
    };
    for (int k = 0; k < layout.Turbines; ++k)
        unit(layout.TurbineRow(k), scenario_->Turbines()[k]);
    for (int k = 0; k < layout.Pumps; ++k)
        unit(layout.PumpRow(k), scenario_->Pumps()[k]);
    for (int k = 0; k < layout.Groups; ++k)
        unit(layout.GroupRow(k), scenario_->BoreholeGroups()[k]);
}

void TBalanceForm::BuildEnergySheet(const model::TNetScenario& scenario, tslib::TDateTime from,
                                    tslib::TDateTime to) {
    from_ = from;
    to_ = to;
    ui::TKvStringGrid& grid = Grid(Energy);
    const EnergyLayout layout = energyLayout(scenario);
    const auto single = [this, &grid](int col, int row, double value) {
        SetStatCell(grid, col, row, showStDev_, 0, value);
    };
    double turbineDischarge = 0, production = 0;
    for (int k = 0; k < layout.Turbines; ++k) {
        const model::TTurbine& turbine = *scenario.Turbines()[k];
        const int row = layout.TurbineRow(k);
        StatCell(Energy, 1, row, turbine.StepEnergyCoefficientResults, false);
        turbineDischarge += StatCell(Energy, 2, row, turbine.DischargeResults, true);
        production += StatCell(Energy, 4, row, turbine.EnergyResults, false, 1e-6);
    }
    grid.SetCells(2, layout.TurbineTotal(), PaddedNumber(turbineDischarge, 12));
    grid.SetCells(4, layout.TurbineTotal(), PaddedNumber(production, 12));

    double pumpDischarge = 0, pumpEnergy = 0, pumpCost = 0;
    for (int k = 0; k < layout.Pumps; ++k) {
        const model::TPump& pump = *scenario.Pumps()[k];
        const int row = layout.PumpRow(k);
        StatCell(Energy, 1, row, pump.StepEnergyCoefficientResults, false);
        pumpDischarge += StatCell(Energy, 2, row, pump.DischargeResults, true);
        pumpEnergy += StatCell(Energy, 3, row, pump.EnergyResults, false, 1e-6);
        pumpCost += StatCell(Energy, 5, row, pump.CostResults, false, 1e-3);
        single(6, row, pump.ShareInUse * 100);
    }
    grid.SetCells(2, layout.PumpTotal(), PaddedNumber(pumpDischarge, 12));
    grid.SetCells(3, layout.PumpTotal(), PaddedNumber(pumpEnergy, 12));
    grid.SetCells(5, layout.PumpTotal(), PaddedNumber(pumpCost, 12));

    double groupDischarge = 0, groupEnergy = 0, groupCost = 0;
    for (int k = 0; k < layout.Groups; ++k) {
        const model::TBoreholeGroup& group = *scenario.BoreholeGroups()[k];
        const int row = layout.GroupRow(k);
        if (group.SPEC_ENERGY != model::kMissingValue)
            single(1, row, group.SPEC_ENERGY);
        groupDischarge += StatCell(Energy, 2, row, group.PumpedDischargeResults, true);
        groupEnergy += StatCell(Energy, 3, row, group.EnergyResults, false, 1e-6);
        groupCost += StatCell(Energy, 5, row, group.CostResults, false, 1e-3);
        single(6, row, group.ShareInUse * 100);
    }
    grid.SetCells(2, layout.GroupTotal(), PaddedNumber(groupDischarge, 12));
    grid.SetCells(3, layout.GroupTotal(), PaddedNumber(groupEnergy, 12));
    grid.SetCells(5, layout.GroupTotal(), PaddedNumber(groupCost, 12));

    grid.SetCells(2, layout.Total(), PaddedNumber(turbineDischarge + pumpDischarge + groupDischarge, 12));
    grid.SetCells(3, layout.Total(), PaddedNumber(pumpEnergy + groupEnergy, 12));
    grid.SetCells(4, layout.Total(), PaddedNumber(production, 12));
    grid.SetCells(5, layout.Total(), PaddedNumber(pumpCost + groupCost, 12));
}

std::optional<TCellSeries> TBalanceForm::CellSeries(TSheet sheet, int col, int row) const {
    const ui::TKvStringGrid& grid = Grid(sheet);
    if (col <= 0 || row <= 0)
        return std::nullopt;
    if (sheet == Reservoirs) {
        const auto* reservoir = grid.Objects<const model::TReservoir>(col, 0);
        if (!reservoir || row > static_cast<int>(kReservoirRows.size()))
            return std::nullopt;
        return TCellSeries{reservoir->*kReservoirRows[row - 1].Values, kReservoirRows[row - 1].Convert};
    }
    const auto* component = grid.Objects<const model::TNetGentity>(0, row);
    if (!component)
        return std::nullopt;
    if (sheet == Nodes) {
        if (col > static_cast<int>(kNodeColumns.size()))
            return std::nullopt;
        const std::vector<double>* values = nodeArray(static_cast<const model::TNode&>(*component), col);
        return values ? std::optional<TCellSeries>(TCellSeries{*values, kNodeColumns[col - 1].Convert})
                      : std::nullopt;
    }
    if (sheet == Conduits) {
        const auto& conduit = static_cast<const model::TConduit&>(*component);
        const auto* structure = dynamic_cast<const model::TAqueductStructure*>(&conduit);
        switch (col) {
        case 1:
            return TCellSeries{structure && !dynamic_cast<const model::TAqueduct*>(structure)
                                   ? conduit.DischargeResults
                                   : conduitInflow(conduit),
                               true};
        case 2:
            return TCellSeries{conduit.DischargeResults, true};
        case 3:
            if (const std::vector<double>* lost = conduitLosses(conduit))
                return TCellSeries{*lost, true};
            return std::nullopt;
        case 5:
            if (structure)
                return TCellSeries{structure->StepCapacityResults, true};
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    if (const auto* group = dynamic_cast<const model::TBoreholeGroup*>(component)) {
        switch (col) {
        case 2:
            return TCellSeries{group->PumpedDischargeResults, true};
        case 3:
            return TCellSeries{scaled(group->EnergyResults, 1e-6), false};
        case 5:
            return TCellSeries{group->CostResults, false};
        default:
            return std::nullopt;
        }
    }
    const auto& unit = static_cast<const model::TETrans&>(*component);
    const bool pump = dynamic_cast<const model::TPump*>(&unit) != nullptr;
    switch (col) {
    case 1:
        return TCellSeries{unit.StepEnergyCoefficientResults, false};
    case 2:
        return TCellSeries{unit.DischargeResults, true};
    case 3:
    case 4:
        if ((col == 3) == pump)
            return TCellSeries{scaled(unit.EnergyResults, 1e-6), false};
        return std::nullopt;
    case 5:
        if (pump)
            return TCellSeries{unit.CostResults, false};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void TBalanceForm::PaintSheet(TSheet sheet, int col, int row, bool selected, ui::TCellColors& colors) const {
    const ui::TKvStringGrid& grid = Grid(sheet);
    colors.bold = (sheet == Reservoirs && col == grid.ColCount() - 1) ||
                  (sheet == Nodes && row == grid.RowCount() - 1 && row > 0);
    if (selected)
        return;
    const bool outflow =
        (sheet == Reservoirs && row >= 8 && row <= 15 && col > 0 && col < grid.ColCount() - 1) ||
        (sheet == Nodes && col >= 6 && col <= 10 && row > 0 && row < grid.RowCount() - 1);
    if (outflow)
        colors.background = ui::colorFromBgr(kOutflowColour);
}

} // namespace app
