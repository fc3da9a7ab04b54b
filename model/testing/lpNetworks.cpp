#include "model/testing/lpNetworks.h"

#include "model/lp/lindralDriver.h"
#include "model/lp/lpCosts.h"
#include "model/lp/lpMatrix.h"
#include "model/lp/lpSolveDriver.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace model_testing {

using namespace model;

TRiverNode* NetworkBuilder::riverNode(double inflow) {
    auto* node = new TRiverNode(s_);
    node->ExternalInflow = inflow;
    return node;
}

TJunction* NetworkBuilder::junction(double inflow) {
    auto* node = new TJunction(s_);
    node->ExternalInflow = inflow;
    return node;
}

TWaterTreatmentPlant* NetworkBuilder::treatmentPlant(double inflow) {
    auto* node = new TWaterTreatmentPlant(s_);
    node->ExternalInflow = inflow;
    return node;
}

TReservoir* NetworkBuilder::reservoir(double deadVolume, double capacity, double availableWater) {
    auto* reservoir = new TReservoir(s_);
    reservoir->reservoir_hsvb = {
        {100, 110, 120}, {1, 2, 3}, {deadVolume, (deadVolume + capacity) / 2, capacity}};
    // Levels beyond the curve give its end volumes exactly.
    reservoir->SetMIN_LEVEL(90);
    reservoir->SetMAX_LEVEL(130);
    reservoir->AvailableWater = availableWater;
    return reservoir;
}

TRiver* NetworkBuilder::river(TNode* up, TNode* down, double leakage) {
    auto* river = new TRiver(s_);
    river->NODE_UP = up;
    river->NODE_DOWN = down;
    river->LeakageCoefficient = leakage;
    return river;
}

TAqueduct* NetworkBuilder::aqueduct(TNode* up, TNode* down, double capacity, double leakage) {
    auto* aqueduct = new TAqueduct(s_);
    aqueduct->NODE_UP = up;
    aqueduct->NODE_DOWN = down;
    aqueduct->StepCapacity = capacity;
    if (leakage > 0)
        aqueduct->leakage_conduit = {{0, leakage}};
    aqueduct->StepLeakage.assign(static_cast<std::size_t>(s_.NrSteps()), leakage);
    return aqueduct;
}

TPump* NetworkBuilder::pump(TNode* up, TNode* down, double capacity) {
    auto* pump = new TPump(s_);
    pump->NODE_UP = up;
    pump->NODE_DOWN = down;
    pump->StepCapacity = capacity;
    return pump;
}

TTurbine* NetworkBuilder::turbine(TNode* up, TNode* down, double capacity) {
    auto* turbine = new TTurbine(s_);
    turbine->NODE_UP = up;
    turbine->NODE_DOWN = down;
    turbine->StepCapacity = capacity;
    return turbine;
}

TBoreholeGroup* NetworkBuilder::boreholeGroup(TNode* node, double capacity, double specificEnergy) {
    auto* group = new TBoreholeGroup(s_);
    group->NODE = node;
    group->PUMP_CAPACITY = capacity;
    group->SPEC_ENERGY = specificEnergy;
    return group;
}

TTarget* NetworkBuilder::target(TTargetCategory category, TGentity* ref, double stepValue, int priority) {
    auto* target = new TTarget(s_);
    target->CATEGORY = category;
    target->REF = ref;
    target->PRIORITY = priority;
    target->StepValues.assign(static_cast<std::size_t>(s_.NrSteps()), stepValue);
    return target;
}

LpTest::LpTest() {
    scenario->SetCurrentYear(1);
    scenario->SetCurrentStep(3);
}

void LpTest::build(Solver solver) {
    solver_ = solver;
    BuildLpStructure(*scenario, lp);
    if (solver == Solver::LpSolve)
        driver = std::make_unique<TNetworkSimulationLpSolverLpSolve>(*scenario, lp);
    else
        driver = std::make_unique<TNetworkSimulationLpSolverBellwyn>(*scenario, lp, *arrays);
    driver->Initialize();
}

