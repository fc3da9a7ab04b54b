#include "app/formOptimisation.h"

#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/optimisation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"
#include "ui_formOptimisation.h"

#include <QHeaderView>
#include <QLayout>
#include <QPushButton>

namespace app {

namespace {

// The sets by their id and name.
template <typename Item> const model::TPropertyTable<Item>& idAndName() {
    static const auto table = model::InheritProperties<Item>(model::TNet::Properties());
    return table;
}

void embed(ui::TPropertiesDialog& dialog, QWidget& panel) {
    QWidget& table = dialog.Panel();
    if (table.parentWidget() != &panel) {
        table.setParent(&panel);
        panel.layout()->addWidget(&table);
        table.show();
    }
    ui::TKvStringGrid& grid = dialog.Form().StrGrdProp();
    if (grid.columnCount() > 2)
        grid.horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

template <typename Item> Item* selectedObject(const ui::TPropertiesDialog& dialog) {
    const ui::TKvStringGrid& grid = dialog.Form().StrGrdProp();
    const int top = grid.Selection().Top;
    return top >= 1 && top < grid.RowCount() ? grid.Objects<Item>(0, top) : nullptr;
}

} // namespace

model::TMorvaneScenario& TFormOptimisation::CurrentScenario() const {
    model::TMorvaneScenario* scenario =
        forms_ ? model::GetCurrentScenario(&forms_->MvMainForm().Session()) : nullptr;
    if (!scenario)
        throw std::logic_error("no current scenario");
    return *scenario;
}

TFormOptimisation::TFormOptimisation(QWidget* owner)
    : TLForm(owner), ui_(std::make_unique<Ui::TFormOptimisation>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    setWindowFlags(Qt::Tool);
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { ui::guardSlot([&] { Button2Click(); }); });
    connect(ui_->Button3, &QPushButton::clicked, this, &QDialog::reject);
    PropDlgContrVar = new ui::TPropertiesDialog(this);
    PropDlgContrVar->setObjectName("PropDlgContrVar");
    PropDlgObjFkt = new ui::TPropertiesDialog(this);
    PropDlgObjFkt->setObjectName("PropDlgObjFkt");
}

TFormOptimisation::~TFormOptimisation() = default;

void TFormOptimisation::LoadTables() {
    model::TMorvaneScenario& scenario = CurrentScenario();
    const TProgramForms& forms = *forms_;
    PropDlgContrVar->NewItemCallback = [&forms](model::TControlVariablesSet*& item) {
        return forms.NewControlVariablesSetCallback(item);
    };
    PropDlgContrVar->EditItemCallback = [&forms](model::TControlVariablesSet& item) {
        return forms.EditControlVariablesSetCallback(item);
    };
    PropDlgContrVar->ReorderAllowed = true;
    PropDlgContrVar->executeDontShow(idAndName<model::TControlVariablesSet>(),
                                     scenario.ControlVariablesSets());
    embed(*PropDlgContrVar, *ui_->PanelContrVar);
    PropDlgObjFkt->NewItemCallback = [&forms](model::TMultiObjectiveFunction*& item) {
        return forms.NewObjectiveFunctionCallback(item);
    };
    PropDlgObjFkt->EditItemCallback = [&forms](model::TMultiObjectiveFunction& item) {
        return forms.EditObjectiveFunctionCallback(item);
    };
    PropDlgObjFkt->ReorderAllowed = true;
    PropDlgObjFkt->executeDontShow(idAndName<model::TMultiObjectiveFunction>(),
                                   scenario.MultiObjectiveFunctions());
    embed(*PropDlgObjFkt, *ui_->PanelObjFunct);
}

void TFormOptimisation::showEvent(QShowEvent* event) {
    ui::guardSlot([&] { LoadTables(); });
    TLForm::showEvent(event);
}

model::TControlVariablesSet* TFormOptimisation::SelectedControlVariables() const {
    return selectedObject<model::TControlVariablesSet>(*PropDlgContrVar);
}

model::TMultiObjectiveFunction* TFormOptimisation::SelectedObjectiveFunction() const {
    return selectedObject<model::TMultiObjectiveFunction>(*PropDlgObjFkt);
}

void TFormOptimisation::Button2Click() {
    model::TControlVariablesSet* variables = SelectedControlVariables();
    model::TMultiObjectiveFunction* objectives = SelectedObjectiveFunction();
    if (!variables || !objectives)
        return;
    (new model::TOptimisation(CurrentScenario(), variables, objectives))->Execute();
}

} // namespace app
