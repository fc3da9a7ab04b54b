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
#include "ui/editor/componentForms.h"

#include <QAction>
#include <QMenu>

namespace app {

namespace {

template <typename T> using NewHook = bool (ui::TComponentForms::*)(T*& item) const;

template <typename T, typename Item, typename ListOf>
void addTable(TMvMainForm& window, const ui::TComponentForms& forms, QMenu& menu, const char* name,
              const char* item, const char* caption, ListOf list, NewHook<T> newItem,
              bool (ui::TComponentForms::*editItem)(Item& item) const) {
    AddScenarioCommand(
        window, menu, name, item,
        [&window, &forms, caption, list, newItem, editItem](model::TMorvaneScenario& scenario) {
            ui::TPropertiesDialog& dialog = PropDlg(window);
            dialog.Caption = QString::fromStdString(platform::tr(caption));
            dialog.NewItemCallback = nullptr;
            if (newItem)
                dialog.NewItemCallback = [&forms, newItem](T*& created) { return (forms.*newItem)(created); };
            dialog.EditItemCallback = [&forms, editItem](T& edited) { return (forms.*editItem)(edited); };
            ExecuteNetworkTable(window, [&] { dialog.execute(T::Properties(), list(scenario)); });
        });
}

} // namespace

void InstallComponentTables(TMvMainForm& window, const ui::TComponentForms& forms) {
    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuScenario"));
    if (!menu)
        return;
    using model::TMorvaneScenario;
    addTable<model::TJunction>(
        window, forms, *menu, "Junctions1", platform::N_("Junctions"), platform::N_("Junction Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Junctions(); },
        &ui::TComponentForms::NewJunctionCallback, &ui::TComponentForms::EditJunctionCallback);
    addTable<model::TReservoir>(
        window, forms, *menu, "Reservoirs1", platform::N_("&Reservoirs"),
        platform::N_("Reservoir Properties"), [](TMorvaneScenario & s) -> auto& { return s.Reservoirs(); },
        &ui::TComponentForms::NewReservoirCallback, &ui::TComponentForms::EditReservoirCallback);
    addTable<model::TAqueduct>(
        window, forms, *menu, "Aqueducts1", platform::N_("&Aqueducts"), platform::N_("Aqueduct Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Aqueducts(); }, nullptr,
        &ui::TComponentForms::EditAqueductCallback);
    addTable<model::TPump>(
        window, forms, *menu, "Pumps1", platform::N_("Pumps"), platform::N_("Pump Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Pumps(); }, nullptr,
        &ui::TComponentForms::EditAqueductCallback);
    addTable<model::TTurbine>(
        window, forms, *menu, "Turbines1", platform::N_("Turbines"), platform::N_("Turbine Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Turbines(); }, nullptr,
        &ui::TComponentForms::EditAqueductCallback);
    addTable<model::TBoreholeGroup>(
        window, forms, *menu, "Boreholes1", platform::N_("&Boreholes"), platform::N_("Borehole Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.BoreholeGroups(); }, nullptr,
        &ui::TComponentForms::EditBoreholeCallback);
    addTable<model::TInflow>(
        window, forms, *menu, "Inflows1", platform::N_("&Inflows"), platform::N_("Inflow Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.Inflows(); }, nullptr,
        &ui::TComponentForms::EditInflowCallback);
    addTable<model::TRiver>(
        window, forms, *menu, "Riversegments1", platform::N_("River segments"),
        platform::N_("River Segment Properties"), [](TMorvaneScenario & s) -> auto& { return s.Rivers(); },
        nullptr, &ui::TComponentForms::EditRiverCallback);
    addTable<model::TRiverNode>(
        window, forms, *menu, "Rivernodes1", platform::N_("River nodes"),
        platform::N_("River Node Properties"), [](TMorvaneScenario & s) -> auto& { return s.RiverNodes(); },
        nullptr, &ui::TComponentForms::EditRiverNodeCallback);
    addTable<model::TWaterTreatmentPlant>(
        window, forms, *menu, "WaterTreatmentPlants1", platform::N_("Water Treatment Plants"),
        platform::N_("Water Treatment Plant Properties"),
        [](TMorvaneScenario & s) -> auto& { return s.WaterTreatmentPlants(); }, nullptr,
        &ui::TComponentForms::EditWaterTreatmentPlantCallback);
}

} // namespace app
