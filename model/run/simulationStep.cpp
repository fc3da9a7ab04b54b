#include "model/run/simulationStep.h"

#include "model/lp/lpCosts.h"
#include "model/lp/lpMatrix.h"
#include "model/lp/lpStepBounds.h"
#include "model/lp/solverDriver.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/modelUtils.h"
#include "model/network/mvTSeries.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/stepCalendar.h"
#include "model/network/target.h"
#include "model/rules/simRules.h"
#include "model/run/runScenario.h"
#include "platform/exception.h"
#include "tslib/errors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace model {

namespace {

using C = TTargetCategory;

constexpr double kUnlimitedFlow = 1e10;
constexpr double kUnlimitedVolume = 1e10;
// A deficit up to this size is rounding, not a failure.
constexpr double kFailureTolerance = 1e-6;
// The month factor of an average month, for last step's pumping.
constexpr double kAverageMonthFactor = 2.63;
// The energy of the step in kWh against a power target in GWh.
constexpr double kGWhPerKWh = 1e-6;

template <typename T> std::size_t checkedIndex(const std::vector<T>& values, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        throw platform::ERangeError();
    return static_cast<std::size_t>(index);
}

template <typename T> T& entry(std::vector<T>& values, std::int64_t index) {
    return values[checkedIndex(values, index)];
}

template <typename T> const T& entry(const std::vector<T>& values, std::int64_t index) {
    return values[checkedIndex(values, index)];
}

// 0-based indices of the current step: within the period, and over the whole run.
std::int64_t periodIndex(const TNetScenario& scenario) {
    return scenario.PeriodStep() - 1;
}

std::int64_t runIndex(const TNetScenario& scenario) {
    return scenario.RunStep() - 1;
}

// The series value of the step: the hydrologic scenario's section, counted from the simulation start.
double seriesValue(const TMvTSeries& series, const TNetScenario& scenario) {
    const std::int64_t record = series.SimOffset + periodIndex(scenario);
    if (record < 0 || record > INT32_MAX)
        throw platform::ERangeError();
    return series.Sections(scenario.CurrentHydroScenario()).Items(static_cast<int>(record)).AsFloat();
}

// The links of the run, which must be those of the scenario as it stands.
const TStepLinks& linksOf(const TRunScenario& scenario) {
    const TStepLinks& links = scenario.StepLinks;
    tslib::Assert(links.Targets.size() == static_cast<std::size_t>(scenario.Targets().Count()) &&
                  links.Rivers.size() == static_cast<std::size_t>(scenario.Rivers().Count()) &&
                  links.Structures.size() == static_cast<std::size_t>(scenario.AqueductStructures().Count()));
    return links;
}

void resetStepFields(TRunScenario& scenario) {
    for (TNode* node : scenario.Nodes()) {
        node->ExternalInflow = 0;
        node->BoreholeInflow = 0;
        node->StructureInflow = 0;
        node->StructureOutflow = 0;
        node->SupplyDelivery = 0;
        node->IrrigationDelivery = 0;
        node->ReturnInflow = 0;
        node->SupplyDemand = 0;
        node->IrrigationDemand = 0;
        node->DownstreamOutflow = 0;
    }
    for (TRiverNode* node : scenario.RiverNodes()) {
        node->RiverInflow = 0;
        node->RiverOutflow = 0;
    }
    for (TBoreholeGroup* group : scenario.BoreholeGroups())
        group->PumpedDischarge = 0;
    for (TConduit* conduit : scenario.Conduits()) {
        conduit->Discharge = 0;
        conduit->FlowLowerBound = 0;
        conduit->FlowUpperBound = kUnlimitedFlow;
    }
    for (TRiver* river : scenario.Rivers())
        river->LeakageLoss = 0;
    for (TAqueduct* aqueduct : scenario.Aqueducts())
        aqueduct->Leakage = 0;
    for (TETrans* transformer : scenario.EnergyTransformers())
        transformer->Energy = 0;
}

void addInflows(TRunScenario& scenario) {
    for (const TInflow* inflow : scenario.Inflows())
        if (inflow->hasTS() && inflow->NODE)
            inflow->NODE->ExternalInflow += seriesValue(*inflow->TS(), scenario);
}

// The leakage polynomial at the start level with the step's noise, no more than the water present.
double reservoirLeakage(const TReservoir& reservoir, const TNetScenario& scenario, double water) {
    const std::int64_t steps = scenario.StepsPerYear();
    const std::int64_t step = scenario.CurrentStep();
    const std::int64_t noiseYear = (scenario.CurrentYear() - 1) % scenario.NoiseYears();
    const std::int64_t noiseIndex =
        (scenario.CurrentHydroScenario() - 1) * std::int64_t{scenario.NoiseYears()} * steps +
        noiseYear * steps + step - 1;
    const TLeakageRow& row = entry(reservoir.reservoir_leakage, step - 1);
    const double level = reservoir.StartLevel;
    const double polynomial = row.a * level * level * level + row.b * level * level + row.c * level + row.d;
    return std::min(std::max(polynomial + entry(reservoir.LeakageNoise, noiseIndex), 0.0), water);
}

void computeReservoirInputs(TRunScenario& scenario) {
    const double f = MonthFactor(StepMonth(scenario, scenario.PeriodStep()));
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        TReservoir& r = *reservoir;
        r.StartStorage = r.Storage;
        r.StartSurface = r.Surface;
        r.StartLevel = r.Level;
        r.RiverInflow = 0;
        r.RiverOutflow = 0;
        r.Spill = 0;
        r.Release = 0;
        r.MinVolumeBound = 0;
        r.MaxVolumeBound = kUnlimitedVolume;
        // km2 x mm x 0.001 = hm3
        r.Runoff = r.runoff() ? std::max(0.0, r.SUBCAREA - r.StartSurface) *
                                    seriesValue(*r.runoff(), scenario) * 0.001
                              : 0;
        r.Rainfall = r.rain() ? seriesValue(*r.rain(), scenario) * r.StartSurface * 0.001 : 0;
        r.Evaporation =
            r.evaporation() ? seriesValue(*r.evaporation(), scenario) * r.StartSurface * 0.001 : 0;
        const double netInflow = f * r.ExternalInflow + r.Runoff + r.Rainfall - r.Evaporation;
        r.Leakage = r.hasLeakage() ? reservoirLeakage(r, scenario, r.StartStorage + netInflow) : 0;
        r.AvailableWater = std::max(0.0, r.StartStorage + netInflow - r.Leakage);
        r.Storage = 0;
    }
}

