#pragma once

class QWidget;

namespace model {
class TMorvaneScenario;
class TMorvaneSession;
class TRulesSet;
} // namespace model

namespace app {

class TMvMainForm;
class TProgramForms;

// Adds the Run menu's commands, the run buttons of the standard toolbar and the Properties tables of
// control-variable sets and objective functions to the main window, and keeps the window from closing
// while a run uses a scenario. The commands open the program's forms.
void InstallRunCommands(const TProgramForms& forms);

// Simulates the scenario with a rules set applied first (null: the rules the model holds). A run that
// raises shows "Abnormal termination of the simulation", leaves the scenario Idle, is freed, and its
// exception passes on. Animated in a window, the run holds after its first step on that window's
// Animation page.
void RunSimulation(model::TMorvaneScenario& scenario, model::TRulesSet* rules = nullptr,
                   TMvMainForm* animateIn = nullptr);

// True when the scenario is Idle and may be closed or freed. Otherwise the user may ask to abort its
// run, and the answer is False: the run must unwind before its scenario goes.
bool ScenarioMayClose(model::TMorvaneScenario& scenario);
bool SessionMayClose(const model::TMorvaneSession& session);

} // namespace app
