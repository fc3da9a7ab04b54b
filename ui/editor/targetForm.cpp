#include "ui/editor/targetForm.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/messageDialog.h"
#include "model/network/modelUtils.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui_targetForm.h"

#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

namespace ui {

namespace {

constexpr int kGeneralTab = 0;
constexpr int kDataTab = 1;
constexpr int kValidationTab = 2;

// A list entry carries its object as the class the list holds: references as TGentity, return nodes as
// TNode, so that an object is found again by its pointer.
template <typename T> QVariant carried(T* object) {
    return QVariant::fromValue(object);
}

template <typename T> T* carriedBy(const QComboBox& box) {
    return box.currentData().value<T*>();
}

bool isCategory(int category, std::initializer_list<int> categories) {
    return std::find(categories.begin(), categories.end(), category) != categories.end();
}

bool returnsWater(int category) {
    return isCategory(category, {1, 2});
}

// The categories an element offers to a new target, in number order; none for an element that
// cannot carry a target, all nine when no element is given.
std::vector<int> offeredCategories(const model::TGentity* element) {
    if (!element)
        return {1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (dynamic_cast<const model::TJunction*>(element) || dynamic_cast<const model::TRiverNode*>(element))
        return {1, 2};
    if (dynamic_cast<const model::TReservoir*>(element))
        return {1, 2, 6, 7, 8};
    if (dynamic_cast<const model::TAqueduct*>(element) || dynamic_cast<const model::TRiver*>(element))
        return {3, 4, 5};
    if (dynamic_cast<const model::TTurbine*>(element))
        return {9};
    return {};
}

// The first category offered: 1 for nodes and no element, 3 for conduits, 9 for turbines.
int defaultCategory(const model::TGentity* element) {
    return offeredCategories(element).front();
}

const char* referenceLabel(int category) {
    if (isCategory(category, {3, 4, 5}))
        return platform::N_("Conduit");
    if (isCategory(category, {6, 7, 8}))
        return platform::N_("Reservoir");
    if (category == 9)
        return platform::N_("Turbine");
    return platform::N_("Node");
}

// The value unit of a category; empty for "No spill", which has no value.
QString valueUnit(int category) {
    if (isCategory(category, {3, 4, 5}))
        return "m3/s";
    if (isCategory(category, {1, 2, 6, 7}))
        return "hm3";
    if (category == 9)
        return "GWh";
    return {};
}

std::optional<double> parsedValue(const TShownValues& shown, const QObject& control, const QString& text) {
    if (text.isEmpty())
        return model::kMissingValue;
    if (const auto stored = shown.Stored(control, text))
        return stored;
    return platform::parseDouble(text.toStdString());
}

std::optional<std::int32_t> parsedYear(const QString& text) {
    if (text.isEmpty())
        return model::kMissingInteger;
    const auto year = platform::parseInteger(text.toStdString());
    if (!year || *year < INT32_MIN || *year > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*year);
}

bool rowIsEmpty(const TKvStringGrid& grid, int row) {
    for (int column = 0; column < grid.ColCount(); ++column)
        if (!grid.Cells(column, row).isEmpty())
            return false;
    return true;
}

} // namespace

// Everything the form will write, read before any of it is written: a grid that cannot be read (only
// possible while its rules are not checked, in constant mode) leaves the stored values as they are.
struct TTargetForm::Staging {
    std::string name;
    bool showName = false;
    int category = 1;
    model::TGentity* reference = nullptr;
    int priority = 0;
    model::TNode* returnNode = nullptr;
    std::optional<double> returnRatio;
    std::string description;
    double constantValue = model::kMissingValue;
    bool constant = true;
    std::optional<std::vector<model::TRecPeriod>> specific;
    std::optional<std::vector<double>> initial;
};

TTargetForm::TTargetForm(QWidget* owner) : TComponentForm(owner), ui_(std::make_unique<Ui::TTargetForm>()) {
    SetupDesign(*ui_);
    const auto guarded = [this](auto action) {
        return [this, action] { guardSlot([this, action] { action(this); }); };
    };
    connect(ui_->CmbBoxCat, &QComboBox::activated, this, [this](int index) {
        guardSlot([this, index] { SetCategory(ui_->CmbBoxCat->itemData(index).toInt()); });
    });
    connect(ui_->CheckBoxFixDC, &QCheckBox::clicked, this, [this](bool on) { SetConstantMode(on); });
    connect(ui_->ToolButton1, &QToolButton::clicked, this,
            guarded([](TTargetForm* form) { form->NewLineClick(); }));
    connect(ui_->ToolButton2, &QToolButton::clicked, this,
            guarded([](TTargetForm* form) { form->DeleteLineClick(); }));
    SetConstantMode(true);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
    ui_->PageControl1->setTabVisible(kValidationTab, false);
    // The snapshot keeps the design's ten priorities, so every reset leaves no priority chosen.
    ui_->cmbBoxPriority->clear();
    for (int priority = 1; priority <= 8; ++priority)
        ui_->cmbBoxPriority->addItem(QString::number(priority));
}

TTargetForm::~TTargetForm() = default;

const model::TNetScenario& TTargetForm::Scenario() const {
    return scenario_ ? *scenario_ : *FormScenario();
}

bool TTargetForm::NewTarget(model::TTarget*& target) {
    return EnterNew(nullptr, target);
}

bool TTargetForm::NewTargetForElement(model::TGentity& element, model::TTarget*& target) {
    target = nullptr;
    if (offeredCategories(&element).empty()) {
        platform::showMessage(platform::MessageKind::Error,
                              platform::tr("No target can be associated with this network element"));
        return false;
    }
    return EnterNew(&element, target);
}

bool TTargetForm::EnterNew(model::TGentity* element, model::TTarget*& target) {
    target = nullptr;
    model::TMorvaneScenario* scenario = FormScenario();
    if (!scenario)
        return false;
    scenario_ = nullptr;
    presetReference_ = element;
    ResetForm();
    if (!ShowModal())
        return false;
    auto created = std::make_unique<model::TTarget>(*scenario);
    FormToObject(*created);
    target = created.release();
    return true;
}

bool TTargetForm::EditTarget(model::TTarget& target) {
    ObjectToForm(target);
    if (!ShowModal())
        return false;
    FormToObject(target);
    target.Changed();
    return true;
}

void TTargetForm::ResetForm() {
    const model::TNetScenario& scenario = Scenario();
    ResetControls("T", scenario);
    QComboBox& categories = *ui_->CmbBoxCat;
    categories.clear();
    for (int category : offeredCategories(presetReference_))
        categories.addItem(
            QString::fromStdString(model::TargetCategoryName(static_cast<std::uint8_t>(category))), category);
    categories.setEnabled(true);
    ui_->CmbBoxRef->setEnabled(!presetReference_);
    SetCategory(defaultCategory(presetReference_));
    ResetGrids(scenario);
    SetConstantMode(ui_->CheckBoxFixDC->isChecked());
}

void TTargetForm::ResetGrids(const model::TNetScenario& scenario) {
    const int steps = scenario.StepsPerYear();
    TKvStringGrid& data = *ui_->StrGrdData;
    data.ClearCells();
    data.SetColCount(steps + 1);
    data.SetRowCount(2);
    data.SetCells(0, 0, translated("Year"));
    TKvStringGrid& initial = *ui_->StrGrdInit;
    initial.ClearCells();
    initial.SetColCount(steps);
    initial.SetRowCount(2);
    for (int step = 1; step <= steps; ++step) {
        const QString month = QString::fromStdString(model::MonthName(step));
        data.SetCells(step, 0, month);
        initial.SetCells(step - 1, 0, month);
    }
}

void TTargetForm::SetCategory(int category) {
    category_ = category;
    ui_->CmbBoxCat->setCurrentIndex(ui_->CmbBoxCat->findData(category));
    const model::TNetScenario* scenario = scenario_ ? scenario_ : FormScenario();
    if (scenario) {
        FillReferences(*scenario);
        FillReturnNodes(*scenario);
    }
    ui_->labReference->setText(translated(referenceLabel(category)));
    const bool returns = returnsWater(category);
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->CmbBoxReturnNode, ui_->labReturnNode,
                                                            ui_->labReturnRatio, ui_->EdtReturnRatio})
        control->setVisible(returns);
    ui_->PanelTargVal->setVisible(category != 8);
    const QString unit = valueUnit(category);
    const QString timeStep =
        scenario ? QString::fromStdString(model::TNetScenario::TimeStepName(scenario->TimeStep()))
                 : QString();
    ui_->labFixDCUnits->setText(returnsWater(category) ? unit + "/" + timeStep : unit);
    ui_->MemoUnits->setPlainText(unit.isEmpty() ? QString() : " Unit\n------\n " + unit);
}