void applyFlowTarget(const TStepLinks::TTargetLinks& links, double v, const TNetScenario& scenario) {
    TTarget& target = *links.Target;
    TConduit& conduit = *links.Conduit;
    TRiver* river = links.River;
    TAqueduct* aqueduct = links.Aqueduct;
    if (!river && !aqueduct)
        return;
    // Flow bounds are upstream values: the share delivered is 1 minus the leakage coefficient.
    const double delivered =
        1 - (river ? river->LeakageCoefficient : AqueductStepLeakage(*aqueduct, scenario.PeriodStep()));
    switch (target.CATEGORY) {
    case C::MinFlow:
        conduit.FlowLowerBound = river ? v / delivered : std::max(v / delivered, 0.0);
        target.TargetValue = conduit.FlowLowerBound;
        return;
    case C::MaxFlow:
        conduit.FlowUpperBound = river ? v / delivered : std::min(aqueduct->StepCapacity, v) / delivered;
        return;
    case C::ConstFlow:
        if (v < 0) {
            conduit.FlowLowerBound = 0;
            conduit.FlowUpperBound = river ? 1e20 : 1e10;
            target.TargetValue = 0;
            return;
        }
        conduit.FlowLowerBound = std::max(v / delivered, 0.0);
        conduit.FlowUpperBound = conduit.FlowLowerBound + 1e-6;
        target.TargetValue = conduit.FlowLowerBound;
        return;
    default:
        return;
    }
}

