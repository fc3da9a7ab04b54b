#include "model/network/netSession.h"

#include "model/network/netScenario.h"

namespace model {

void TNetSession::AddScenario(TNetScenario* scenario) {
    scenarios_.Add(scenario);
}

void TNetSession::RemoveScenario(const TNetScenario* scenario) {
    scenarios_.Remove(scenario);
}

std::int32_t TNetSession::NextScenarioNumber() const {
    std::int32_t next = 1;
    for (const TNetScenario* scenario : scenarios_)
        if (scenario->ScenarioNumber >= next)
            next = scenario->ScenarioNumber + 1;
    return next;
}

bool TNetSession::GetEmptyScenario(TNetScenario*& scenario) const {
    scenario = nullptr;
    if (Count() != 1 || First()->id >= 0 || First()->Nodes().Count() > 0)
        return false;
    scenario = First();
    return true;
}

} // namespace model
