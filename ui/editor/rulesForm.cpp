#include "ui/editor/rulesForm.h"

#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/rules/rulesSet.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/ruleRowForms.h"
#include "ui_rulesForm.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kGeneralTab = 0;
constexpr int kReservoirsTab = 1;
constexpr int kBoreholesTab = 2;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

void setHeaders(TKvStringGrid& grid, std::initializer_list<const char*> headers) {
    int column = 0;
    for (const char* header : headers)
        grid.SetCells(column++, 0, translated(header));
}

// One row per component of the list, carrying it, with empty parameter cells.
template <typename List> void fillRows(TKvStringGrid& grid, const List& list) {
    grid.ClearCells();
    grid.SetRowCount(std::max(2, list.Count() + 1));
    int row = 1;
    for (auto* component : list) {
        grid.SetCells(0, row, text(component->NAME()));
        grid.SetObjects(0, row, component);
        ++row;
    }
}

} // namespace

TRulesForm::TRulesForm(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TRulesForm>()),
      reservoirRuleForm_(new TFormRuleReservoir(this)), bhGroupRuleForm_(new TFormRuleBHGroup(this)) {
    SetupDesign(*ui_);
    connect(ui_->StrGrdResRules, &TKvStringGrid::MouseDown, this,
            [this](int, int row) { resMouseRow_ = row; });
    connect(ui_->StrGrdBHRules, &TKvStringGrid::MouseDown, this, [this](int, int row) { bhMouseRow_ = row; });
    connect(ui_->StrGrdResRules, &QTableWidget::cellDoubleClicked, this,
            [this] { guardSlot([this] { EditReservoirRow(resMouseRow_); }); });
    connect(ui_->StrGrdBHRules, &QTableWidget::cellDoubleClicked, this,
            [this] { guardSlot([this] { EditBHGroupRow(bhMouseRow_); }); });
    ui_->StrGrdResRules->SetColWidth(0, 180);
    ui_->StrGrdBHRules->SetColWidth(0, 180);
    FinishCreation(*ui_->Button2, *ui_->Button3);
}

TRulesForm::~TRulesForm() = default;

bool TRulesForm::NewRulesSet(model::TRulesSet*& set) {
    set = nullptr;
    model::TMorvaneScenario* scenario = FormScenario();
    if (!scenario)
        return false;
    ResetForm(*scenario);
    if (!ShowModal())
        return false;
    auto created = std::make_unique<model::TRulesSet>(*scenario);
    FormToObject(*created);
    set = created.release();
    return true;
}

bool TRulesForm::EditRulesSet(model::TRulesSet& set) {
    ObjectToForm(set);
    if (!ShowModal())
        return false;
    FormToObject(set);
    set.Changed();
    return true;
}

void TRulesForm::ResetForm(const model::TNetScenario& scenario) {
    shownValues_.Clear();
    RestoreState();
    NameEdit().setText(
        "RS" +
        QString::number(static_cast<qint64>(model::LastUsedID(scenario, model::kRulesSetsSequence)) + 1));
    SetUsage(false);
    TKvStringGrid& reservoirs = *ui_->StrGrdResRules;
    fillRows(reservoirs, scenario.Reservoirs());
    setHeaders(reservoirs,
               {platform::N_("Reservoir name"), "A", "B", platform::N_("A dry"), platform::N_("B dry")});
    ui_->PageControl1->setTabVisible(kReservoirsTab, scenario.Reservoirs().Count() > 0);
    TKvStringGrid& groups = *ui_->StrGrdBHRules;
    fillRows(groups, scenario.BoreholeGroups());
    setHeaders(groups, {platform::N_("Borehole group name"), platform::N_("Upper Threshold"),
                        platform::N_("Lower Threshold")});
    ui_->PageControl1->setTabVisible(kBoreholesTab, scenario.BoreholeGroups().Count() > 0);
}

void TRulesForm::SetUsage(bool used) {
    ui_->chckBoxSim->setChecked(used);
    ui_->chckBoxNoEval->setChecked(!used);
    ui_->StrGrdResRules->setEnabled(!used);
    ui_->StrGrdBHRules->setEnabled(!used);
}

