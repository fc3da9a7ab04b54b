#include "model/network/gentity.h"

#include "model/network/netScenario.h"
#include "model/network/target.h"

namespace model {

TGentity::TGentity(TNetScenario& scenario) : TNet(scenario, kGentitiesSequence) {}

TGentity::~TGentity() {
    Scenario().Targets().FreeWhere([this](const TTarget& target) { return target.REF == this; });
    Scenario().Cleanups().GoingAway<TNet>(*this);
}

TNetGentity::TNetGentity(TNetScenario& scenario) : TGentity(scenario) {
    scenario.SetNetworkModified(true);
    scenario.SetNetworkChangedSinceRun(true);
    scenario.Entities().Add(this);
}

TNetGentity::~TNetGentity() {
    Scenario().Entities().Remove(this);
    Scenario().SetNetworkModified(true);
    Scenario().SetNetworkChangedSinceRun(true);
}

void TNetGentity::Changed() {
    TGentity::Changed();
    Scenario().SetNetworkModified(true);
    Scenario().SetNetworkChangedSinceRun(true);
}

bool TNetGentity::Validate(TMessageDialog&) {
    return true;
}

} // namespace model
