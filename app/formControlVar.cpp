#include "app/formControlVar.h"

#include "model/network/messageDialog.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui_formControlVar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace app {

namespace {

using Candidates = std::vector<std::unique_ptr<model::TControlVariable>>;

// The text after the name, and the resolutions 1..4 a type allows.
struct TypeView {
    const char* reference;
    std::array<bool, 4> resolutions;
};

const TypeView& typeView(model::TControlVariableType type) {
    static const std::array<TypeView, 12> views{{
        {" reservoir: %s", {true, true, false, false}},
        {" reservoir: %s", {true, true, false, false}},
        {" BH: %s", {true, true, false, false}},
        {" BH: %s", {true, true, false, false}},
        {" reservoir: %s", {true, true, true, false}},
        {" reservoir: %s", {true, true, true, false}},
        {": %s", {true, false, false, false}},
        {" node: %s", {true, false, true, true}},
        {" node: %s", {true, false, true, true}},
        {" aqueduct %s", {true, false, true, true}},
        {" aqueduct: %s", {true, false, true, true}},
        {" aqueduct: %s", {true, false, true, true}},
    }};
    return views.at(static_cast<std::size_t>(std::clamp<int>(type, 1, 12) - 1));
}

// The variable type of a target's category; 0 for a category that gives none.
model::TControlVariableType targetVariableType(model::TTargetCategory category) {
    switch (category) {
    case model::TTargetCategory::Irrigation:
        return 8;
    case model::TTargetCategory::WaterSupply:
        return 9;
    case model::TTargetCategory::MinFlow:
        return 10;
    case model::TTargetCategory::MaxFlow:
        return 11;
    case model::TTargetCategory::ConstFlow:
        return 12;
    case model::TTargetCategory::MinVolume:
        return 5;
    case model::TTargetCategory::MaxVolume:
        return 6;
    case model::TTargetCategory::PowerGeneration:
        return 7;
    default:
        return 0;
    }
}

std::unique_ptr<model::TControlVariable> candidate(model::TControlVariableType type, model::TNet* reference) {
    auto variable = std::make_unique<model::TControlVariable>(nullptr);
    variable->Type = type;
    variable->Reference = reference;
    return variable;
}

int indexIn(const Candidates& list, const model::TControlVariable* variable) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [variable](const auto& held) { return held.get() == variable; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Moves the variable at `index` of `from` to the end of `to`.
void moveTo(Candidates& from, int index, Candidates& to) {
    to.push_back(std::move(from[static_cast<std::size_t>(index)]));
    from.erase(from.begin() + index);
}

void fillGrid(ui::TKvStringGrid& grid, const Candidates& variables) {
    grid.SetRowCount(std::max<int>(2, static_cast<int>(variables.size()) + 1));
    for (int row = 1; row < grid.RowCount(); ++row) {
        const auto index = static_cast<std::size_t>(row - 1);
        grid.SetCells(0, row,
                      index < variables.size()
                          ? QString::fromStdString(TFormControlVar::DisplayText(*variables[index]))
                          : QString());
        grid.SetObjects(0, row, index < variables.size() ? variables[index].get() : nullptr);
    }
}

// One column of variables under a header, chosen by whole rows.
void setUpVariableGrid(ui::TKvStringGrid& grid, const char* header) {
    grid.SetColCount(1);
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetRowSelect(true);
    grid.SetColWidth(0, 260);
    grid.SetCells(0, 0, QString::fromStdString(platform::tr(header)));
}

} // namespace

TFormControlVar::TFormControlVar(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormControlVar>()) {
    ui_->setupUi(this);
    setUpVariableGrid(*ui_->StrGridKnownControlVars, "Known control variables");
    setUpVariableGrid(*ui_->StrGridUsedControlVars, "Used control variables");
    resolutionBoxes_ = {ui_->chckBoxConstVal, ui_->chckBoxSeason, ui_->chckBoxKnownDist,
                        ui_->chckBoxUnknownDist};
    for (std::size_t i = 0; i < resolutionBoxes_.size(); ++i) {
        const auto resolution = static_cast<std::uint8_t>(i + 1);
        connect(resolutionBoxes_[i], &QCheckBox::clicked, this,
                [this, resolution] { ui::guardSlot([&] { SetResolution(resolution); }); });
    }
    for (ui::TKvStringGrid* grid : {ui_->StrGridKnownControlVars, ui_->StrGridUsedControlVars})
        connect(grid, &QTableWidget::cellPressed, this, [this, grid](int row, int) {
            ui::guardSlot([&] {
                if (auto* variable = grid->Objects<model::TControlVariable>(0, row))
                    ShowVariable(variable);
            });
        });
    connect(ui_->BitBtnAdd, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnAddClick(); }); });
    connect(ui_->BitBtnRemove, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnRemoveClick(); }); });
    connect(ui_->BitBtnClear, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnClearClick(); }); });
    FinishCreation(*ui_->BitBtn1, *ui_->BitBtn2);
}

