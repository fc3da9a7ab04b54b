#include "model/session/morvaneSession.h"

#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"

namespace model {

TMorvaneSession::~TMorvaneSession() {
    delete currentScenario_;
}

void TMorvaneSession::SetCurrentScenario(TMorvaneScenario* scenario) {
    currentScenario_ = scenario;
    auto& window = mainWindowPort();
    window.SetAnimationAvailable(scenario && scenario->IsReady() ? 1 : 0);
    window.UpdateCaption(scenario);
    window.SetStatusText(kFileNamePanel, scenario ? scenario->FileName : std::string());
    const TMenuItem* current = scenario ? window.MenuItemOfScenario(scenario) : nullptr;
    for (int i = 0; i < window.WindowMenuCount(); ++i) {
        TMenuItem* item = window.WindowMenuItem(i);
        item->SetChecked(item == current);
    }
}

TMorvaneScenario* GetCurrentScenario(const TMorvaneSession* session) {
    return session ? session->GetCurrentScenario() : nullptr;
}

} // namespace model