void TTargetForm::FillReferences(const model::TNetScenario& scenario) {
    QComboBox& references = *ui_->CmbBoxRef;
    references.clear();
    const auto add = [&references](const auto& list) {
        for (model::TGentity* element : list)
            references.addItem(QString::fromStdString(element->NAME()), carried(element));
    };
    if (returnsWater(category_)) {
        add(scenario.Nodes());
    } else if (isCategory(category_, {3, 4, 5})) {
        add(scenario.Aqueducts());
        add(scenario.Rivers());
    } else if (isCategory(category_, {6, 7, 8})) {
        add(scenario.Reservoirs());
    } else if (category_ == 9) {
        add(scenario.Turbines());
    }
    references.setCurrentIndex(presetReference_ ? references.findData(carried(presetReference_)) : -1);
}

void TTargetForm::FillReturnNodes(const model::TNetScenario& scenario) {
    QComboBox& nodes = *ui_->CmbBoxReturnNode;
    nodes.clear();
    nodes.addItem(translated("None"), carried<model::TNode>(nullptr));
    if (returnsWater(category_))
        for (model::TNode* node : scenario.Nodes())
            nodes.addItem(QString::fromStdString(node->NAME()), carried(node));
    nodes.setCurrentIndex(0);
}

void TTargetForm::SetConstantMode(bool on) {
    {
        const QSignalBlocker blocker(ui_->CheckBoxFixDC);
        ui_->CheckBoxFixDC->setChecked(on);
    }
    ui_->EdtConstVal->setEnabled(on);
    ui_->PageControl1->setTabVisible(kDataTab, !on);
}

