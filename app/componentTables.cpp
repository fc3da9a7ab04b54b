#include "app/componentTables.h"

#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/aqueductForm.h"
#include "ui/editor/boreholeForm.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/junctionForm.h"
#include "ui/editor/nameOnlyForms.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/riverForm.h"

#include <QAction>
#include <QMenu>

namespace app {

namespace {

using NewCallback = std::function<bool(void*& item)>;
using EditCallback = std::function<bool(void* item)>;

template <typename T, typename ListOf>
void addTable(TMvMainForm& window, QMenu& menu, const char* name, const char* item, const char* caption,
              ListOf list, NewCallback newItem, EditCallback editItem) {
    AddScenarioCommand(window, menu, name, item,
                       [&window, caption, list, newItem, editItem](model::TMorvaneScenario& scenario) {
                           ui::TPropertiesDialog& dialog = PropDlg(window);
                           dialog.Caption = QString::fromStdString(platform::tr(caption));
                           dialog.NewItemCallback = newItem;
                           dialog.EditItemCallback = editItem;
                           ExecuteNetworkTable(window,
                                               [&] { dialog.execute(T::Properties(), list(scenario)); });
                       });
}

} // namespace

void InstallComponentTables(TMvMainForm& window) {
    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuScenario"));
    if (!menu)
        return;
    using model::TMorvaneScenario;
    addTable<model::TJunction>(
        window, *menu, "Junctions1", platform::N_("Junctions"), platform::N_("Junction Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Junctions(); }, ui::NewJunctionCallback,
        ui::EditJunctionCallback);
    addTable<model::TReservoir>(
        window, *menu, "Reservoirs1", platform::N_("&Reservoirs"), platform::N_("Reservoir Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Reservoirs(); }, ui::NewReservoirCallback,
        ui::EditReservoirCallback);
    addTable<model::TAqueduct>(
        window, *menu, "Aqueducts1", platform::N_("&Aqueducts"), platform::N_("Aqueduct Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Aqueducts(); }, nullptr, ui::EditAqueductCallback);
    addTable<model::TPump>(
        window, *menu, "Pumps1", platform::N_("Pumps"), platform::N_("Pump Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Pumps(); }, nullptr, ui::EditAqueductCallback);
    addTable<model::TTurbine>(
        window, *menu, "Turbines1", platform::N_("Turbines"), platform::N_("Turbine Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Turbines(); }, nullptr, ui::EditAqueductCallback);
    addTable<model::TBoreholeGroup>(
        window, *menu, "Boreholes1", platform::N_("&Boreholes"), platform::N_("Borehole Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.BoreholeGroups(); }, nullptr, ui::EditBoreholeCallback);
    addTable<model::TInflow>(
        window, *menu, "Inflows1", platform::N_("&Inflows"), platform::N_("Inflow Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Inflows(); }, nullptr, ui::EditInflowCallback);
    addTable<model::TRiver>(
        window, *menu, "Riversegments1", platform::N_("River segments"),
        platform::N_("River Segment Properties"), [](TMorvaneScenario & s) -> auto& { return s.Rivers(); },
        nullptr, ui::EditRiverCallback);
    addTable<model::TRiverNode>(
        window, *menu, "Rivernodes1", platform::N_("River nodes"), platform::N_("River Node Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.RiverNodes(); }, nullptr, ui::EditRiverNodeCallback);
    addTable<model::TWaterTreatmentPlant>(
        window, *menu, "WaterTreatmentPlants1", platform::N_("Water Treatment Plants"),
        platform::N_("Water Treatment Plant Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.WaterTreatmentPlants(); }, nullptr,
        ui::EditWaterTreatmentPlantCallback);
}

} // namespace app
