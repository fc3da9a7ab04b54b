#pragma once

#include "model/network/netSession.h"

namespace model {

class TMorvaneScenario;

// The one session of the program: the open scenarios and the current one, through which the whole
// program reaches the model. It owns none of the scenarios.
class TMorvaneSession : public TNetSession {
public:
    TMorvaneSession() = default;
    // Frees the current scenario, and only that one.
    ~TMorvaneSession() override;

    TMorvaneScenario* GetCurrentScenario() const { return currentScenario_; }
    // Shows the scenario in the main window: animation, caption, file name and the checked
    // Window-menu item. Null leaves no scenario current.
    void SetCurrentScenario(TMorvaneScenario* scenario);

private:
    TMorvaneScenario* currentScenario_ = nullptr;
};

// The current scenario of the session; null without a session or without a current scenario.
TMorvaneScenario* GetCurrentScenario(const TMorvaneSession* session);

} // namespace model