void TTargetForm::ObjectToForm(const model::TTarget& target) {
    scenario_ = &target.Scenario();
    presetReference_ = nullptr;
    ResetForm();
    NameEdit().setText(QString::fromStdString(target.NAME()));
    ShowNameBox().setChecked(target.vis_show_text_name);
    SetCategory(static_cast<int>(target.CATEGORY));
    ui_->cmbBoxPriority->setCurrentIndex(target.PRIORITY >= 1 && target.PRIORITY <= 8 ? target.PRIORITY - 1
                                                                                      : -1);
    ui_->CmbBoxRef->setCurrentIndex(ui_->CmbBoxRef->findData(carried(target.REF)));
    ui_->CmbBoxReturnNode->setCurrentIndex(
        std::max(ui_->CmbBoxReturnNode->findData(carried(target.RETURN_NODE)), 0));
    // A category without return flow hides the ratio and does not check it: its stored value stays.
    ShowValue(*ui_->EdtReturnRatio, target.RETURN_RATIO);
    ui_->Memo1->setPlainText(QString::fromStdString(target.DESCR));
    SetConstantMode(target.USE_CONST_VAL);
    ShowValue(*ui_->EdtConstVal, target.CONST_DATA_VAL);
    TKvStringGrid& data = *ui_->StrGrdData;
    data.SetRowCount(std::max<int>(2, static_cast<int>(target.curve_target.size()) + 1));
    for (std::size_t record = 0; record < target.curve_target.size(); ++record) {
        const int row = static_cast<int>(record) + 1;
        const model::TRecPeriod& period = target.curve_target[record];
        data.SetCells(0, row,
                      period.YEAR == model::kMissingInteger ? QString() : QString::number(period.YEAR));
        ShowRow(data, row, 1, period.Values);
    }
    ShowRow(*ui_->StrGrdInit, 1, 0, target.PatternValues);
    ui_->CmbBoxRef->setEnabled(false);
    ui_->CmbBoxCat->setEnabled(false);
}

void TTargetForm::ShowRow(TKvStringGrid& grid, int row, int firstColumn, const std::vector<double>& values) {
    // Values of another time step fill only the columns this scenario's year has.
    const int count = std::min(static_cast<int>(values.size()), grid.ColCount() - firstColumn);
    for (int index = 0; index < count; ++index)
        grid.SetCells(firstColumn + index, row,
                      shownValues_.Show(grid, values[static_cast<std::size_t>(index)]));
}

TTargetForm::Staging TTargetForm::Stage() {
    Staging staged;
    staged.name = NameEdit().text().toStdString();
    staged.showName = ShowNameBox().isChecked();
    staged.category = category_;
    staged.reference = carriedBy<model::TGentity>(*ui_->CmbBoxRef);
    staged.priority = ui_->cmbBoxPriority->currentIndex() + 1;
    staged.returnNode = carriedBy<model::TNode>(*ui_->CmbBoxReturnNode);
    staged.returnRatio = parsedValue(shownValues_, *ui_->EdtReturnRatio, ui_->EdtReturnRatio->text());
    staged.description = ui_->Memo1->toPlainText().toStdString();
    staged.constantValue = ReadValue(*ui_->EdtConstVal);
    staged.constant = ui_->CheckBoxFixDC->isChecked();
    TKvStringGrid& data = *ui_->StrGrdData;
    data.SortByColumn(0, true);
    staged.specific.emplace();
    for (int row = 1; row < data.RowCount() && staged.specific; ++row) {
        if (rowIsEmpty(data, row))
            continue;
        model::TRecPeriod period;
        const auto year = parsedYear(data.Cells(0, row));
        for (int column = 1; column < data.ColCount() && year; ++column) {
            const auto value = parsedValue(shownValues_, data, data.Cells(column, row));
            if (!value) {
                staged.specific.reset();
                break;
            }
            period.Values.push_back(*value);
        }
        if (!year)
            staged.specific.reset();
        if (staged.specific) {
            period.YEAR = *year;
            staged.specific->push_back(std::move(period));
        }
    }
    const TKvStringGrid& initial = *ui_->StrGrdInit;
    staged.initial.emplace();
    if (!rowIsEmpty(initial, 1))
        for (int column = 0; column < initial.ColCount() && staged.initial; ++column) {
            const auto value = parsedValue(shownValues_, initial, initial.Cells(column, 1));
            if (value)
                staged.initial->push_back(*value);
            else
                staged.initial.reset();
        }
    return staged;
}

