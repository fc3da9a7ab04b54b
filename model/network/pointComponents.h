#pragma once

#include "model/network/gentity.h"
#include "model/network/modelTypes.h"

#include <string>
#include <vector>

namespace model {

class TNode;
class TMvTSeries;

// Water entering the network at a node from the inflow's series.
class TInflow : public TGPoint {
public:
    explicit TInflow(TNetScenario& scenario);
    // Frees its series.
    ~TInflow() override;

    TNode* NODE = nullptr;

    TMvTSeries* TS() const { return ts_; }
    // Makes the inflow the series' owner; the old series is not freed.
    void SetTS(TMvTSeries* series);
    bool hasTS() const { return ts_; }
    std::string NodeName() const;

    double AnimDischarge = 0; // display field of the animation

    static const TPropertyTable<TInflow>& Properties();

private:
    TMvTSeries* ts_ = nullptr;
};

// A group of boreholes pumping into a node.
class TBoreholeGroup : public TGPoint {
public:
    explicit TBoreholeGroup(TNetScenario& scenario);
    // Leaves the rules sets and frees the control variables that refer to it.
    ~TBoreholeGroup() override;

    double SPEC_ENERGY = kMissingValue;
    double THRESHOLD_LO = 0; // fraction 0..1
    double THRESHOLD_UP = 1; // fraction 0..1
    double PUMP_CAPACITY = kMissingValue;
    double ACTIVATION_COST = 0;
    double UNIT_PUMP_COST = 0;
    TNode* NODE = nullptr;

    std::string NodeName() const;

    bool Validate(TMessageDialog& messages) override;

    // Display fields of the animation.
    double AnimPumpCapacity = 0;
    double AnimDischarge = 0;

    double PumpedDischarge = 0; // m3/s in the current step
    double Energy = 0;          // kWh of the current step

    // Results of the last run: one entry per step of the run, at RunStep - 1.
    std::vector<double> PumpedDischargeResults;
    std::vector<double> EnergyResults;
    std::vector<double> CostResults;
    double AnnualEnergy = 0;
    double AnnualCost = 0;
    double ShareInUse = 0; // of the steps of the last run

    static const TPropertyTable<TBoreholeGroup>& Properties();
};

} // namespace model
