#include "app/tests/runFixture.h"

#include "app/simStateForm.h"
#include "model/session/morvaneScenario.h"
#include "scenariofile/scenarioFile.h"
#include "tslib/dates.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace app_test {

RunTest::RunTest(int hydroScenarios) {
    if (!scenariofile::LoadScenarioFile(window().Session(), MORVANE_SOURCE_DIR "/examples/benchmark.mvs"))
        throw std::runtime_error("examples/benchmark.mvs did not open");
    model::TMorvaneScenario& scenario = current();
    int year = 0;
    int month = 0;
    int day = 0;
    tslib::DecodeDate(scenario.sim_start_date(), year, month, day);
    scenario.SetEndDate(tslib::EncodeDate(year, 12, 1));
    scenario.SetHydroScenarioCount(hydroScenarios);
    ports.messageBox.clear();
}

RunTest::ShownTable RunTest::tableShownBy(const char* command,
                                          std::function<void(ui::TFrmPropertiesDlg&)> inspect) {
    ShownTable shown;
    QTimer::singleShot(0, [&shown, &inspect] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* table = qobject_cast<ui::TFrmPropertiesDlg*>(top); table && table->isVisible()) {
                shown = {table->windowTitle(), table->StrGrdProp().RowCount() - 1};
                if (inspect)
                    inspect(*table);
                table->reject();
            }
    });
    control<QAction>(command).trigger();
    return shown;
}

int RunTest::totalSteps() const {
    return current().NrSteps() * current().nr_hydr_scenarios();
}

QPushButton& RunTest::stateButton(const char* name) const {
    return *forms().SimStateForm().findChild<QPushButton*>(name);
}

} // namespace app_test
