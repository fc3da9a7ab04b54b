#include "app/runCommands.h"

#include "app/formOptimisation.h"
#include "app/frmOptions.h"
#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/calculation.h"
#include "model/run/optimisation.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/componentForms.h"
#include "ui/editor/rulesSetForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QToolBar>
#include <utility>
#include <vector>

namespace app {

namespace {

model::TMorvaneScenario* currentScenario(const TMvMainForm& window) {
    return model::GetCurrentScenario(&window.Session());
}

// Keeps the main window open while a run uses one of its scenarios: the running loop would go on
// over a freed scenario.
class TCloseGuard : public QObject {
public:
    explicit TCloseGuard(TMvMainForm& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == &window_ && !SessionMayClose(window_.Session())) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMvMainForm& window_;
};

// A run's name (the scenario's name and the time of the run) and its times ("2024/03/05 08:00:00") are
// wider than a column's default width. While a history shows, those columns are as wide as their texts;
// the window's one table, which lists other items too, gets its widths back afterwards.
class TRunTextsFitted : public QObject {
public:
    explicit TRunTextsFitted(ui::TFrmPropertiesDlg& table) : grid_(table.StrGrdProp()) {
        table.installEventFilter(this);
    }
    ~TRunTextsFitted() override {
        for (const auto& [column, width] : widths_)
            grid_.SetColWidth(column, width);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && widths_.empty())
            for (int column = 1; column < grid_.ColCount(); ++column)
                if (const QString name = grid_.Cells(column, 0);
                    name == "NAME" || name == "StartCalculation" || name == "EndCalculation") {
                    widths_.emplace_back(column, grid_.ColWidth(column));
                    grid_.resizeColumnToContents(column);
                }
        return QObject::eventFilter(watched, event);
    }

private:
    ui::TKvStringGrid& grid_;
    std::vector<std::pair<int, int>> widths_;
};

// A table of the scenario's past runs of one kind, by the properties every calculation has.
template <typename Run>
void showHistory(TMvMainForm& window, const char* caption, model::TListNet<Run>& runs) {
    static const auto properties = model::InheritProperties<Run>(model::TCalculation::Properties());
    ui::TPropertiesDialog& dialog = PropDlg(window);
    dialog.Caption = QString::fromStdString(platform::tr(caption));
    dialog.ReorderAllowed = false;
    dialog.NewItemCallback = nullptr;
    dialog.EditItemCallback = nullptr;
    const TRunTextsFitted fitted(dialog.Form());
    dialog.execute(properties, runs);
}

void addRunMenu(const TProgramForms& forms, QMenu& run) {
    TMvMainForm& window = forms.MvMainForm();
    const auto current = [&window]() -> model::TMorvaneScenario& {
        model::TMorvaneScenario* scenario = currentScenario(window);
        if (!scenario)
            throw std::logic_error("no current scenario");
        return *scenario;
    };
    AddMenuCommand(run, "Design1", platform::N_("&Options"),
                   [&forms, current] { forms.frmOptions().EditScenarioOptions(current()); });
    QMenu* simulation = run.addMenu(QStringLiteral("Simulation"));
    simulation->menuAction()->setObjectName("Simulation1");
    AddMenuCommand(*simulation, "CurrentRules1", platform::N_("Current Rules"),
                   [current] { RunSimulation(current()); });
    AddMenuCommand(*simulation, "SelectRules1", platform::N_("Select Rules"),
                   [&forms, current] { forms.ComponentForms().RulesSetForm().ShowRulesSets(current()); });
    AddMenuCommand(run, "Optimisation1", platform::N_("Optimisation"),
                   [&forms] { forms.FormOptimisation().exec(); });
    AddMenuCommand(run, "CurrentScenario1", platform::N_("Animation"),
                   [&window, current] { RunSimulation(current(), nullptr, &window); });
    QMenu* history = run.addMenu(QStringLiteral("History"));
    history->menuAction()->setObjectName("History1");
    AddMenuCommand(*history, "Simulationruns1", platform::N_("Simulations"), [&window, current] {
        showHistory(window, platform::N_("Simulations"), current().Simulations());
    });
    AddMenuCommand(*history, "Optimisations1", platform::N_("Optimisations"), [&window, current] {
        showHistory(window, platform::N_("Optimisations"), current().Optimisations());
    });
}

// The Properties menu's tables of what an optimisation works with, by id and name.
template <typename Item>
void showSetsTable(TMvMainForm& window, const char* caption, model::TListNet<Item>& sets,
                   ui::TNewItemCallback newItem, ui::TItemCallback editItem) {
    static const auto properties = model::InheritProperties<Item>(model::TNet::Properties());
    ui::TPropertiesDialog& dialog = PropDlg(window);
    dialog.Caption = QString::fromStdString(platform::tr(caption));
    dialog.ReorderAllowed = true;
    dialog.NewItemCallback = std::move(newItem);
    dialog.EditItemCallback = std::move(editItem);
    dialog.execute(properties, sets);
}

void addPropertiesTables(const TProgramForms& forms, QMenu& properties) {
    TMvMainForm& window = forms.MvMainForm();
    AddMenuCommand(properties, "Controlvariables1", platform::N_("Control variables"), [&window, &forms] {
        if (model::TMorvaneScenario* scenario = currentScenario(window))
            showSetsTable(
                window, platform::N_("Control Variables Properties"), scenario->ControlVariablesSets(),
                [&forms](model::TControlVariablesSet*& item) {
                    return forms.NewControlVariablesSetCallback(item);
                },
                [&forms](model::TControlVariablesSet& item) {
                    return forms.EditControlVariablesSetCallback(item);
                });
    });
    AddMenuCommand(properties, "Objectivefunctions1", platform::N_("Objective functions"), [&window, &forms] {
        if (model::TMorvaneScenario* scenario = currentScenario(window))
            showSetsTable(
                window, platform::N_("Multiobjective Function Properties"),
                scenario->MultiObjectiveFunctions(),
                [&forms](model::TMultiObjectiveFunction*& item) {
                    return forms.NewObjectiveFunctionCallback(item);
                },
                [&forms](model::TMultiObjectiveFunction& item) {
                    return forms.EditObjectiveFunctionCallback(item);
                });
    });
}

} // namespace

