#include "app/timeSeriesCommands.h"

#include "app/formTS.h"
#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "model/network/mvTSeries.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/tsDialogs.h"

#include <QAction>
#include <QMenu>

namespace app {

bool EditTimeSeriesCallback(model::TMvTSeries& series) {
    ui::TMultiTimeseriesDialog dialog;
    dialog.TargetTimestep = ui::TargetTimestepOf(static_cast<int>(series.Scenario().TimeStep()));
    dialog.MultiTimeseries = &series;
    dialog.Execute();
    return true;
}

void InstallTimeSeriesCommands(TMvMainForm& window) {
    // The designer is the window's own child and goes with it.
    auto* designer = new TFormTS(&window);
    AddMenuCommand(WindowMenu(window, "mnuTools"), "Maketimeseries1", platform::N_("Make time series"),
                   [designer] { designer->Execute(); });
    AddScenarioCommand(window, WindowMenu(window, "mnuScenario"), "Timeseries1", platform::N_("Time &series"),
                       [&window](model::TMorvaneScenario& scenario) {
                           ui::TPropertiesDialog& table = PropDlg(window);
                           table.Caption = QString::fromStdString(platform::tr("Time Series"));
                           table.ReorderAllowed = true;
                           table.NewItemCallback = nullptr;
                           table.EditItemCallback = EditTimeSeriesCallback;
                           table.execute(model::TMvTSeries::Properties(), scenario.TimeSeries());
                       });
}

} // namespace app
