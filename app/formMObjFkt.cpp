#include "app/formMObjFkt.h"

#include "app/frmObjFktCriterion.h"
#include "model/network/messageDialog.h"
#include "model/network/net.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui_formMObjFkt.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace app {

namespace {

// The types without an element, which a multi-objective function holds once at the most.
constexpr bool isOncePerFunction(std::uint8_t type) {
    return type >= 1 && type <= 6;
}

const std::vector<std::uint8_t> kOfferedTypes{3, 4, 6, 7, 8, 9, 10, 11};

} // namespace

// A tab of the form: its number, its grid and the working copies of its criteria in row order.
struct TFormMObjFkt::TiTabSheet {
    int number = 1;
    QWidget* sheet = nullptr;
    ui::TKvStringGrid* grid = nullptr;
    std::vector<std::unique_ptr<model::TObjFktCriterion>> criteria;
};

TFormMObjFkt::TFormMObjFkt(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormMObjFkt>()) {
    ui_->setupUi(this);
    connect(ui_->BitBtnNewCrit, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnNewCritClick(); }); });
    connect(ui_->BitBtnDeleteCrit, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnDeleteCritClick(); }); });
    FinishCreation(*ui_->Button2, *ui_->Button1);
}

TFormMObjFkt::~TFormMObjFkt() {
    ClearTabs();
}

void TFormMObjFkt::ResetForm(model::TMorvaneScenario& scenario) {
    scenario_ = &scenario;
    RestoreState();
    const std::int32_t last = model::LastUsedID(scenario, model::kMultiObjectiveFunctionsSequence);
    ui_->EdtName->setText("MOBJ" + QString::number(static_cast<qint64>(last) + 1));
    used_.clear();
    available_ = kOfferedTypes;
}

void TFormMObjFkt::Mark(std::uint8_t type) {
    if (!isOncePerFunction(type))
        return;
    std::erase(available_, type);
    used_.push_back(type);
}

void TFormMObjFkt::Unmark(std::uint8_t type) {
    if (!isOncePerFunction(type))
        return;
    std::erase(used_, type);
    available_.insert(std::upper_bound(available_.begin(), available_.end(), type), type);
}

void TFormMObjFkt::NewTab() {
    auto tab = std::make_unique<TiTabSheet>();
    for (const auto& existing : tabs_)
        tab->number = std::max(tab->number, existing->number + 1);
    tab->sheet = new QWidget(ui_->PageControlOF);
    auto* sheetLayout = new QVBoxLayout(tab->sheet);
    tab->grid = new ui::TKvStringGrid(tab->sheet);
    tab->grid->setObjectName(QStringLiteral("CriteriaGrid%1").arg(tab->number));
    tab->grid->SetColCount(4);
    tab->grid->SetRowCount(2);
    tab->grid->SetFixedRows(1);
    tab->grid->SetFixedCols(0);
    tab->grid->SetRowSelect(true);
    tab->grid->SetDefaultColWidth(80);
    tab->grid->SetColWidth(0, 30);
    tab->grid->SetColWidth(1, 150);
    tab->grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    const char* headers[] = {"", "Criterion type", "Reference object", "Weight coefficient"};
    for (int column = 0; column < 4; ++column)
        tab->grid->SetCells(column, 0,
                            QString::fromStdString(*headers[column] ? platform::tr(headers[column]) : ""));
    sheetLayout->addWidget(tab->grid);
    ui::TKvStringGrid* grid = tab->grid;
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ui::guardSlot([&] { EditCriterionRow(row); }); });
    const QString caption = "Obj. Function " + QStringLiteral(" ") + QString::number(tab->number);
    ui_->PageControlOF->addTab(tab->sheet, caption);
    ui_->PageControlOF->setCurrentWidget(tab->sheet);
    ShowRows(*tab);
    tabs_.push_back(std::move(tab));
}

void TFormMObjFkt::ShowRows(TiTabSheet& tab) const {
    ui::TKvStringGrid& grid = *tab.grid;
    grid.SetRowCount(static_cast<int>(tab.criteria.size()) + 2);
    for (int row = 1; row < grid.RowCount(); ++row) {
        const model::TObjFktCriterion* criterion = row <= static_cast<int>(tab.criteria.size())
                                                       ? tab.criteria[static_cast<std::size_t>(row - 1)].get()
                                                       : nullptr;
        grid.SetCells(0, row, criterion ? QString::number(row) : QString());
        grid.SetCells(1, row,
                      criterion ? QString::fromStdString(model::CriterionTypeName(criterion->Type))
                                : QString());
        grid.SetCells(2, row,
                      criterion
                          ? QString::fromStdString(criterion->Reference ? criterion->Reference->NAME() : "-")
                          : QString());
        grid.SetCells(3, row,
                      criterion ? QString::fromStdString(platform::formatGeneral(criterion->Weight))
                                : QString());
        grid.SetObjects(0, row, const_cast<model::TObjFktCriterion*>(criterion));
    }
}

