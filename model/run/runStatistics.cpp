#include "model/run/runStatistics.h"

#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/modelUtils.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/stepCalendar.h"
#include "model/network/target.h"
#include "model/run/runScenario.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace model {

namespace {

// A discharge up to this counts as not in use: no cost, no activation.
constexpr double kInUse = 0.0001;

double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// What the steps in use of a pumping element cost and consume, per year.
struct PumpingFigures {
    double AnnualCost = 0;
    double AnnualEnergy = 0;
    double ShareInUse = 0;
};

PumpingFigures pumpingFigures(const TRunScenario& scenario, const std::vector<double>& discharges,
                              const std::vector<double>& energies, std::vector<double>& costs,
                              double unitCost, double activationCost, double years) {
    double costSum = 0;
    double energySum = 0;
    std::size_t used = 0;
    for (std::size_t j = 0; j < discharges.size(); ++j) {
        if (!(discharges[j] > kInUse))
            continue;
        const double factor = MonthFactor(StepMonth(scenario, static_cast<std::int32_t>(j) + 1));
        costs[j] = unitCost * discharges[j] * factor * 1e6 + activationCost;
        costSum += costs[j];
        energySum += energies[j];
        ++used;
    }
    return {costSum / years, energySum / years,
            static_cast<double>(used) / static_cast<double>(discharges.size())};
}

void targetStatistics(TRunScenario& scenario) {
    const bool severalHydroScenarios = scenario.nr_hydr_scenarios() > 1;
    for (TTarget* target : scenario.Targets()) {
        TTargetStatistics& s = target->Statistics;
        s.AverageAnnualFailureProbability = target->AverageAnnualFailureProbability();
        s.MaxAnnualFailureProbability =
            severalHydroScenarios ? target->MaxAnnualFailureProbability() : s.AverageAnnualFailureProbability;
        s.AverageAnnualDeficit = target->AverageAnnualDeficit();
        s.MaxAnnualDeficit = severalHydroScenarios ? target->MaxAnnualDeficit() : s.AverageAnnualDeficit;
    }
}

void turbineStatistics(TTurbine& turbine, double reliability, double years) {
    const auto& energies = turbine.EnergyResults;
    turbine.FirmEnergy = PercentileValue(energies, reliability);
    double firm = 0;
    double secondary = 0;
    for (double energy : energies) {
        firm += std::min(turbine.FirmEnergy, energy);
        secondary += std::max(0.0, energy - turbine.FirmEnergy);
    }
    turbine.FirmEnergyProfit = firm * turbine.FIRM_PROFIT / years;
    turbine.SecondaryEnergyProfit = secondary * turbine.SECOND_PROFIT / years;
    turbine.AnnualEnergy = sum(energies) / years;
}

void systemTotals(TRunScenario& scenario, double years) {
    double transportation = 0;
    for (const TAqueduct* aqueduct : scenario.Aqueducts())
        transportation += aqueduct->AnnualTransportationCost;
    scenario.TotalTransportationCost = transportation;

    double pumpingCost = 0;
    double energy = 0;
    for (const TBoreholeGroup* group : scenario.BoreholeGroups()) {
        pumpingCost += group->AnnualCost;
        energy += group->AnnualEnergy;
    }
    for (const TPump* pump : scenario.Pumps()) {
        pumpingCost += pump->AnnualCost;
        energy += pump->AnnualEnergy;
    }
    scenario.TotalPumpingCost = pumpingCost;
    scenario.TotalEnergyConsumption = energy;

    double benefit = 0;
    double firmPower = 0;
    for (const TTurbine* turbine : scenario.Turbines()) {
        benefit += turbine->FirmEnergyProfit + turbine->SecondaryEnergyProfit;
        firmPower += turbine->FirmEnergy;
    }
    scenario.TotalPowerGenerationBenefit = benefit;
    scenario.TotalFirmPowerGeneration = firmPower;

    double spill = 0;
    for (const TReservoir* reservoir : scenario.Reservoirs())
        spill += sum(reservoir->SpillResults);
    scenario.TotalWaterLosses = spill / years;
}

} // namespace

void ComputeStatistics(TRunScenario& scenario, bool aborted) {
    targetStatistics(scenario);
    // A run without a step (no year in its period) has nothing to average.
    if (scenario.NrScenarioYears() < 1)
        return;
    const double years = scenario.NrScenarioYears();

    for (TAqueduct* aqueduct : scenario.Aqueducts()) {
        double cost = 0;
        for (double discharge : aqueduct->DischargeResults)
            if (discharge > kInUse)
                cost += discharge * aqueduct->UNIT_WATER_COST + aqueduct->ACTIVATION_COST;
        aqueduct->AnnualTransportationCost = cost / years;
    }
    for (TBoreholeGroup* group : scenario.BoreholeGroups()) {
        const PumpingFigures figures =
            pumpingFigures(scenario, group->PumpedDischargeResults, group->EnergyResults, group->CostResults,
                           group->UNIT_PUMP_COST, group->ACTIVATION_COST, years);
        group->AnnualCost = figures.AnnualCost;
        group->AnnualEnergy = figures.AnnualEnergy;
        group->ShareInUse = figures.ShareInUse;
    }
    for (TPump* pump : scenario.Pumps()) {
        const PumpingFigures figures =
            pumpingFigures(scenario, pump->DischargeResults, pump->EnergyResults, pump->CostResults,
                           pump->UNIT_PUMP_COST, pump->ACTIVATION_COST, years);
        pump->AnnualCost = figures.AnnualCost;
        pump->AnnualEnergy = figures.AnnualEnergy;
        pump->ShareInUse = figures.ShareInUse;
    }
    if (!aborted)
        for (TTurbine* turbine : scenario.Turbines())
            turbineStatistics(*turbine, scenario.FirmEnergyReliability, years);
    for (TNode* node : scenario.Nodes())
        node->AnnualWithdrawal =
            (sum(node->SupplyDeliveryResults) + sum(node->IrrigationDeliveryResults)) / years;
    systemTotals(scenario, years);
}

} // namespace model