void applyTarget(const TStepLinks::TTargetLinks& links, const TNetScenario& scenario, double hours) {
    TTarget& target = *links.Target;
    target.TargetValue = 0;
    target.Supplied = 0;
    target.Deficit = 0;
    const double v = entry(target.StepValues, periodIndex(scenario));
    switch (target.CATEGORY) {
    case C::Irrigation:
    case C::WaterSupply:
        if (TNode* node = links.Node) {
            (target.CATEGORY == C::Irrigation ? node->IrrigationDemand : node->SupplyDemand) += v;
            target.TargetValue = v;
        }
        break;
    case C::MinFlow:
    case C::MaxFlow:
    case C::ConstFlow:
        if (links.Conduit)
            applyFlowTarget(links, v, scenario);
        break;
    case C::MinVolume:
        if (TReservoir* reservoir = links.Reservoir) {
            reservoir->MinVolumeBound = std::min(reservoir->Capacity(), std::max(reservoir->DeadVolume(), v));
            target.TargetValue = reservoir->MinVolumeBound;
        }
        break;
    case C::MaxVolume:
        if (TReservoir* reservoir = links.Reservoir)
            reservoir->MaxVolumeBound = std::max(reservoir->DeadVolume(), std::min(reservoir->Capacity(), v));
        break;
    case C::PowerGeneration:
        if (TTurbine* turbine = links.Turbine) {
            // MW x hours x 0.001 = GWh; the required release in hm3 gives that energy in kWh x 1e-6.
            target.TargetValue =
                turbine->PARAM_E > 0 ? 0.001 * turbine->PARAM_E * turbine->INST_CAPACITY * hours : v;
            turbine->RequiredRelease =
                turbine->Head > 0 ? 100 * target.TargetValue / turbine->StepEnergyCoefficient / turbine->Head
                                  : 0;
        }
        break;
    case C::NoSpill:
        break;
    }
    target.FailedStep = false;
}

void computeAvailableStorage(TRunScenario& scenario) {
    scenario.AvailableStorage = 0;
    scenario.AvailableStorageParametric = 0;
    for (const TReservoir* reservoir : scenario.Reservoirs()) {
        const double aboveDead = std::max(0.0, reservoir->AvailableWater - reservoir->DeadVolume());
        scenario.AvailableStorage += aboveDead;
        if (reservoir->OPER_RULE_TYPE == kParametricRule)
            scenario.AvailableStorageParametric += aboveDead;
    }
}

// The conduit's flow at its upstream end, where its flow bounds hold.
double upstreamFlow(const TStepLinks::TTargetLinks& links) {
    if (const TAqueduct* aqueduct = links.Aqueduct)
        return aqueduct->Discharge + aqueduct->Leakage;
    if (const TRiver* river = links.River)
        return river->Discharge + river->LeakageLoss;
    return links.Conduit->Discharge;
}

double targetDeficit(const TStepLinks::TTargetLinks& links) {
    const TTarget& target = *links.Target;
    switch (target.CATEGORY) {
    case C::Irrigation:
    case C::WaterSupply:
        return target.TargetValue - target.Supplied / (1 - target.RETURN_RATIO);
    case C::MinFlow:
    case C::MaxFlow:
    case C::ConstFlow: {
        const TConduit* conduit = links.Conduit;
        if (!conduit)
            return 0;
        const double flow = upstreamFlow(links);
        const double shortfall = std::max(0.0, conduit->FlowLowerBound - flow);
        const double excess = std::max(0.0, flow - conduit->FlowUpperBound);
        if (target.CATEGORY == C::MinFlow)
            return shortfall;
        if (target.CATEGORY == C::MaxFlow)
            return excess;
        return std::max(shortfall, excess);
    }
    case C::MinVolume:
    case C::MaxVolume:
    case C::NoSpill: {
        const TReservoir* reservoir = links.Reservoir;
        if (!reservoir)
            return 0;
        if (target.CATEGORY == C::MinVolume)
            return std::max(0.0, reservoir->MinVolumeBound - reservoir->Storage);
        if (target.CATEGORY == C::MaxVolume)
            return std::max(0.0, reservoir->Storage + reservoir->Spill - reservoir->MaxVolumeBound);
        return reservoir->Spill;
    }
    case C::PowerGeneration: {
        const TTurbine* turbine = links.Turbine;
        return turbine ? std::max(0.0, target.TargetValue - kGWhPerKWh * turbine->Energy) : 0;
    }
    }
    return 0;
}

} // namespace