TFormControlVar::~TFormControlVar() = default;

std::string TFormControlVar::DisplayText(const model::TControlVariable& variable) {
    return model::ControlVariableTypeName(variable.Type) +
           platform::formatText(typeView(variable.Type).reference,
                                variable.Reference ? variable.Reference->NAME() : std::string());
}

void TFormControlVar::Load(model::TMorvaneScenario& scenario, const model::TControlVariablesSet* set) {
    RestoreState();
    shown_ = nullptr;
    known_.clear();
    used_.clear();
    const std::int32_t last = model::LastUsedID(scenario, model::kControlVariablesSetsSequence);
    ui_->edtName->setText(set ? QString::fromStdString(set->NAME())
                              : "CVS" + QString::number(static_cast<qint64>(last) + 1));
    Candidates candidates;
    for (model::TReservoir* reservoir : scenario.Reservoirs())
        if (reservoir->OPER_RULE_TYPE == model::kParametricRule)
            for (model::TControlVariableType type : {1, 2})
                candidates.push_back(candidate(type, reservoir));
    for (model::TBoreholeGroup* group : scenario.BoreholeGroups())
        for (model::TControlVariableType type : {3, 4})
            candidates.push_back(candidate(type, group));
    for (model::TTarget* target : scenario.Targets())
        if (const model::TControlVariableType type = targetVariableType(target->CATEGORY))
            candidates.push_back(candidate(type, target));
    for (auto& variable : candidates) {
        const model::TControlVariable* stored = nullptr;
        for (int i = 0; set && i < set->Count() && !stored; ++i)
            if (set->GetItem(i)->Type == variable->Type && set->GetItem(i)->Reference == variable->Reference)
                stored = set->GetItem(i);
        if (stored)
            variable->CopyFrom(*stored);
        (stored ? used_ : known_).push_back(std::move(variable));
    }
    FillGrids();
    ShowFirst(true);
}

void TFormControlVar::FillGrids() {
    fillGrid(*ui_->StrGridKnownControlVars, known_);
    fillGrid(*ui_->StrGridUsedControlVars, used_);
}

void TFormControlVar::ShowFirst(bool knownFirst) {
    const Candidates& first = knownFirst ? known_ : used_;
    const Candidates& second = knownFirst ? used_ : known_;
    ShowVariable(!first.empty() ? first.front().get() : !second.empty() ? second.front().get() : nullptr);
}

void TFormControlVar::SetResolution(std::uint8_t resolution) {
    for (std::size_t i = 0; i < resolutionBoxes_.size(); ++i) {
        const QSignalBlocker blocker(resolutionBoxes_[i]);
        resolutionBoxes_[i]->setChecked(i + 1 == resolution);
    }
}

std::uint8_t TFormControlVar::Resolution() const {
    for (std::size_t i = 0; i < resolutionBoxes_.size(); ++i)
        if (resolutionBoxes_[i]->isChecked())
            return static_cast<std::uint8_t>(i + 1);
    return 1;
}

void TFormControlVar::ShowVariable(model::TControlVariable* variable) {
    shown_ = variable;
    if (!variable)
        return;
    SetResolution(variable->Distribution);
    ui_->edtMinVal->setText(QString::fromStdString(platform::formatGeneral(variable->Minimum)));
    ui_->edtMaxVal->setText(QString::fromStdString(platform::formatGeneral(variable->Maximum)));
    const auto& allowed = typeView(variable->Type).resolutions;
    for (std::size_t i = 0; i < resolutionBoxes_.size(); ++i)
        resolutionBoxes_[i]->setEnabled(allowed[i]);
    const bool used = indexIn(used_, variable) >= 0;
    ui::TKvStringGrid& grid = used ? *ui_->StrGridUsedControlVars : *ui_->StrGridKnownControlVars;
    const int row = indexIn(used ? used_ : known_, variable) + 1;
    grid.SetSelection({0, row, 0, row});
    ui_->BitBtnAdd->setEnabled(!used);
    ui_->BitBtnRemove->setEnabled(used);
    ui_->PanelData->setEnabled(!used);
}

