#include "model/run/runResults.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/runScenario.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace model {

namespace {

void zeros(std::size_t count, std::initializer_list<std::vector<double>*> arrays) {
    for (std::vector<double>* array : arrays)
        array->assign(count, 0.0);
}

void allocateTarget(TTarget& target, std::size_t steps, std::size_t years, std::size_t stepsPerYear) {
    target.FailedStepResults.assign(steps, false);
    target.StepFailures.assign(years, std::vector<std::int32_t>(stepsPerYear, 0));
    target.StepDeficits.assign(years, std::vector<double>(stepsPerYear, 0.0));
    target.YearFailures.assign(years, 0);
    target.YearDeficits.assign(years, 0.0);
    target.FailedStepCount = 0;
    target.FailedYearCount = 0;
    target.Statistics = {};
    target.RETURN_RATIO = std::max(target.RETURN_RATIO, 0.0);
}

} // namespace

void AllocateRunResults(TRunScenario& scenario) {
    const auto stepsPerYear = static_cast<std::size_t>(scenario.StepsPerYear());
    const auto n = static_cast<std::size_t>(scenario.NrScenarioYears()) * stepsPerYear;

    for (TNode* node : scenario.Nodes()) {
        zeros(n, {&node->ExternalInflowResults, &node->BoreholeInflowResults, &node->StructureInflowResults,
                  &node->StructureOutflowResults, &node->SupplyDeliveryResults,
                  &node->IrrigationDeliveryResults, &node->ReturnInflowResults});
        zeros(node->IsSinkNode() ? n : 0, {&node->DownstreamOutflowResults});
        node->AnnualWithdrawal = 0;
    }
    for (TRiverNode* node : scenario.RiverNodes())
        zeros(n, {&node->RiverInflowResults, &node->RiverOutflowResults});
    for (TReservoir* r : scenario.Reservoirs())
        zeros(n, {&r->RiverInflowResults, &r->RiverOutflowResults, &r->RunoffResults, &r->RainfallResults,
                  &r->EvaporationResults, &r->LeakageResults, &r->SpillResults, &r->ReleaseResults,
                  &r->StorageResults, &r->LevelResults});
    for (TBoreholeGroup* group : scenario.BoreholeGroups()) {
        zeros(n, {&group->PumpedDischargeResults, &group->EnergyResults, &group->CostResults});
        group->AnnualEnergy = 0;
        group->AnnualCost = 0;
        group->ShareInUse = 0;
    }
    for (TConduit* conduit : scenario.Conduits())
        zeros(n, {&conduit->DischargeResults});
    for (TRiver* river : scenario.Rivers())
        zeros(n, {&river->LeakageLossResults});
    for (TAqueductStructure* structure : scenario.AqueductStructures())
        zeros(n, {&structure->StepCapacityResults});
    for (TAqueduct* aqueduct : scenario.Aqueducts()) {
        zeros(n, {&aqueduct->LeakageResults});
        aqueduct->AnnualTransportationCost = 0;
    }
    for (TETrans* transformer : scenario.EnergyTransformers()) {
        zeros(n, {&transformer->StepEnergyCoefficientResults, &transformer->EnergyResults,
                  &transformer->CostResults});
        transformer->AnnualEnergy = 0;
    }
    for (TPump* pump : scenario.Pumps()) {
        pump->AnnualCost = 0;
        pump->ShareInUse = 0;
    }
    // The firm energy stays until the statistics compute it again.
    for (TTurbine* turbine : scenario.Turbines()) {
        turbine->FirmEnergyProfit = 0;
        turbine->SecondaryEnergyProfit = 0;
    }
    const auto years = static_cast<std::size_t>(scenario.NrYears());
    for (TTarget* target : scenario.Targets())
        allocateTarget(*target, n, years, stepsPerYear);

    scenario.TotalTransportationCost = 0;
    scenario.TotalPumpingCost = 0;
    scenario.TotalPowerGenerationBenefit = 0;
    scenario.TotalEnergyConsumption = 0;
    scenario.TotalFirmPowerGeneration = 0;
    scenario.TotalWaterLosses = 0;
}

} // namespace model