void TTargetForm::FormToObject(model::TTarget& target) {
    Staging staged = Stage();
    target.SetNAME(staged.name);
    target.vis_show_text_name = staged.showName;
    target.CATEGORY = static_cast<model::TTargetCategory>(staged.category);
    target.REF = staged.reference;
    target.PRIORITY = staged.priority;
    target.RETURN_NODE = staged.returnNode;
    if (staged.returnRatio)
        target.RETURN_RATIO = *staged.returnRatio;
    target.DESCR = staged.description;
    target.CONST_DATA_VAL = staged.constantValue;
    target.USE_CONST_VAL = staged.constant;
    if (staged.specific)
        target.curve_target = std::move(*staged.specific);
    if (staged.initial)
        target.PatternValues = std::move(*staged.initial);
    target.Scenario().SortTargetsByPriority();
}

void TTargetForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item should have a name"));
    if (!carriedBy<model::TGentity>(*ui_->CmbBoxRef))
        AddError(messages, platform::N_("The target should have a reference"));
    const QString constant = ui_->EdtConstVal->text();
    if (!constant.isEmpty() && !IsReal(constant))
        AddError(messages, platform::N_("The target should have real values"));
    // A hidden ratio (no return flow) keeps its stored value, so it is not checked.
    if (returnsWater(category_) && !IsRealIn(ui_->EdtReturnRatio->text(), 0, 0.999))
        AddError(messages, platform::N_("The return ratio should have a real value between 0..0.999"));
    if (!platform::parseInteger(ui_->cmbBoxPriority->currentText().toStdString()))
        AddError(messages, platform::N_("A target priority should be given"));
    if (ui_->CheckBoxFixDC->isChecked())
        return;
    const TKvStringGrid& data = *ui_->StrGrdData;
    for (int row = 1; row < data.RowCount(); ++row) {
        const QString year = data.Cells(0, row);
        if (year.isEmpty())
            continue;
        const auto value = platform::parseInteger(year.toStdString());
        if (!value || *value < 1900 || *value > INT32_MAX) {
            AddError(messages,
                     platform::N_("The target year should have an integer value greater than 1899"));
            break;
        }
    }
    for (int column = 1; column < data.ColCount(); ++column)
        for (int row = 1; row < data.RowCount(); ++row) {
            const QString text = data.Cells(column, row);
            if (!text.isEmpty() && !IsReal(text)) {
                AddError(messages, platform::N_("The target should have real values"));
                break;
            }
        }
    const TKvStringGrid& initial = *ui_->StrGrdInit;
    for (int column = 0; column < initial.ColCount(); ++column) {
        const QString text = initial.Cells(column, 1);
        if (!text.isEmpty() && !IsReal(text)) {
            AddError(messages, platform::N_("The initial target should have real values"));
            break;
        }
    }
}

void TTargetForm::NewLineClick() {
    ui_->StrGrdData->SetRowCount(ui_->StrGrdData->RowCount() + 1);
}

void TTargetForm::DeleteLineClick() {
    TKvStringGrid& data = *ui_->StrGrdData;
    const int row = data.Selection().Top;
    if (row < 1 || row >= data.RowCount())
        return;
    if (data.RowCount() <= 2) {
        for (int column = 0; column < data.ColCount(); ++column)
            data.SetCells(column, row, {});
        return;
    }
    data.MoveRow(row, data.RowCount() - 1);
    data.SetRowCount(data.RowCount() - 1);
}

void TTargetForm::showEvent(QShowEvent* event) {
    ui_->PageControl1->setCurrentIndex(kGeneralTab);
    TComponentForm::showEvent(event);
}

} // namespace ui