bool TFormControlVar::CheckVariable() {
    model::TMessageDialog messages;
    const auto minimum = platform::parseDouble(ui_->edtMinVal->text().toStdString());
    const auto maximum = platform::parseDouble(ui_->edtMaxVal->text().toStdString());
    if (!shown_)
        ui::AddError(messages, platform::N_("No control variable selected"));
    if (!minimum || *minimum < -0.000001)
        ui::AddError(
            messages,
            platform::N_("The minimum value of the control variable should be a positive real number"));
    if (!maximum)
        ui::AddError(
            messages,
            platform::N_("The maximum value of the control variable should be a positive real number"));
    if (minimum && maximum && *minimum >= *maximum)
        ui::AddError(
            messages,
            platform::N_(
                "The maximum value of the control variable should be greater than the minimum value"));
    if (messages.GetCount() > 0)
        messages.Show();
    return messages.GetCount() == 0;
}

void TFormControlVar::BitBtnAddClick() {
    const int row = ui_->StrGridKnownControlVars->Selection().Top;
    if (row < 1 || row > static_cast<int>(known_.size()) || !CheckVariable())
        return;
    model::TControlVariable& variable = *known_[static_cast<std::size_t>(row - 1)];
    variable.Distribution = Resolution();
    variable.Minimum = platform::toDouble(ui_->edtMinVal->text().toStdString());
    variable.Maximum = platform::toDouble(ui_->edtMaxVal->text().toStdString());
    moveTo(known_, row - 1, used_);
    FillGrids();
    ShowFirst(true);
}

void TFormControlVar::BitBtnRemoveClick() {
    const int row = ui_->StrGridUsedControlVars->Selection().Top;
    if (row < 1 || row > static_cast<int>(used_.size()))
        return;
    moveTo(used_, row - 1, known_);
    FillGrids();
    ShowFirst(false);
}

void TFormControlVar::BitBtnClearClick() {
    if (used_.empty())
        return;
    const auto answer = platform::messageBoxPort().show(
        platform::MessageKind::Confirmation, platform::tr("Remove all used control variables?"), {},
        platform::MessageButton::Yes | platform::MessageButton::No);
    if (answer != platform::MessageButton::Yes)
        return;
    while (!used_.empty())
        moveTo(used_, 0, known_);
    FillGrids();
    ShowFirst(true);
}

void TFormControlVar::CollectErrors(model::TMessageDialog& messages) {
    if (ui_->edtName->text().isEmpty())
        ui::AddError(messages, platform::N_("The item should have a name"));
}

void TFormControlVar::FormToObject(model::TControlVariablesSet& set) const {
    set.SetNAME(ui_->edtName->text().toStdString());
    set.Clear();
    for (const auto& used : used_) {
        auto* variable = new model::TControlVariable(&set);
        variable->CopyFrom(*used);
        set.Add(variable);
    }
}

void TFormControlVar::FreeCandidates() {
    shown_ = nullptr;
    known_.clear();
    used_.clear();
    FillGrids();
}

bool TFormControlVar::NewControlVariablesSet(model::TControlVariablesSet*& item) {
    item = nullptr;
    model::TMorvaneScenario* scenario = ui::FormScenario();
    if (!scenario)
        return false;
    Load(*scenario, nullptr);
    const bool confirmed = ShowModal();
    if (confirmed) {
        item = new model::TControlVariablesSet(*scenario);
        FormToObject(*item);
    }
    FreeCandidates();
    return confirmed;
}

bool TFormControlVar::EditControlVariablesSet(model::TControlVariablesSet& item) {
    Load(static_cast<model::TMorvaneScenario&>(item.Scenario()), &item);
    const bool confirmed = ShowModal();
    if (confirmed) {
        FormToObject(item);
        item.Changed();
    }
    FreeCandidates();
    return confirmed;
}

} // namespace app
