#pragma once

#include "model/network/conduits.h"
#include "model/network/modelTypes.h"

#include <cstdint>
#include <vector>

namespace model {

// One dated curve of a conduit: values by ascending head, in effect from its date on.
// The database stores the date as DATE_DC (capacity) or DATE_PSI (energy coefficient).
struct TDatedCurve {
    TDateTime Date = 0;
    std::vector<double> HEAD;
    std::vector<double> VAL;
};

// One dated leakage coefficient of an aqueduct.
struct TLeakageRecord {
    TDateTime DATE_LEAK = 0;
    double VAL = 0;
};

// A conduit with a discharge capacity that depends on the date and the head.
class TReservoir;

class TAqueductStructure : public TConduit {
public:
    explicit TAqueductStructure(TNetScenario& scenario);
    // Dissolves its pair first.
    ~TAqueductStructure() override;

    double DECREASE_COEFF = 0; // capacity reduction, fraction 0..1
    double ACTIVATION_COST = 0;
    std::vector<TDatedCurve> discharge_capacity; // rows in ascending date order

    // The structure that forms a pair with this one (REVERSE_AQ); the pair is always mutual.
    TAqueductStructure* PairedStructure() const { return pairedStructure_; }
    // Breaks the earlier pairs of both, then pairs the two; null only dissolves this one's pair.
    void SetPairedStructure(TAqueductStructure* structure);

    // The capacity curve in effect at the 1-based period step n, at head h; 0 for an empty table.
    double DischargeCapacity(int step, double head) const;

    bool Validate(TMessageDialog& messages) override;

    // Before each step: the head between the two ends, then the capacity at the scenario's period step
    // (1e10 when the scenario does not limit structures to their actual capacity). A run passes the
    // reservoirs at the ends (null at another node), which it looks up once.
    void UpdateHead();
    void UpdateHead(const TReservoir* upstream, const TReservoir* downstream);
    void UpdateCapacity();

    double Head = 0;
    double StepCapacity = 0;
    std::vector<double> StepCapacityResults; // per step of the last run, at RunStep - 1

    // Display fields of the animation.
    double AnimLeakage = 0;
    double AnimCapacity = 0;

    static const TPropertyTable<TAqueductStructure>& Properties();

protected:
    // The curve value of the row of `table` in effect at the period step; 0 for an empty table.
    double DatedCurveValue(const std::vector<TDatedCurve>& table, int step, double head) const;

private:
    TAqueductStructure* pairedStructure_ = nullptr;
};

class TAqueduct : public TAqueductStructure {
public:
    explicit TAqueduct(TNetScenario& scenario);
    ~TAqueduct() override;

    double UNIT_WATER_COST = 0;
    std::vector<TLeakageRecord> leakage_conduit; // in ascending date order

    // More than one row, or one row with a coefficient above 1e-7.
    bool hasLeakage() const;

    bool Validate(TMessageDialog& messages) override;

    // Once per run: one coefficient per step of the period, each the latest row dated on or before
    // the step (0 before the first row).
    void ExpandLeakageTable();
    std::vector<double> StepLeakage;

    double Leakage = 0; // m3/s lost on the way in the current step
    std::vector<double> LeakageResults;
    double AnnualTransportationCost = 0;

    static const TPropertyTable<TAqueduct>& Properties();
};

// A conduit that transforms energy: pumps and turbines.
class TETrans : public TAqueductStructure {
public:
    explicit TETrans(TNetScenario& scenario);
    ~TETrans() override;

    std::vector<TDatedCurve> psi_curve; // energy coefficients, rows in ascending date order

    double EnergyCoefficient(int step, double head) const;

    bool Validate(TMessageDialog& messages) override;
    // The coefficient at the scenario's period step and the Head of the same step.
    void UpdateEnergyCoefficient();

    double StepEnergyCoefficient = 0;
    double Energy = 0; // kWh of the current step

    // Results of the last run, per step at RunStep - 1; only a pump's costs are filled.
    std::vector<double> StepEnergyCoefficientResults;
    std::vector<double> EnergyResults;
    std::vector<double> CostResults;
    double AnnualEnergy = 0;

    static const TPropertyTable<TETrans>& Properties();
};

class TPump : public TETrans {
public:
    explicit TPump(TNetScenario& scenario);
    ~TPump() override;

    bool BOOSTER = false;
    double UNIT_PUMP_COST = 0;

    bool Validate(TMessageDialog& messages) override;

    double AnnualCost = 0;
    double ShareInUse = 0; // of the steps of the last run

    static const TPropertyTable<TPump>& Properties();
};

class TTurbine : public TETrans {
public:
    explicit TTurbine(TNetScenario& scenario);
    ~TTurbine() override;

    double INST_CAPACITY = 0;
    std::int32_t UNITS = 0; // missing: kMissingInteger
    double FIRM_PROFIT = 0;
    double SECOND_PROFIT = 0;
    double PARAM_E = 0;

    bool Validate(TMessageDialog& messages) override;

    double RequiredRelease = 0; // hm3 a power-generation target needs released in the current step

    // Statistics of the last run. The firm energy is the energy the scenario's FirmEnergyReliability
    // share of the steps reaches.
    double FirmEnergy = 0;
    double FirmEnergyProfit = 0;      // per year
    double SecondaryEnergyProfit = 0; // per year

    static const TPropertyTable<TTurbine>& Properties();
};

} // namespace model
