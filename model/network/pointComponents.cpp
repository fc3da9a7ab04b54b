#include "model/network/pointComponents.h"

#include "model/network/mvTSeries.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"

namespace model {

TInflow::TInflow(TNetScenario& scenario) : TGPoint(scenario) {
    NameByPrefix("I");
    scenario.Inflows().Add(this);
}

TInflow::~TInflow() {
    FreeSeriesOf(*this);
    Scenario().Inflows().Remove(this);
}

void TInflow::SetTS(TMvTSeries* series) {
    AssignSeries(ts_, series, *this);
}

std::string TInflow::NodeName() const {
    return NameOf(NODE);
}

const TPropertyTable<TInflow>& TInflow::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TInflow>(TNet::Properties());
        properties.push_back(
            {"TS", TPropertyKind::Object, [](const TInflow& inflow) -> TPropertyValue { return inflow.TS(); },
             [](TInflow& inflow, const TPropertyValue& value) { inflow.SetTS(PropertyAsSeries(value)); }});
        properties.push_back(ReadOnlyString<TInflow>("NodeName", std::mem_fn(&TInflow::NodeName)));
        properties.push_back(ReadOnlyBoolean<TInflow>("hasTS", std::mem_fn(&TInflow::hasTS)));
        return properties;
    }();
    return table;
}

TBoreholeGroup::TBoreholeGroup(TNetScenario& scenario) : TGPoint(scenario) {
    NameByPrefix("BG");
    scenario.BoreholeGroups().Add(this);
}

TBoreholeGroup::~TBoreholeGroup() {
    auto& scenario = Scenario();
    scenario.Cleanups().GoingAway<TNet>(*this);
    scenario.BoreholeGroups().Remove(this);
}

std::string TBoreholeGroup::NodeName() const {
    return NameOf(NODE);
}

const TPropertyTable<TBoreholeGroup>& TBoreholeGroup::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TBoreholeGroup>(TNet::Properties());
        properties.push_back(
            ReadOnlyString<TBoreholeGroup>("NodeName", std::mem_fn(&TBoreholeGroup::NodeName)));
        properties.push_back(FloatField("SPEC_ENERGY", &TBoreholeGroup::SPEC_ENERGY));
        properties.push_back(FloatField("THRESHOLD_UP", &TBoreholeGroup::THRESHOLD_UP));
        properties.push_back(FloatField("THRESHOLD_LO", &TBoreholeGroup::THRESHOLD_LO));
        properties.push_back(FloatField("PUMP_CAPACITY", &TBoreholeGroup::PUMP_CAPACITY));
        properties.push_back(FloatField("ACTIVATION_COST", &TBoreholeGroup::ACTIVATION_COST));
        properties.push_back(FloatField("UNIT_PUMP_COST", &TBoreholeGroup::UNIT_PUMP_COST));
        return properties;
    }();
    return table;
}

} // namespace model
