#include "model/network/aqueductStructures.h"

#include "model/network/interpolation.h"
#include "model/network/netScenario.h"
#include "model/network/reservoir.h"
#include "platform/exception.h"

#include <cmath>

namespace model {

namespace {

constexpr double kUnlimitedCapacity = 1e10;

// The row in effect at period step n: the last row dated on or before n months after the start.
std::size_t rowInEffect(const std::vector<TDatedCurve>& table, int step, TDateTime start) {
    if (step <= 0 || table.size() < 2)
        return 0;
    const TDateTime stepDate = tslib::IncMonth(start, step);
    for (std::size_t row = 1; row < table.size(); ++row)
        if (tslib::DateTimeDiffSeconds(table[row].Date, stepDate) > 0)
            return row - 1;
    return table.size() - 1;
}

double curveValue(const TDatedCurve& curve, double head) {
    const std::size_t count = curve.VAL.size();
    if (count == 0)
        return 0;
    if (count == 1)
        return curve.VAL[0];
    if (curve.HEAD.size() < count)
        throw platform::ERangeError();
    if (head > curve.HEAD[count - 1])
        return curve.VAL[count - 1];
    if (head < curve.HEAD[0])
        return curve.VAL[0];
    const bool logarithmic = curve.VAL[count - 1] > curve.VAL[0] && count >= 3;
    return Interpolate(head, curve.HEAD, curve.VAL, static_cast<int>(count), logarithmic, curve.HEAD[0],
                       curve.VAL[0]);
}

} // namespace

TAqueductStructure::TAqueductStructure(TNetScenario& scenario) : TConduit(scenario) {
    NameByPrefix("AS");
    scenario.AqueductStructures().Add(this);
}

TAqueductStructure::~TAqueductStructure() {
    SetPairedStructure(nullptr);
    Scenario().AqueductStructures().Remove(this);
}

void TAqueductStructure::SetPairedStructure(TAqueductStructure* structure) {
    if (pairedStructure_)
        pairedStructure_->pairedStructure_ = nullptr;
    pairedStructure_ = structure;
    if (!structure)
        return;
    if (structure->pairedStructure_)
        structure->pairedStructure_->pairedStructure_ = nullptr;
    structure->pairedStructure_ = this;
}

double TAqueductStructure::DatedCurveValue(const std::vector<TDatedCurve>& table, int step,
                                           double head) const {
    if (table.empty())
        return 0;
    return curveValue(table[rowInEffect(table, step, Scenario().sim_start_date())], head);
}

double TAqueductStructure::DischargeCapacity(int step, double head) const {
    return DatedCurveValue(discharge_capacity, step, head);
}

void TAqueductStructure::UpdateHead() {
    UpdateHead(dynamic_cast<const TReservoir*>(NODE_UP), dynamic_cast<const TReservoir*>(NODE_DOWN));
}

void TAqueductStructure::UpdateHead(const TReservoir* upstream, const TReservoir* downstream) {
    const double upstreamLevel = upstream ? upstream->Level : INLETLEVEL;
    const double downstreamLevel = downstream && OUTLET_VAR ? downstream->Level : OUTLETLEVEL;
    Head = std::fabs(upstreamLevel - downstreamLevel);
}

void TAqueductStructure::UpdateCapacity() {
    StepCapacity = Scenario().actual_discharge_capacity
                       ? DischargeCapacity(Scenario().PeriodStep(), Head) * (1 - DECREASE_COEFF)
                       : kUnlimitedCapacity;
}

const TPropertyTable<TAqueductStructure>& TAqueductStructure::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TAqueductStructure>(TConduit::Properties());
        properties.push_back(FloatField("DECREASE_COEFF", &TAqueductStructure::DECREASE_COEFF));
        return properties;
    }();
    return table;
}

TAqueduct::TAqueduct(TNetScenario& scenario) : TAqueductStructure(scenario) {
    NameByPrefix("A");
    scenario.Aqueducts().Add(this);
}

TAqueduct::~TAqueduct() {
    Scenario().Aqueducts().Remove(this);
}

bool TAqueduct::hasLeakage() const {
    return leakage_conduit.size() > 1 || (leakage_conduit.size() == 1 && leakage_conduit[0].VAL > 1e-7);
}

void TAqueduct::ExpandLeakageTable() {
    const auto& scenario = Scenario();
    const auto steps = static_cast<std::size_t>(scenario.NrSteps());
    StepLeakage.assign(steps, 0.0);
    int startYear = 0, startMonth = 0, startDay = 0;
    tslib::DecodeDate(scenario.sim_start_date(), startYear, startMonth, startDay);
    const TDateTime firstOfStartYear = tslib::EncodeDate(startYear, 1, 1);
    std::vector<TDateTime> stepDates(steps);
    for (std::size_t k = 0; k < steps; ++k)
        stepDates[k] = tslib::IncMonth(firstOfStartYear, static_cast<int>(k));
    for (const auto& row : leakage_conduit)
        for (std::size_t k = 0; k < steps; ++k)
            if (tslib::DateTimeDiffSeconds(stepDates[k], row.DATE_LEAK) >= 0)
                StepLeakage[k] = row.VAL;
}

const TPropertyTable<TAqueduct>& TAqueduct::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TAqueduct>(TAqueductStructure::Properties());
        properties.push_back(ReadOnlyBoolean<TAqueduct>("hasLeakage", std::mem_fn(&TAqueduct::hasLeakage)));
        return properties;
    }();
    return table;
}

TETrans::TETrans(TNetScenario& scenario) : TAqueductStructure(scenario) {
    NameByPrefix("ET");
    scenario.EnergyTransformers().Add(this);
}

TETrans::~TETrans() {
    Scenario().EnergyTransformers().Remove(this);
}

double TETrans::EnergyCoefficient(int step, double head) const {
    return DatedCurveValue(psi_curve, step, head);
}

void TETrans::UpdateEnergyCoefficient() {
    StepEnergyCoefficient = EnergyCoefficient(Scenario().PeriodStep(), Head);
}

const TPropertyTable<TETrans>& TETrans::Properties() {
    static const auto table = InheritProperties<TETrans>(TAqueductStructure::Properties());
    return table;
}

TPump::TPump(TNetScenario& scenario) : TETrans(scenario) {
    NameByPrefix("P");
    scenario.Pumps().Add(this);
}

TPump::~TPump() {
    Scenario().Pumps().Remove(this);
}

const TPropertyTable<TPump>& TPump::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TPump>(TETrans::Properties());
        properties.push_back(BooleanField("BOOSTER", &TPump::BOOSTER));
        properties.push_back(FloatField("UNIT_PUMP_COST", &TPump::UNIT_PUMP_COST));
        return properties;
    }();
    return table;
}

TTurbine::TTurbine(TNetScenario& scenario) : TETrans(scenario) {
    NameByPrefix("T");
    scenario.Turbines().Add(this);
}

TTurbine::~TTurbine() {
    Scenario().Turbines().Remove(this);
}

const TPropertyTable<TTurbine>& TTurbine::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TTurbine>(TETrans::Properties());
        properties.push_back(FloatField("INST_CAPACITY", &TTurbine::INST_CAPACITY));
        properties.push_back(IntegerField("UNITS", &TTurbine::UNITS));
        return properties;
    }();
    return table;
}

} // namespace model