void ComputeStepInputs(TRunScenario& scenario) {
    const TStepLinks& links = linksOf(scenario);
    for (const TStepLinks::TStructureLinks& structure : links.Structures)
        structure.Structure->UpdateHead(structure.UpstreamReservoir, structure.DownstreamReservoir);
    for (TAqueductStructure* structure : scenario.AqueductStructures())
        structure->UpdateCapacity();
    for (TETrans* transformer : scenario.EnergyTransformers())
        transformer->UpdateEnergyCoefficient();

    resetStepFields(scenario);
    addInflows(scenario);
    computeReservoirInputs(scenario);
    const double hours = 24.0 * MonthDays(StepMonth(scenario, scenario.CurrentStep()));
    for (const TStepLinks::TTargetLinks& target : links.Targets)
        applyTarget(target, scenario, hours);
    computeAvailableStorage(scenario);
}

double SystemDemand(const TRunScenario& scenario) {
    double demand = 0;
    for (const TTarget* target : scenario.Targets())
        if (target->CATEGORY == C::Irrigation || target->CATEGORY == C::WaterSupply)
            demand += entry(target->StepValues, periodIndex(scenario));
    // In the first year of a hydrologic scenario the previous step belongs to another one.
    if (scenario.RunStep() > 1 && scenario.CurrentYear() > 1)
        for (const TBoreholeGroup* group : scenario.BoreholeGroups())
            demand -= std::max(0.0, kAverageMonthFactor *
                                        entry(group->PumpedDischargeResults, runIndex(scenario) - 1));
    return demand;
}

void PrepareStep(TRunScenario& scenario, TNetworkSimulationLpSolver& driver) {
    ComputeStepInputs(scenario);
    const double demand = SystemDemand(scenario);
    const double systemStorage =
        std::min(std::max(0.0, scenario.AvailableStorage - demand), scenario.TotalCapacity()) +
        scenario.TotalDeadVolume();
    ComputeRuleTargets(scenario, systemStorage);
    BuildObjectiveCosts(scenario, scenario.LpFormulation, scenario.AvailableStorageParametric);
    BuildLeakageRows(scenario, scenario.LpFormulation);
    BuildReturnFlowRows(scenario, scenario.LpFormulation);
    driver.Prepare();
}