void TRulesForm::ObjectToForm(const model::TRulesSet& set) {
    ResetForm(set.Scenario());
    NameEdit().setText(text(set.NAME()));
    SetUsage(set.HasCompletedSimulation());
    ui_->Memo1->setPlainText(text(set.DESCR));
    TKvStringGrid& reservoirs = *ui_->StrGrdResRules;
    for (int row = 1; row < reservoirs.RowCount(); ++row) {
        int index = -1;
        const auto* reservoir = reservoirs.Objects<const model::TReservoir>(0, row);
        if (!reservoir || !set.FindReservoirRule(reservoir, index))
            continue;
        const model::TReservoirRulePair& pair = set.ReservoirRules[static_cast<std::size_t>(index)];
        for (std::size_t season = 0; season < 2; ++season)
            if (pair[season].Parametric) {
                const int column = 1 + 2 * static_cast<int>(season);
                reservoirs.SetCells(column, row, text(pair[season].A));
                reservoirs.SetCells(column + 1, row, text(pair[season].B));
            }
    }
    TKvStringGrid& groups = *ui_->StrGrdBHRules;
    for (int row = 1; row < groups.RowCount(); ++row) {
        int index = -1;
        const auto* group = groups.Objects<const model::TBoreholeGroup>(0, row);
        if (!group || !set.FindBHGroupRule(group, index))
            continue;
        const model::TBHGroupRule& rule = set.BHGroupRules[static_cast<std::size_t>(index)];
        groups.SetCells(1, row, text(rule.UpperThreshold));
        groups.SetCells(2, row, text(rule.LowerThreshold));
    }
}

void TRulesForm::FormToObject(model::TRulesSet& set) const {
    set.SetNAME(NameEdit().text().toStdString());
    set.DESCR = ui_->Memo1->toPlainText().toStdString();
    const TKvStringGrid& reservoirs = *ui_->StrGrdResRules;
    if (ui_->PageControl1->isTabVisible(kReservoirsTab))
        for (int row = 1; row < reservoirs.RowCount(); ++row) {
            auto* reservoir = reservoirs.Objects<model::TReservoir>(0, row);
            if (!reservoir)
                continue;
            int index = -1;
            if (!set.FindReservoirRule(reservoir, index)) {
                index = static_cast<int>(set.ReservoirRules.size());
                set.ReservoirRules.emplace_back();
            }
            model::TReservoirRulePair& pair = set.ReservoirRules[static_cast<std::size_t>(index)];
            // The wet-season cells decide for both seasons.
            const bool parametric =
                !reservoirs.Cells(1, row).isEmpty() || !reservoirs.Cells(2, row).isEmpty();
            for (std::size_t season = 0; season < 2; ++season) {
                model::TReservoirRule& rule = pair[season];
                rule.Reservoir = reservoir;
                rule.Parametric = parametric;
                if (parametric) {
                    const int column = 1 + 2 * static_cast<int>(season);
                    rule.A = reservoirs.Cells(column, row).toStdString();
                    rule.B = reservoirs.Cells(column + 1, row).toStdString();
                }
            }
        }
    const TKvStringGrid& groups = *ui_->StrGrdBHRules;
    if (ui_->PageControl1->isTabVisible(kBoreholesTab))
        for (int row = 1; row < groups.RowCount(); ++row) {
            auto* group = groups.Objects<model::TBoreholeGroup>(0, row);
            if (!group)
                continue;
            int index = -1;
            if (!set.FindBHGroupRule(group, index)) {
                index = static_cast<int>(set.BHGroupRules.size());
                set.BHGroupRules.emplace_back();
            }
            model::TBHGroupRule& rule = set.BHGroupRules[static_cast<std::size_t>(index)];
            rule.BoreholeGroup = group;
            rule.UpperThreshold = groups.Cells(1, row).toStdString();
            rule.LowerThreshold = groups.Cells(2, row).toStdString();
        }
}

void TRulesForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item should have a name"));
}

void TRulesForm::EditReservoirRow(int row) {
    TKvStringGrid& grid = *ui_->StrGrdResRules;
    if (!grid.isEnabled() || row < 1 || row >= grid.RowCount() || grid.Objects(0, row).isNull())
        return;
    bool parametric = true;
    QString texts[4];
    for (int column = 1; column <= 4; ++column)
        texts[column - 1] = grid.Cells(column, row);
    if (!reservoirRuleForm_->EditReservoirRule(parametric, texts[0], texts[1], texts[2], texts[3]))
        return;
    for (int column = 1; column <= 4; ++column)
        grid.SetCells(column, row, texts[column - 1]);
}

void TRulesForm::EditBHGroupRow(int row) {
    TKvStringGrid& grid = *ui_->StrGrdBHRules;
    if (!grid.isEnabled() || row < 1 || row >= grid.RowCount() || grid.Objects(0, row).isNull())
        return;
    QString lower = grid.Cells(2, row);
    QString upper = grid.Cells(1, row);
    if (!bhGroupRuleForm_->EditBHGroupRule(lower, upper))
        return;
    grid.SetCells(1, row, upper);
    grid.SetCells(2, row, lower);
}

void TRulesForm::showEvent(QShowEvent* event) {
    ui_->PageControl1->setCurrentIndex(kGeneralTab);
    TComponentForm::showEvent(event);
}

} // namespace ui
