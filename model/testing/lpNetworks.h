#pragma once

#include "model/lp/lpLayout.h"
#include "model/lp/lpWorkingArrays.h"
#include "model/lp/solverDriver.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/testing/modelFixture.h"

#include <memory>
#include <span>

namespace model_testing {

// The month factor of March, the step the fixtures solve.
inline constexpr double kMarch = 2.6784;

// Builds networks in code and sets the current-step fields that the step preparation would compute.
class NetworkBuilder {
public:
    explicit NetworkBuilder(model::TNetScenario& scenario) : s_(scenario) {}

    model::TRiverNode* riverNode(double inflow = 0);
    model::TJunction* junction(double inflow = 0);
    model::TWaterTreatmentPlant* treatmentPlant(double inflow = 0);
    // A parametric reservoir whose curve gives exactly these dead volume and capacity (hm3).
    model::TReservoir* reservoir(double deadVolume, double capacity, double availableWater);
    model::TRiver* river(model::TNode* up, model::TNode* down, double leakage = 0);
    // Capacity in m3/s; the leakage coefficient holds for every step of the period.
    model::TAqueduct* aqueduct(model::TNode* up, model::TNode* down, double capacity, double leakage = 0);
    model::TPump* pump(model::TNode* up, model::TNode* down, double capacity);
    model::TTurbine* turbine(model::TNode* up, model::TNode* down, double capacity);
    model::TBoreholeGroup* boreholeGroup(model::TNode* node, double capacity, double specificEnergy = 0);
    // The step value holds for every step of the period (hm3 for consumption targets).
    model::TTarget* target(model::TTargetCategory category, model::TGentity* ref, double stepValue,
                           int priority);

private:
    model::TNetScenario& s_;
};

enum class Solver { LpSolve, Lindral };

// A scenario at step 3 (March) of its first year, its layout and either driver.
class LpTest : public ScenarioTest {
protected:
    LpTest();

    // The layout of the network as it stands, and the chosen driver initialised for it.
    void build(Solver solver);
    // Costs, leakage and return-flow rows, then the driver's Prepare, Solve and Update.
    void solveStep(double availableStorageParametric = 0);
    // The column values of the last solve and their objective.
    std::span<const double> values() const;
    double objective() const;

    NetworkBuilder net{*scenario};
    model::TLpFormulation lp;
    std::unique_ptr<model::TLpWorkingArrays> arrays = std::make_unique<model::TLpWorkingArrays>();
    std::unique_ptr<model::TNetworkSimulationLpSolver> driver;
    Solver solver_ = Solver::LpSolve;
};

// A random network whose rivers only touch river nodes and reservoirs and whose spill nodes are river
// nodes, with random inflows, capacities and step values; the same seed gives the same network.
void GenerateNetwork(model::TNetScenario& scenario, unsigned seed);

} // namespace model_testing