void StoreStepResults(TRunScenario& scenario) {
    const double seconds = StepMonthFactor(scenario) * 1e6;
    const std::int64_t r = runIndex(scenario);

    for (TBoreholeGroup* group : scenario.BoreholeGroups())
        group->Energy = group->PumpedDischarge * group->SPEC_ENERGY * seconds;
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        reservoir->Surface = reservoir->VolumeToSurface(reservoir->Storage);
        reservoir->Level = reservoir->VolumeToLevel(reservoir->Storage);
    }
    const TStepLinks& links = linksOf(scenario);
    for (const TStepLinks::TStructureLinks& link : links.Structures) {
        const TAqueductStructure* structure = link.Structure;
        if (structure->NODE_UP)
            structure->NODE_UP->StructureOutflow +=
                structure->Discharge + (link.Aqueduct ? link.Aqueduct->Leakage : 0);
        if (structure->NODE_DOWN)
            structure->NODE_DOWN->StructureInflow += structure->Discharge;
    }
    for (const TStepLinks::TRiverLinks& link : links.Rivers) {
        if (link.UpstreamOutflow)
            *link.UpstreamOutflow += link.River->Discharge + link.River->LeakageLoss;
        if (link.DownstreamInflow)
            *link.DownstreamInflow += link.River->Discharge;
    }
    for (TETrans* transformer : scenario.EnergyTransformers())
        transformer->Energy =
            transformer->Discharge * transformer->StepEnergyCoefficient * transformer->Head * seconds / 100;

    for (TNode* node : scenario.Nodes()) {
        entry(node->ExternalInflowResults, r) = node->ExternalInflow;
        entry(node->BoreholeInflowResults, r) = node->BoreholeInflow;
        entry(node->StructureInflowResults, r) = node->StructureInflow;
        entry(node->StructureOutflowResults, r) = node->StructureOutflow;
        entry(node->SupplyDeliveryResults, r) = node->SupplyDelivery;
        entry(node->IrrigationDeliveryResults, r) = node->IrrigationDelivery;
        entry(node->ReturnInflowResults, r) = node->ReturnInflow;
        if (!node->DownstreamOutflowResults.empty())
            entry(node->DownstreamOutflowResults, r) = node->DownstreamOutflow;
    }
    for (TRiverNode* node : scenario.RiverNodes()) {
        entry(node->RiverInflowResults, r) = node->RiverInflow;
        entry(node->RiverOutflowResults, r) = node->RiverOutflow;
    }
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        TReservoir& res = *reservoir;
        entry(res.RiverInflowResults, r) = res.RiverInflow;
        entry(res.RiverOutflowResults, r) = res.RiverOutflow;
        entry(res.RunoffResults, r) = res.Runoff;
        entry(res.RainfallResults, r) = res.Rainfall;
        entry(res.EvaporationResults, r) = res.Evaporation;
        entry(res.LeakageResults, r) = res.Leakage;
        entry(res.SpillResults, r) = res.Spill;
        entry(res.ReleaseResults, r) = res.Release;
        entry(res.StorageResults, r) = res.Storage;
        entry(res.LevelResults, r) = res.Level;
    }
    for (TBoreholeGroup* group : scenario.BoreholeGroups()) {
        entry(group->PumpedDischargeResults, r) = group->PumpedDischarge;
        entry(group->EnergyResults, r) = group->Energy;
    }
    for (TConduit* conduit : scenario.Conduits())
        entry(conduit->DischargeResults, r) = conduit->Discharge;
    for (TRiver* river : scenario.Rivers())
        entry(river->LeakageLossResults, r) = river->LeakageLoss;
    for (TAqueductStructure* structure : scenario.AqueductStructures())
        entry(structure->StepCapacityResults, r) = structure->StepCapacity;
    for (TAqueduct* aqueduct : scenario.Aqueducts())
        entry(aqueduct->LeakageResults, r) = aqueduct->Leakage;
    for (TETrans* transformer : scenario.EnergyTransformers()) {
        entry(transformer->StepEnergyCoefficientResults, r) = transformer->StepEnergyCoefficient;
        entry(transformer->EnergyResults, r) = transformer->Energy;
    }
}

void StoreTargetResults(TRunScenario& scenario) {
    const std::int64_t year = scenario.CurrentYear() - 1;
    const std::int64_t step = scenario.CurrentStep() - 1;
    const std::int64_t r = runIndex(scenario);
    for (const TStepLinks::TTargetLinks& links : linksOf(scenario).Targets) {
        TTarget& t = *links.Target;
        t.Deficit = targetDeficit(links);
        if (t.Deficit > kFailureTolerance) {
            t.FailedStep = true;
            t.FailedYear = true;
            ++t.FailedStepCount;
            ++entry(entry(t.StepFailures, year), step);
            t.AnnualFailedTargetValue += t.TargetValue;
            t.AnnualDeficit += t.Deficit;
            entry(entry(t.StepDeficits, year), step) += t.Deficit;
        }
        t.FailedStepResults[checkedIndex(t.FailedStepResults, r)] = t.FailedStep;
    }
}

void BeginYear(TRunScenario& scenario) {
    if (scenario.CurrentYear() == 1)
        for (TReservoir* reservoir : scenario.Reservoirs()) {
            reservoir->Storage = reservoir->InitVolume();
            reservoir->Surface = reservoir->VolumeToSurface(reservoir->Storage);
            reservoir->Level = reservoir->VolumeToLevel(reservoir->Storage);
        }
    for (TTarget* target : scenario.Targets()) {
        target->AnnualDeficit = 0;
        target->AnnualFailedTargetValue = 0;
        target->FailedYear = false;
    }
}

void EndYear(TRunScenario& scenario) {
    const std::int64_t year = scenario.CurrentYear() - 1;
    for (TTarget* target : scenario.Targets())
        if (target->FailedYear) {
            ++target->FailedYearCount;
            ++entry(target->YearFailures, year);
            entry(target->YearDeficits, year) += target->AnnualDeficit;
        }
}

} // namespace model
