#include "model/network/conduits.h"

#include "model/network/netScenario.h"
#include "model/network/nodes.h"

namespace model {

TConduit::TConduit(TNetScenario& scenario) : TGLine(scenario) {
    NameByPrefix("C");
    scenario.Conduits().Add(this);
}

TConduit::~TConduit() {
    Scenario().Conduits().Remove(this);
}

std::string TConduit::Node_up_name() const {
    return NameOf(NODE_UP);
}

std::string TConduit::Node_down_name() const {
    return NameOf(NODE_DOWN);
}

const TPropertyTable<TConduit>& TConduit::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TConduit>(TNet::Properties());
        properties.push_back(ReadOnlyString<TConduit>("Node_up_name", std::mem_fn(&TConduit::Node_up_name)));
        properties.push_back(
            ReadOnlyString<TConduit>("Node_down_name", std::mem_fn(&TConduit::Node_down_name)));
        properties.push_back(FloatField("INLETLEVEL", &TConduit::INLETLEVEL));
        properties.push_back(FloatField("OUTLETLEVEL", &TConduit::OUTLETLEVEL));
        return properties;
    }();
    return table;
}

TRiver::TRiver(TNetScenario& scenario) : TConduit(scenario) {
    NameByPrefix("R");
    scenario.Rivers().Add(this);
}

TRiver::~TRiver() {
    Scenario().Rivers().Remove(this);
}

const TPropertyTable<TRiver>& TRiver::Properties() {
    static const auto table = InheritProperties<TRiver>(TConduit::Properties());
    return table;
}

} // namespace model
