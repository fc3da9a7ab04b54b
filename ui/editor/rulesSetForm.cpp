#include "ui/editor/rulesSetForm.h"

#include "model/rules/rulesSet.h"
#include "model/run/runScenario.h"
#include "model/run/simulation.h"
#include "platform/catalogue.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesForm.h"
#include "ui_rulesSetForm.h"

#include <QPushButton>
#include <algorithm>
#include <memory>

namespace ui {

namespace {} // namespace

bool SimulateWithRulesSet(model::TRunScenario& scenario, model::TRulesSet& set) {
    auto simulation = std::make_unique<model::TSimulation>(scenario, &set);
    if (!simulation->Execute())
        return false;
    simulation.release();
    return true;
}

TRulesSetForm::TRulesSetForm(TRulesForm& rulesForm, TRulesReservoirChartForm& chartForm, QWidget* owner)
    : TLForm(owner), SimulateWithRules(SimulateWithRulesSet), ui_(std::make_unique<Ui::TRulesSetForm>()),
      rulesForm_(rulesForm), chartForm_(chartForm) {
    SetupDesign(*ui_);
    const auto guarded = [this](void (TRulesSetForm::*handler)()) {
        return [this, handler] { guardSlot([this, handler] { (this->*handler)(); }); };
    };
    connect(ui_->BitBtn1, &QPushButton::clicked, this, guarded(&TRulesSetForm::BitBtn1Click));
    connect(ui_->BitBtn2, &QPushButton::clicked, this, guarded(&TRulesSetForm::BitBtn2Click));
    connect(ui_->BitBtn3, &QPushButton::clicked, this, guarded(&TRulesSetForm::BitBtn3Click));
    connect(ui_->BitBtn4, &QPushButton::clicked, this, guarded(&TRulesSetForm::BitBtn4Click));
    connect(ui_->BitBtn5, &QPushButton::clicked, this, guarded(&TRulesSetForm::BitBtn5Click));
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->StrGrdRulesSet, &TKvStringGrid::MouseDown, this, [this](int, int row) { mouseRow_ = row; });
    connect(ui_->StrGrdRulesSet, &QTableWidget::cellDoubleClicked, this,
            guarded(&TRulesSetForm::StrGrdRulesSetDblClick));
    ui_->StrGrdRulesSet->SetColWidth(0, 40);
    translateForm(*this);
}

TRulesSetForm::~TRulesSetForm() = default;

void TRulesSetForm::ShowRulesSets(model::TRunScenario& scenario) {
    SetScenario(scenario);
    exec();
}

void TRulesSetForm::SetScenario(model::TRunScenario& scenario) {
    scenario_ = &scenario;
    mouseRow_ = -1;
    FillList();
}

void TRulesSetForm::FillList() {
    TKvStringGrid& grid = *ui_->StrGrdRulesSet;
    grid.ClearCells();
    grid.SetCells(0, 0, translated("Nr"));
    grid.SetCells(1, 0, translated("Name"));
    grid.SetCells(2, 0, translated("Last status"));
    const auto& sets = scenario_->RulesSets();
    grid.SetRowCount(std::max(2, sets.Count() + 1));
    int row = 1;
    for (model::TRulesSet* set : sets) {
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, QString::fromStdString(set->NAME()));
        grid.SetCells(2, row, translated(set->HasCompletedSimulation() ? "Simulated" : "Not evaluated"));
        grid.SetObjects(0, row, set);
        ++row;
    }
}

model::TRulesSet* TRulesSetForm::SetOfRow(int row) const {
    const TKvStringGrid& grid = *ui_->StrGrdRulesSet;
    if (row < 1 || row >= grid.RowCount())
        return nullptr;
    return grid.Objects<model::TRulesSet>(0, row);
}

int TRulesSetForm::SelectedRow() const {
    return ui_->StrGrdRulesSet->Selection().Top;
}

void TRulesSetForm::BitBtn1Click() {
    model::TRulesSet* set = SetOfRow(SelectedRow());
    if (!set || !SimulateWithRules)
        return;
    if (SimulateWithRules(*scenario_, *set))
        FillList();
}

void TRulesSetForm::BitBtn2Click() {
    model::TRulesSet* set = nullptr;
    if (rulesForm_.NewRulesSet(set))
        FillList();
}

void TRulesSetForm::BitBtn3Click() {
    OpenRow(SelectedRow());
}

void TRulesSetForm::StrGrdRulesSetDblClick() {
    OpenRow(mouseRow_);
}

void TRulesSetForm::OpenRow(int row) {
    model::TRulesSet* set = SetOfRow(row);
    if (set && rulesForm_.EditRulesSet(*set))
        FillList();
}

void TRulesSetForm::BitBtn4Click() {
    model::TRulesSet* set = SetOfRow(SelectedRow());
    if (!set)
        return;
    // Freeing the set takes it out of the scenario's list and out of the runs that used it.
    delete set;
    FillList();
}

void TRulesSetForm::BitBtn5Click() {
    chartForm_.ShowRulesChart(*scenario_, SetOfRow(mouseRow_));
}

} // namespace ui