TFormMObjFkt::TiTabSheet& TFormMObjFkt::ActiveTab() const {
    QWidget* sheet = ui_->PageControlOF->currentWidget();
    const auto found =
        std::find_if(tabs_.begin(), tabs_.end(), [sheet](const auto& tab) { return tab->sheet == sheet; });
    if (found == tabs_.end())
        throw std::logic_error("no criteria tab");
    return **found;
}

ui::TKvStringGrid& TFormMObjFkt::ActiveGrid() const {
    return *ActiveTab().grid;
}

void TFormMObjFkt::AddCriterion(TiTabSheet& tab, std::unique_ptr<model::TObjFktCriterion> criterion) {
    Mark(criterion->Type);
    tab.criteria.push_back(std::move(criterion));
}

void TFormMObjFkt::BitBtnNewCritClick() {
    model::TObjFktCriterion* criterion = nullptr;
    if (!criterionForm_->NewCriterion(*scenario_, available_, criterion))
        return;
    TiTabSheet& tab = ActiveTab();
    AddCriterion(tab, std::unique_ptr<model::TObjFktCriterion>(criterion));
    ShowRows(tab);
}

void TFormMObjFkt::BitBtnDeleteCritClick() {
    TiTabSheet& tab = ActiveTab();
    const ui::TGridRect selection = tab.grid->Selection();
    for (int row = std::min(selection.Bottom, static_cast<int>(tab.criteria.size()));
         row >= std::max(1, selection.Top); --row) {
        const auto index = static_cast<std::size_t>(row - 1);
        Unmark(tab.criteria[index]->Type);
        tab.criteria.erase(tab.criteria.begin() + static_cast<std::ptrdiff_t>(index));
    }
    ShowRows(tab);
}

void TFormMObjFkt::EditCriterionRow(int row) {
    TiTabSheet& tab = ActiveTab();
    if (row < 1 || row > static_cast<int>(tab.criteria.size()))
        return;
    if (criterionForm_->EditCriterion(*scenario_, available_,
                                      *tab.criteria[static_cast<std::size_t>(row - 1)]))
        ShowRows(tab);
}

void TFormMObjFkt::ObjectToForm(model::TMultiObjectiveFunction& item) {
    ResetForm(static_cast<model::TMorvaneScenario&>(item.Scenario()));
    ui_->EdtName->setText(QString::fromStdString(item.NAME()));
    ui_->Memo1->appendPlainText(QString::fromStdString(item.DESCR));
    for (int f = 0; f < item.Count(); ++f) {
        NewTab();
        const model::TObjectiveFunction& function = *item.GetObjectiveFunction(f);
        for (int c = 0; c < function.Count(); ++c) {
            const model::TObjFktCriterion& stored = *function.GetCriterion(c);
            AddCriterion(*tabs_.back(), std::make_unique<model::TObjFktCriterion>(stored.Type, stored.Weight,
                                                                                  stored.Reference));
        }
        ShowRows(*tabs_.back());
    }
    if (tabs_.empty())
        NewTab();
}

void TFormMObjFkt::FormToObject(model::TMultiObjectiveFunction& item) const {
    item.SetNAME(ui_->EdtName->text().toStdString());
    item.DESCR = ui_->Memo1->toPlainText().toStdString();
    item.Clear();
    for (const auto& tab : tabs_) {
        model::TObjectiveFunction* function = item.AddObjectiveFunction();
        for (const auto& criterion : tab->criteria)
            function->AddCriterion(criterion->Type, criterion->Reference, criterion->Weight);
    }
}

void TFormMObjFkt::CollectErrors(model::TMessageDialog& messages) {
    if (ui_->EdtName->text().isEmpty())
        ui::AddError(messages, platform::N_("The item should have a name"));
    for (int index = 0; index < ui_->PageControlOF->count(); ++index) {
        QWidget* sheet = ui_->PageControlOF->widget(index);
        const auto found = std::find_if(tabs_.begin(), tabs_.end(),
                                        [sheet](const auto& tab) { return tab->sheet == sheet; });
        if (found != tabs_.end() && (*found)->criteria.empty())
            messages.Add(platform::formatText(platform::tr("The objective function %s has no criteria"),
                                              ui_->PageControlOF->tabText(index).toStdString()),
                         model::TMessageKind::Error);
    }
}

void TFormMObjFkt::ClearTabs() {
    while (ui_->PageControlOF->count() > 0)
        delete ui_->PageControlOF->widget(0);
    tabs_.clear();
    used_.clear();
}

bool TFormMObjFkt::NewMultiObjectiveFunction(model::TMultiObjectiveFunction*& item) {
    item = nullptr;
    model::TMorvaneScenario* scenario = ui::FormScenario();
    if (!scenario)
        return false;
    ResetForm(*scenario);
    NewTab();
    const bool confirmed = ShowModal();
    if (confirmed) {
        item = new model::TMultiObjectiveFunction(*scenario);
        FormToObject(*item);
        item->Changed();
    }
    ClearTabs();
    return confirmed;
}

bool TFormMObjFkt::EditMultiObjectiveFunction(model::TMultiObjectiveFunction& item) {
    ObjectToForm(item);
    const bool confirmed = ShowModal();
    if (confirmed) {
        FormToObject(item);
        item.Changed();
    }
    ClearTabs();
    return confirmed;
}

} // namespace app
