#include "app/results/resultForms.h"

#include "app/mvMainForm.h"
#include "app/results/balanceForm.h"
#include "app/results/energyForm.h"
#include "app/results/formFailure.h"
#include "app/results/formFailureCurves.h"
#include "app/results/probCurvesResForm.h"
#include "app/results/resultText.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/slotGuard.h"

#include <QMenu>

namespace app {

namespace {

TResultForms* forms = nullptr;

QAction* addCommand(QMenu& menu, const char* name, const char* caption) {
    QAction* action = menu.addAction(QString::fromStdString(platform::tr(caption)));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

TResultForms::TResultForms(QWidget& owner)
    : QObject(&owner), FormFailure(new TFormFailure(&owner)),
      FormFailureCurves(new TFormFailureCurves(&owner)), BalanceForm(new TBalanceForm(&owner)),
      ProbCurvesResForm(new TProbCurvesResForm(&owner)), EnergyForm(new TEnergyForm(&owner)) {
    forms = this;
}

TResultForms::~TResultForms() {
    forms = nullptr;
}

TResultForms* ResultForms() {
    return forms;
}

void InstallResultsMenu(TMvMainForm& window) {
    auto* menu = window.findChild<QMenu*>(QStringLiteral("Results1"));
    if (!menu)
        return;
    new TResultForms(window);

    // Every result command is guarded as the other commands are: a failure while its form reads the
    // results is shown as a message and never crosses the event loop.
    const auto onCurrent = [&window](auto command) {
        return [&window, command] {
            ui::guardSlot([&] {
                if (model::TMorvaneScenario* scenario = window.Session().GetCurrentScenario())
                    command(*scenario);
            });
        };
    };
    QObject::connect(addCommand(*menu, "Failureprobability1", platform::N_("Failure probability")),
                     &QAction::triggered,
                     onCurrent([](model::TMorvaneScenario& s) { forms->FormFailure->ShowFailures(s); }));
    QObject::connect(
        addCommand(*menu, "Failurecurves1", platform::N_("Failure curves")), &QAction::triggered,
        onCurrent([](model::TMorvaneScenario& s) { forms->FormFailureCurves->ShowFailureCurves(s); }));
    QMenu* balance = menu->addMenu(QString::fromStdString(platform::tr("Balance")));
    balance->setObjectName(QStringLiteral("Balance1"));
    QObject::connect(
        addCommand(*balance, "Reservoirs2", platform::N_("Reservoirs")), &QAction::triggered,
        onCurrent([](model::TMorvaneScenario& s) { forms->BalanceForm->ShowReservoirBalance(s); }));
    QObject::connect(addCommand(*balance, "Nodes1", platform::N_("Nodes")), &QAction::triggered,
                     onCurrent([](model::TMorvaneScenario& s) { forms->BalanceForm->ShowNodeBalance(s); }));
    QObject::connect(
        addCommand(*balance, "Conduits1", platform::N_("Conduits")), &QAction::triggered,
        onCurrent([](model::TMorvaneScenario& s) { forms->BalanceForm->ShowConduitBalance(s); }));
    QObject::connect(addCommand(*balance, "Energy1", platform::N_("Energy")), &QAction::triggered,
                     onCurrent([](model::TMorvaneScenario& s) { forms->BalanceForm->ShowEnergyBalance(s); }));
    QObject::connect(addCommand(*menu, "Storageprediction1", platform::N_("Storage prediction")),
                     &QAction::triggered, onCurrent([](model::TMorvaneScenario& s) {
                         if (s.Reservoirs().Count() == 0) {
                             ShowResultError(platform::N_("No reservoirs are defined"));
                             return;
                         }
                         // The longest horizon, in level mode with the values hidden.
                         if (forms->ProbCurvesResForm->DrawCurves(
                                 s.Reservoirs()[0], s.NrSteps() * s.nr_hydr_scenarios(), true, false, false))
                             forms->ProbCurvesResForm->exec();
                     }));
    QObject::connect(addCommand(*menu, "Energytransformation1", platform::N_("Energy transformation")),
                     &QAction::triggered,
                     onCurrent([](model::TMorvaneScenario& s) { forms->EnergyForm->ShowEnergy(s); }));
}

} // namespace app
