#include "app/tests/optimisationFixture.h"

#include "app/formOptimisation.h"
#include "app/optStateForm.h"
#include "model/network/pointComponents.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"

#include <QPushButton>

namespace app_test {

OptimisationTest::OptimisationTest() : RunTest(1) {
    group = opened().BoreholeGroups().Get(0);
    variables = new model::TControlVariablesSet(opened());
    auto* variable = new model::TControlVariable(variables);
    variables->Add(variable);
    variable->Type = 3;
    variable->Distribution = 1;
    variable->Reference = group;
    variable->Minimum = 0;
    variable->Maximum = 1;
    objectives = new model::TMultiObjectiveFunction(opened());
    objectives->GetObjectiveFunction(0)->AddCriterion(
        static_cast<std::uint8_t>(model::TCriterionType::TotalEnergyConsumption), nullptr, 1);
    opened().opt_population = 3;
    opened().opt_maxn = 6;
}

app::TOptStateForm& OptimisationTest::state() const {
    return forms().OptStateForm();
}

QPushButton& OptimisationTest::closeAbort() const {
    return *state().findChild<QPushButton*>("BtnCloseAbort");
}

void OptimisationTest::selectFirstRow(const char* dialog) const {
    auto* table = forms().FormOptimisation().findChild<ui::TPropertiesDialog*>(dialog);
    table->Form().StrGrdProp().SetSelection({0, 1, 1, 1});
}

} // namespace app_test