void InstallRunCommands(const TProgramForms& forms) {
    TMvMainForm& window = forms.MvMainForm();
    auto* run = window.findChild<QMenu*>("mnuRun");
    auto* toolbar = window.findChild<QToolBar*>("tlbarStandard");
    if (!run || !toolbar)
        throw std::logic_error("the main window has no Run menu or standard toolbar");
    addRunMenu(forms, *run);
    // A rules set chosen in the rule sets list runs as any simulation from this menu does.
    forms.ComponentForms().RulesSetForm().SimulateWithRules = [](model::TRunScenario& scenario,
                                                                 model::TRulesSet& set) {
        RunSimulation(dynamic_cast<model::TMorvaneScenario&>(scenario), &set);
        return true;
    };
    if (auto* properties = window.findChild<QMenu*>("mnuScenario"))
        addPropertiesTables(forms, *properties);
    if (auto* simulate = window.findChild<QAction*>("ToolButton11"))
        QObject::connect(simulate, &QAction::triggered, &window, [&window] {
            ui::guardSlot([&] {
                if (model::TMorvaneScenario* scenario = currentScenario(window))
                    RunSimulation(*scenario);
            });
        });
    if (auto* optimise = window.findChild<QAction*>("ToolButton7"))
        QObject::connect(optimise, &QAction::triggered, &window,
                         [&forms] { ui::guardSlot([&forms] { forms.FormOptimisation().exec(); }); });
    window.installEventFilter(new TCloseGuard(window));
}

void RunSimulation(model::TMorvaneScenario& scenario, model::TRulesSet* rules, TMvMainForm* animateIn) {
    // The drawn layout goes into the model before the run reads it.
    model::mainWindowPort().StoreNetworkLayout();
    auto* simulation = new model::TSimulation(scenario, rules);
    try {
        if (animateIn) {
            simulation->SetHoldState(model::THoldState::Hold);
            animateIn->ShowPage(animateIn->findChild<QWidget*>("TabSheetAnimation"));
        }
        // A run that validation refused never began: it is no past run to list.
        if (!simulation->Execute() && simulation->StartCalculation() == 0)
            delete simulation;
    } catch (...) {
        platform::showMessage(platform::MessageKind::Information,
                              platform::tr("Abnormal termination of the simulation"));
        scenario.SetSystemState(model::TSystemState::Idle);
        delete simulation;
        throw;
    }
}

bool ScenarioMayClose(model::TMorvaneScenario& scenario) {
    if (scenario.SystemState() == model::TSystemState::Idle)
        return true;
    const auto answer = platform::messageBoxPort().show(
        platform::MessageKind::Confirmation,
        platform::tr("A calculation is running on this scenario. Abort it before closing?"), {},
        platform::MessageButton::Yes | platform::MessageButton::No);
    if (answer == platform::MessageButton::Yes && scenario.LastCalculation) {
        if (scenario.SystemState() == model::TSystemState::Optimising)
            scenario.SetSystemState(model::TSystemState::Aborting);
        scenario.LastCalculation->SetABORT(true);
    }
    return false;
}

bool SessionMayClose(const model::TMorvaneSession& session) {
    for (int index = 0; index < session.Count(); ++index)
        if (auto* scenario = dynamic_cast<model::TMorvaneScenario*>(session.GetScenario(index)))
            if (!ScenarioMayClose(*scenario))
                return false;
    return true;
}

} // namespace app