void LpTest::solveStep(double availableStorageParametric) {
    BuildObjectiveCosts(*scenario, lp, availableStorageParametric);
    BuildLeakageRows(*scenario, lp);
    BuildReturnFlowRows(*scenario, lp);
    driver->Prepare();
    driver->Solve();
    driver->Update();
}

std::span<const double> LpTest::values() const {
    if (solver_ == Solver::LpSolve)
        return static_cast<const TNetworkSimulationLpSolverLpSolve&>(*driver).ColumnValues();
    return std::span<const double>(arrays->LpSolution).first(static_cast<std::size_t>(lp.ColumnCount()));
}

double LpTest::objective() const {
    double sum = 0;
    const auto x = values();
    for (std::size_t j = 0; j < x.size(); ++j)
        sum += lp.LpCosts[j] * x[j];
    return sum;
}

namespace {

class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(engine_()) / 4294967296.0;
    }
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <typename T> T* any(const std::vector<T*>& items) {
        return items.empty() ? nullptr
                             : items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }
    // Two different items; null when there are fewer than two.
    template <typename T> std::pair<T*, T*> two(const std::vector<T*>& items) {
        if (items.size() < 2)
            return {nullptr, nullptr};
        T* a = any(items);
        T* b = any(items);
        while (b == a)
            b = any(items);
        return {a, b};
    }

private:
    std::mt19937 engine_;
};

} // namespace

