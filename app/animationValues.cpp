#include "app/animationValues.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/mvTSeries.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/stepCalendar.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"

#include <algorithm>
#include <cstddef>

namespace app {

namespace {

double stored(const std::vector<double>& results, std::int32_t step) {
    const auto index = static_cast<std::size_t>(step - 1);
    return index < results.size() ? results[index] : 0.0;
}

// The target marks of a component whose targets are summed again below.
void clearTargetMarks(model::TNetGentity& component, double missingVolume = 0) {
    if (!component.HasTarget)
        return;
    component.Failed = false;
    component.TargetValue = 0;
    component.MissingVolume = missingVolume;
}

double liveDeficit(const model::TNode& node) {
    return (node.IrrigationDemand - node.IrrigationDelivery) + (node.SupplyDemand - node.SupplyDelivery);
}

bool isConsumption(const model::TTarget& target) {
    return target.CATEGORY == model::TTargetCategory::Irrigation ||
           target.CATEGORY == model::TTargetCategory::WaterSupply;
}

void fillReservoir(model::TReservoir& reservoir, std::int32_t step, std::int32_t m, bool live) {
    clearTargetMarks(reservoir, live ? liveDeficit(reservoir) : 0);
    if (live) {
        reservoir.AnimRuleTargetStorage = reservoir.RuleTarget;
        reservoir.AnimStorage = reservoir.Storage;
        reservoir.AnimMinTargetStorage = reservoir.MinVolumeBound;
        reservoir.AnimMaxTargetStorage = reservoir.MaxVolumeBound;
        return;
    }
    reservoir.AnimRuleTargetStorage = 0;
    reservoir.AnimStorage = stored(reservoir.StorageResults, step);
    double bound = 0;
    reservoir.AnimMinTargetStorage = reservoir.GetMinVolumeTarget(m - 1, bound) ? bound : 0;
    reservoir.AnimMaxTargetStorage = reservoir.GetMaxVolumeTarget(m - 1, bound) ? bound : 1e10;
}

double inflowValue(const model::TMorvaneScenario& scenario, const model::TInflow& inflow, std::int32_t k,
                   std::int32_t m, bool live) {
    const model::TMvTSeries* series = inflow.TS();
    if (!series)
        return 0;
    const std::int32_t section = live ? scenario.CurrentHydroScenario() : k;
    const std::int32_t within = live ? scenario.PeriodStep() : m;
    const std::int64_t record = series->SimOffset + within - 1;
    if (section < 1 || section > series->SectionCount() || record < 0 ||
        record >= series->Sections(section).Count())
        return 0;
    return series->Sections(section).Items(static_cast<int>(record)).AsFloat();
}

} // namespace

double DischargeUnitFactor(const model::TMorvaneScenario& scenario, std::int32_t step, std::uint8_t unit) {
    switch (unit) {
    case 0:
        return 1.0;
    case 1:
        return 8.64;
    default:
        return model::MonthFactor(model::StepMonth(scenario, step));
    }
}

void ResetDisplayFields(model::TMorvaneScenario& scenario) {
    for (model::TReservoir* reservoir : scenario.Reservoirs())
        reservoir->AnimDeadStorage = reservoir->DeadVolume();
    // Every component's marks start clear, so a target deleted since the last drawing leaves none.
    const auto clear = [](model::TNetGentity& component) {
        component.HasTarget = false;
        component.Failed = false;
        component.TargetValue = 0;
        component.MissingVolume = 0;
    };
    const auto clearNode = [&clear](model::TNode& node) {
        clear(node);
        node.ConsumptionFlag = false;
    };
    for (model::TReservoir* reservoir : scenario.Reservoirs())
        clearNode(*reservoir);
    for (model::TJunction* junction : scenario.Junctions())
        clearNode(*junction);
    for (model::TWaterTreatmentPlant* plant : scenario.WaterTreatmentPlants())
        clearNode(*plant);
    for (model::TRiverNode* node : scenario.RiverNodes())
        clearNode(*node);
    for (model::TBoreholeGroup* group : scenario.BoreholeGroups())
        clear(*group);
    for (model::TInflow* inflow : scenario.Inflows())
        clear(*inflow);
    for (model::TAqueductStructure* structure : scenario.AqueductStructures())
        clear(*structure);
    for (model::TRiver* river : scenario.Rivers())
        clear(*river);
    for (model::TTarget* target : scenario.Targets()) {
        auto* component = dynamic_cast<model::TNetGentity*>(target->REF);
        if (!component)
            continue;
        component->HasTarget = true;
        if (auto* node = dynamic_cast<model::TNode*>(component); node && isConsumption(*target))
            node->ConsumptionFlag = true;
    }
}

void FillDisplayFields(model::TMorvaneScenario& scenario, std::int32_t step, bool live, std::uint8_t unit) {
    const std::int32_t perScenario = std::max(1, scenario.NrSteps());
    const std::int32_t k = (step - 1) / perScenario + 1;
    const std::int32_t m = (step - 1) % perScenario + 1;
    const double d = DischargeUnitFactor(scenario, step, unit);

    for (model::TReservoir* reservoir : scenario.Reservoirs())
        fillReservoir(*reservoir, step, m, live);
    for (model::TJunction* junction : scenario.Junctions())
        clearTargetMarks(*junction, live ? liveDeficit(*junction) : 0);
    for (model::TRiverNode* node : scenario.RiverNodes())
        clearTargetMarks(*node, live ? liveDeficit(*node) : 0);
    // The targets below add to every node's aggregate, so a plant's must start from zero each step too.
    for (model::TWaterTreatmentPlant* plant : scenario.WaterTreatmentPlants())
        clearTargetMarks(*plant);
    for (model::TBoreholeGroup* group : scenario.BoreholeGroups()) {
        group->AnimPumpCapacity = d * group->PUMP_CAPACITY;
        group->AnimDischarge =
            d * (live ? group->PumpedDischarge : stored(group->PumpedDischargeResults, step));
    }
    for (model::TInflow* inflow : scenario.Inflows())
        inflow->AnimDischarge = d * inflowValue(scenario, *inflow, k, m, live);
    for (model::TAqueductStructure* structure : scenario.AqueductStructures()) {
        clearTargetMarks(*structure);
        structure->AnimDischarge =
            d * (live ? structure->Discharge : stored(structure->DischargeResults, step));
        auto* aqueduct = dynamic_cast<model::TAqueduct*>(structure);
        structure->AnimLeakage =
            aqueduct ? d * (live ? aqueduct->Leakage : stored(aqueduct->LeakageResults, step)) : 0;
        structure->AnimCapacity =
            d * (live ? structure->StepCapacity : stored(structure->StepCapacityResults, step));
    }
    for (model::TRiver* river : scenario.Rivers()) {
        clearTargetMarks(*river);
        river->AnimDischarge = d * (live ? river->Discharge : stored(river->DischargeResults, step));
        river->AnimInfiltration = d * (live ? river->LeakageLoss : stored(river->LeakageLossResults, step));
    }
    for (model::TTarget* target : scenario.Targets()) {
        auto* component = dynamic_cast<model::TNetGentity*>(target->REF);
        if (!component)
            continue;
        if (dynamic_cast<model::TNode*>(component) && isConsumption(*target)) {
            const auto index = static_cast<std::size_t>(m - 1);
            if (index < target->StepValues.size())
                component->TargetValue += target->StepValues[index];
        }
        const auto index = static_cast<std::size_t>(step - 1);
        const bool failed =
            live ? target->FailedStep
                 : index < target->FailedStepResults.size() && target->FailedStepResults[index];
        component->Failed = component->Failed || failed;
    }
}

} // namespace app
