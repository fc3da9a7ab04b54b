#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/simulation.h"
#include "model/testing/realisticNetwork.h"
#include "model/testing/simulationFixture.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace model;
using model_testing::SimulationTest;

// FNV-1a over the bits of every value, so that any change in any result shows.
class Fingerprint {
public:
    void add(std::uint64_t bits) {
        for (int k = 0; k < 8; ++k, bits >>= 8) {
            hash_ ^= bits & 0xff;
            hash_ *= 0x100000001b3;
        }
    }
    void add(const std::vector<double>& values) {
        add(values.size());
        for (const double v : values)
            add(std::bit_cast<std::uint64_t>(v));
    }
    template <typename T> void add(const std::vector<std::vector<T>>& rows) {
        for (const auto& row : rows)
            for (const T v : row)
                add(std::bit_cast<std::uint64_t>(static_cast<double>(v)));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325;
};

std::uint64_t runResults(const TMorvaneScenario& scenario) {
    Fingerprint f;
    for (const TNode* node : scenario.Nodes())
        for (const auto* array :
             {&node->ExternalInflowResults, &node->BoreholeInflowResults, &node->StructureInflowResults,
              &node->StructureOutflowResults, &node->SupplyDeliveryResults, &node->IrrigationDeliveryResults,
              &node->ReturnInflowResults, &node->DownstreamOutflowResults})
            f.add(*array);
    for (const TRiverNode* node : scenario.RiverNodes()) {
        f.add(node->RiverInflowResults);
        f.add(node->RiverOutflowResults);
    }
    for (const TReservoir* r : scenario.Reservoirs())
        for (const auto* array : {&r->RiverInflowResults, &r->RiverOutflowResults, &r->RunoffResults,
                                  &r->RainfallResults, &r->EvaporationResults, &r->LeakageResults,
                                  &r->SpillResults, &r->ReleaseResults, &r->StorageResults, &r->LevelResults})
            f.add(*array);
    for (const TBoreholeGroup* group : scenario.BoreholeGroups())
        for (const auto* array : {&group->PumpedDischargeResults, &group->EnergyResults, &group->CostResults})
            f.add(*array);
    for (const TConduit* conduit : scenario.Conduits())
        f.add(conduit->DischargeResults);
    for (const TRiver* river : scenario.Rivers())
        f.add(river->LeakageLossResults);
    for (const TAqueductStructure* structure : scenario.AqueductStructures())
        f.add(structure->StepCapacityResults);
    for (const TAqueduct* aqueduct : scenario.Aqueducts())
        f.add(aqueduct->LeakageResults);
    for (const TETrans* transformer : scenario.EnergyTransformers())
        for (const auto* array : {&transformer->StepEnergyCoefficientResults, &transformer->EnergyResults,
                                  &transformer->CostResults})
            f.add(*array);
    for (const TTarget* target : scenario.Targets()) {
        for (const bool failed : target->FailedStepResults)
            f.add(failed);
        f.add(target->StepFailures);
        f.add(target->StepDeficits);
    }
    return f.value();
}

struct RecordedRun {
    bool solverLibrary;
    std::uint64_t fingerprint;
};

class RecordedRunTest : public SimulationTest, public ::testing::WithParamInterface<RecordedRun> {};

// Every result of every component of a whole simulation, bit for bit as recorded: a faster step must
// not change a single one. The network is the benchmark's (176 columns, 91 rows) over two hydrologic
// scenarios of two years. The solver library hands back every zero as +0; recorded so since. Recorded
// again since every reservoir with leakage rows draws its noise, those without leakage included: the
// two leaking reservoirs listed after reservoirs without leakage leak otherwise.
TEST_P(RecordedRunTest, GivesEveryResultBitForBitAsRecorded) {
    model_testing::RealisticNetworkSize size;
    size.HydroScenarios = 2;
    size.Years = 2;
    model_testing::BuildRealisticNetwork(*scenario, size, 1);
    scenario->UseSolverLibrary = GetParam().solverLibrary;
    ASSERT_TRUE((new TSimulation(*scenario))->Execute());
    EXPECT_EQ(runResults(*scenario), GetParam().fingerprint);
}

INSTANTIATE_TEST_SUITE_P(Solvers, RecordedRunTest,
                         ::testing::Values(RecordedRun{true, 0xea0459afe4c91cac},
                                           RecordedRun{false, 0x10291f686d492ebd}),
                         [](const auto& info) {
                             return std::string(info.param.solverLibrary ? "SolverLibrary" : "LpSolve");
                         });

} // namespace