void GenerateNetwork(TNetScenario& scenario, unsigned seed) {
    Dice dice(seed);
    NetworkBuilder net(scenario);
    std::vector<TNode*> nodes;
    std::vector<TNode*> riverEnds; // river nodes and reservoirs
    std::vector<TNode*> riverNodes;
    std::vector<TReservoir*> reservoirs;
    const int nodeCount = 3 + dice.below(7);
    for (int k = 0; k < nodeCount; ++k) {
        const int kind = k < 2 ? 0 : dice.below(4);
        TNode* node = nullptr;
        if (kind == 0) {
            node = net.riverNode(dice.chance(0.6) ? dice.uniform(0, 10) : 0);
            riverNodes.push_back(node);
            riverEnds.push_back(node);
        } else if (kind == 1) {
            node = net.junction(dice.chance(0.3) ? dice.uniform(0, 5) : 0);
        } else if (kind == 2) {
            node = net.treatmentPlant(dice.chance(0.3) ? dice.uniform(0, 5) : 0);
        } else {
            const double dead = dice.uniform(0, 20);
            auto* reservoir = net.reservoir(dead, dead + dice.uniform(10, 100), dice.uniform(0, 150));
            reservoir->OPER_RULE_TYPE = dice.chance(0.7) ? kParametricRule : kTargetVolumeRule;
            reservoir->RuleTarget = dice.uniform(0, reservoir->Capacity());
            reservoir->SPILL_NODE = dice.chance(0.6) ? dice.any(riverNodes) : nullptr;
            reservoirs.push_back(reservoir);
            riverEnds.push_back(reservoir);
            node = reservoir;
        }
        node->ALLOW_DOWNSTREAM_FLOW = dice.chance(0.9);
        nodes.push_back(node);
    }

    std::vector<TConduit*> flowConduits; // rivers and aqueducts
    std::vector<TAqueductStructure*> structures;
    for (int k = 1 + dice.below(5); k > 0; --k) {
        const auto [up, down] = dice.two(riverEnds);
        flowConduits.push_back(net.river(up, down, dice.chance(0.5) ? dice.uniform(0.05, 0.4) : 0));
    }
    for (int k = dice.below(4); k > 0; --k) {
        const auto [up, down] = dice.two(nodes);
        auto* aqueduct =
            net.aqueduct(up, down, dice.uniform(1, 40), dice.chance(0.5) ? dice.uniform(0.02, 0.3) : 0);
        flowConduits.push_back(aqueduct);
        structures.push_back(aqueduct);
    }
    std::vector<TTurbine*> turbines;
    for (int k = dice.below(3); k > 0; --k) {
        const auto [up, down] = dice.two(nodes);
        auto* pump = net.pump(up, down, dice.uniform(1, 30));
        pump->Head = dice.uniform(0, 50);
        pump->StepEnergyCoefficient = dice.uniform(0, 1);
        structures.push_back(pump);
    }
    for (int k = dice.below(3); k > 0; --k) {
        const auto [up, down] = dice.two(nodes);
        auto* turbine = net.turbine(up, down, dice.uniform(1, 30));
        turbine->Head = dice.uniform(0, 50);
        turbine->StepEnergyCoefficient = dice.uniform(0, 1);
        turbine->SECOND_PROFIT = dice.uniform(0, 0.1);
        turbines.push_back(turbine);
        structures.push_back(turbine);
    }
    if (const auto [a, b] = dice.two(structures); a && dice.chance(0.7))
        a->SetPairedStructure(b);

    for (int k = dice.below(4); k > 0; --k) {
        auto* group = net.boreholeGroup(dice.any(nodes), dice.uniform(0, 5), dice.uniform(0, 1));
        group->THRESHOLD_LO = dice.uniform(0, 0.5);
        group->THRESHOLD_UP = dice.uniform(0.5, 1);
    }

    for (int k = dice.below(10); k > 0; --k) {
        const auto category = static_cast<TTargetCategory>(1 + dice.below(9));
        const double value = dice.uniform(0, 20);
        const int priority = dice.chance(0.1) ? 9 : 1 + dice.below(8);
        TGentity* ref = nullptr;
        switch (category) {
        case TTargetCategory::Irrigation:
        case TTargetCategory::WaterSupply:
            ref = dice.any(nodes);
            break;
        case TTargetCategory::MinFlow:
        case TTargetCategory::MaxFlow:
        case TTargetCategory::ConstFlow:
            ref = dice.any(flowConduits);
            break;
        case TTargetCategory::MinVolume:
        case TTargetCategory::MaxVolume:
        case TTargetCategory::NoSpill:
            ref = dice.any(reservoirs);
            break;
        case TTargetCategory::PowerGeneration:
            ref = dice.any(turbines);
            break;
        }
        if (!ref)
            continue;
        auto* target = net.target(category, ref, value, priority);
        if (dice.chance(0.4)) {
            target->RETURN_NODE = dice.any(nodes);
            while (target->RETURN_NODE == ref)
                target->RETURN_NODE = dice.any(nodes);
            target->RETURN_RATIO = dice.uniform(0, 0.6);
        }
        // The bounds the step preparation derives from the step values.
        if (auto* conduit = dynamic_cast<TConduit*>(ref)) {
            if (category == TTargetCategory::MinFlow || category == TTargetCategory::ConstFlow)
                conduit->FlowLowerBound = value;
            if (category == TTargetCategory::MaxFlow)
                conduit->FlowUpperBound = value;
            if (category == TTargetCategory::ConstFlow)
                conduit->FlowUpperBound = value + 1e-6;
        } else if (auto* reservoir = dynamic_cast<TReservoir*>(ref)) {
            if (category == TTargetCategory::MinVolume)
                reservoir->MinVolumeBound =
                    std::min(reservoir->Capacity(), std::max(reservoir->DeadVolume(), value));
            if (category == TTargetCategory::MaxVolume)
                reservoir->MaxVolumeBound =
                    std::max(reservoir->DeadVolume(), std::min(reservoir->Capacity(), value));
        } else if (auto* turbine = dynamic_cast<TTurbine*>(ref)) {
            turbine->RequiredRelease = dice.uniform(0, 40);
        }
    }
}

} // namespace model_testing
