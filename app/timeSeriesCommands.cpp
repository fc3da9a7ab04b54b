#include "app/timeSeriesCommands.h"

#include "app/formTS.h"
#include "app/mvMainForm.h"
#include "model/network/mvTSeries.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsDialogs.h"

#include <QAction>
#include <QMenu>

namespace app {

bool EditTimeSeriesCallback(void* item) {
    auto& series = *static_cast<model::TMvTSeries*>(item);
    ui::TMultiTimeseriesDialog dialog;
    dialog.TargetTimestep = ui::TargetTimestepOf(static_cast<int>(series.Scenario().TimeStep()));
    dialog.MultiTimeseries = &series;
    dialog.Execute();
    return true;
}

void InstallTimeSeriesCommands(TMvMainForm& window) {
    FormTS = new TFormTS(&window);
    QObject::connect(FormTS, &QObject::destroyed, [] { FormTS = nullptr; });
    auto* table = new ui::TPropertiesDialog(&window);
    table->setObjectName("PropDlgTimeSeries");

    auto* tools = window.findChild<QMenu*>("mnuTools");
    QAction* make = tools->addAction(platform::N_("Make time series"));
    make->setObjectName("Maketimeseries1");
    make->setText(QString::fromStdString(platform::tr("Make time series")));
    QObject::connect(make, &QAction::triggered, &window, [] { ui::guardSlot([] { FormTS->Execute(); }); });

    auto* properties = window.findChild<QMenu*>("mnuScenario");
    QAction* series = properties->addAction(QString::fromStdString(platform::tr("Time &series")));
    series->setObjectName("Timeseries1");
    QObject::connect(series, &QAction::triggered, &window, [&window, table] {
        ui::guardSlot([&window, table] {
            model::TMorvaneScenario* scenario = window.Session().GetCurrentScenario();
            if (!scenario)
                return;
            table->Caption = QString::fromStdString(platform::tr("Time Series"));
            table->ReorderAllowed = true;
            table->NewItemCallback = nullptr;
            table->EditItemCallback = EditTimeSeriesCallback;
            table->execute(model::TMvTSeries::Properties(), scenario->TimeSeries());
        });
    });
}

} // namespace app
