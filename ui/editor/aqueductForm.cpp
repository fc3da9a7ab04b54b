#include "ui/editor/aqueductForm.h"

#include "model/network/aqueductStructures.h"
#include "model/network/messageDialog.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/curveChart.h"
#include "ui/editor/fixedCells.h"
#include "ui_aqueductForm.h"

#include <QMouseEvent>

namespace ui {

namespace {

constexpr int kLeakageDecimals = 3;

TAqueductForm::TKind kindOf(const model::TAqueductStructure& structure) {
    if (dynamic_cast<const model::TPump*>(&structure))
        return TAqueductForm::kPump;
    if (dynamic_cast<const model::TTurbine*>(&structure))
        return TAqueductForm::kTurbine;
    return TAqueductForm::kAqueduct;
}

} // namespace

TAqueductForm::TAqueductForm(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TAqueductForm>()),
      recordForm_(std::make_unique<TFormAqueductData>(this)) {
    SetupDesign(*ui_);
    dischargePages_ = std::make_unique<TCurvePages>(*ui_->PageControlDC, *ui_->StrGrdDCInit,
                                                    platform::N_("Discharge [m3/s]"), 2, false, shownValues_);
    energyPages_ = std::make_unique<TCurvePages>(*ui_->PageControlPsi, *ui_->StrGrdPsiInit,
                                                 platform::N_("Psi [GWh/hm4]"), 4, true, shownValues_);
    dischargePages_->OnCurveChanged = [this](TKvStringGrid& grid) { DrawDischargeCurve(grid); };
    dischargePages_->OnGridCreated = [this](TKvStringGrid& grid) { HookCurveGrid(*dischargePages_, grid); };
    energyPages_->OnGridCreated = [this](TKvStringGrid& grid) { HookCurveGrid(*energyPages_, grid); };
    HookCurveGrid(*dischargePages_, *ui_->StrGrdDCInit);
    HookCurveGrid(*energyPages_, *ui_->StrGrdPsiInit);

    ui_->HSVBChart->SetAxisTitles(translated("Discharge [m3/s]"), translated("Head [m]"));

    ConnectHandlers();
    SetConstantDC(true);
    SetVariableOutlet(false);
    SetConstantLeakage(true);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

// The grids die after the form's members; they must not reach them any more.
TAqueductForm::~TAqueductForm() {
    for (auto hooked = curveGrids_.constBegin(); hooked != curveGrids_.constEnd(); ++hooked) {
        hooked.value().second->viewport()->removeEventFilter(this);
        disconnect(hooked.key(), nullptr, this, nullptr);
    }
}

void TAqueductForm::ConnectHandlers() {
    connect(ui_->CheckBoxFixDC, &QCheckBox::clicked, this, [this](bool on) { SetConstantDC(on); });
    connect(ui_->CheckBoxVarOutlet, &QCheckBox::clicked, this, [this](bool on) { SetVariableOutlet(on); });
    connect(ui_->CheckBoxFixLeak, &QCheckBox::clicked, this, [this](bool on) { SetConstantLeakage(on); });
    // The two reduction coefficient edits show one value.
    connect(ui_->EdtRedCoeff, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (ui_->EdtRedCoeffDC->text() != text)
            ui_->EdtRedCoeffDC->setText(text);
    });
    connect(ui_->EdtRedCoeffDC, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (ui_->EdtRedCoeff->text() != text)
            ui_->EdtRedCoeff->setText(text);
    });
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui_->PageControl1->widget(index) == ui_->TabSheetDC)
            TabSheetDCShow();
    });
    connect(ui_->ToolBtnNewDCRec, &QToolButton::clicked, this,
            [this] { guardSlot([this] { NewDischargePoint(); }); });
    connect(ui_->ToolBtnDelDCRec, &QToolButton::clicked, this,
            [this] { guardSlot([this] { dischargePages_->DeleteSelectedPoints(); }); });
    connect(ui_->ToolBtnNewPSIRec, &QToolButton::clicked, this,
            [this] { guardSlot([this] { NewEnergyPoint(); }); });
    connect(ui_->ToolBtnDelPsiRec, &QToolButton::clicked, this,
            [this] { guardSlot([this] { energyPages_->DeleteSelectedPoints(); }); });
    connect(ui_->ToolBtnNewLeakRec, &QToolButton::clicked, this, [this] { ToolBtnNewLeakRecClick(); });
    connect(ui_->ToolBtnDelLeakRec, &QToolButton::clicked, this, [this] { ToolBtnDelLeakRecClick(); });
}

// The grids take the double click on their viewport, where the mouse position gives the row.
void TAqueductForm::HookCurveGrid(TCurvePages& pages, TKvStringGrid& grid) {
    curveGrids_.insert(grid.viewport(), {&pages, &grid});
    grid.viewport()->installEventFilter(this);
    connect(grid.viewport(), &QObject::destroyed, this,
            [this](QObject* viewport) { curveGrids_.remove(viewport); });
}

bool TAqueductForm::eventFilter(QObject* watched, QEvent* event) {
    const auto hooked = curveGrids_.constFind(watched);
    if (hooked == curveGrids_.constEnd() || event->type() != QEvent::MouseButtonDblClick)
        return TComponentForm::eventFilter(watched, event);
    auto [pages, grid] = *hooked;
    const int row = grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
    guardSlot([&] {
        if (row >= 1 && !grid->Cells(0, row).isEmpty())
            EditCurvePoint(*pages, *grid, row);
        else if (row >= 1)
            pages == dischargePages_.get() ? NewDischargePoint() : NewEnergyPoint();
    });
    return true;
}

void TAqueductForm::SetTabShown(QWidget& tab, bool shown) {
    ui_->PageControl1->setTabVisible(ui_->PageControl1->indexOf(&tab), shown);
}

void TAqueductForm::SetConstantDC(bool on) {
    const QSignalBlocker blocker(ui_->CheckBoxFixDC);
    ui_->CheckBoxFixDC->setChecked(on);
    ui_->EdtFixDC->setEnabled(on);
    ui_->labFixDC->setEnabled(on);
    SetTabShown(*ui_->TabSheetDC, !on);
}

void TAqueductForm::SetVariableOutlet(bool on) {
    const QSignalBlocker blocker(ui_->CheckBoxVarOutlet);
    ui_->CheckBoxVarOutlet->setChecked(on);
    ui_->EdtOutletLevel->setEnabled(!on);
}

void TAqueductForm::SetConstantLeakage(bool on) {
    const QSignalBlocker blocker(ui_->CheckBoxFixLeak);
    ui_->CheckBoxFixLeak->setChecked(on);
    ui_->EdtFixLeak->setEnabled(on);
    SetTabShown(*ui_->TabSheetLeak, !on);
}

bool TAqueductForm::EditAqueduct(model::TAqueductStructure& structure) {
    ObjectToForm(structure);
    if (!ShowModal())
        return false;
    FormToObject(structure);
    structure.Changed();
    return true;
}

void TAqueductForm::FillReverseList(const model::TAqueductStructure& structure) {
    reverseList_.clear();
    ui_->CmbBoxReverseAq->clear();
    ui_->CmbBoxReverseAq->addItem(translated("None"));
    for (model::TAqueductStructure* other : structure.Scenario().AqueductStructures())
        if (other->NODE_UP == structure.NODE_DOWN && other->NODE_DOWN == structure.NODE_UP) {
            reverseList_.push_back(other);
            ui_->CmbBoxReverseAq->addItem(QString::fromStdString(other->NAME()));
        }
    ui_->CmbBoxReverseAq->setCurrentIndex(0);
    ui_->CmbBoxReverseAq->setVisible(!reverseList_.empty());
    ui_->LabReverseAq->setVisible(!reverseList_.empty());
}

void TAqueductForm::ResetForm(const model::TAqueductStructure& structure) {
    kind_ = kindOf(structure);
    actualCapacity_ = structure.Scenario().actual_discharge_capacity;
    ui_->Panel6->setVisible(!actualCapacity_);
    ui_->HSVBChart->Clear();
    const char* captions[] = {platform::N_("Aqueduct"), platform::N_("Pump"), platform::N_("Turbine")};
    setWindowTitle(translated(captions[kind_]));
    const bool aqueduct = kind_ == kAqueduct;
    ui_->GroupBox2->setVisible(aqueduct);
    SetTabShown(*ui_->TabSheetEnergy, !aqueduct);
    ui_->PanelAqueductCost->setVisible(aqueduct);
    ui_->PanelPump->setVisible(kind_ == kPump);
    ui_->PanelPumpCost->setVisible(kind_ == kPump);
    ui_->PanelTurbine->setVisible(kind_ == kTurbine);
    ui_->PanelTurbineEconomy->setVisible(kind_ == kTurbine);
    SetConstantDC(true);
    SetVariableOutlet(false);
    SetConstantLeakage(true);
    if (!aqueduct)
        SetTabShown(*ui_->TabSheetLeak, false);
    ResetControls(aqueduct ? "A" : kind_ == kPump ? "P" : "T", structure.Scenario());
    FillReverseList(structure);
    dischargePages_->Reset();
    energyPages_->Reset();
    TKvStringGrid& leakage = *ui_->StrGrdLeak;
    leakage.ClearCells();
    leakage.SetColCount(2);
    leakage.SetFixedRows(1);
    leakage.SetRowCount(2);
    leakage.SetCells(0, 0, translated("Date [dd/mm/yyyy]"));
    leakage.SetCells(1, 0, translated("Leakage coefficient"));
    leakage.SetCells(0, 1, translated("Initial value"));
    leakage.SetColWidth(0, 140);
    // The initial row has no date to type.
    leakage.item(1, 0)->setFlags(Qt::ItemIsEnabled);
    leakage.SetSelection({1, 1, 1, 1});
    ui_->Panel2->setEnabled(actualCapacity_);
}

void TAqueductForm::ObjectToForm(const model::TAqueductStructure& structure) {
    ResetForm(structure);
    upstream_ = structure.NODE_UP;
    downstream_ = structure.NODE_DOWN;
    ShowNameOf(structure);
    ui_->EdtUpstream->setText(QString::fromStdString(structure.Node_up_name()));
    ui_->EdtDownstream->setText(QString::fromStdString(structure.Node_down_name()));
    ShowValue(*ui_->EdtInletLevel, structure.INLETLEVEL);
    ShowValue(*ui_->EdtOutletLevel, structure.OUTLETLEVEL);
    SetVariableOutlet(structure.OUTLET_VAR);
    ShowValue(*ui_->EdtRedCoeff, structure.DECREASE_COEFF);
    const auto paired = std::find(reverseList_.begin(), reverseList_.end(), structure.PairedStructure());
    if (paired != reverseList_.end())
        ui_->CmbBoxReverseAq->setCurrentIndex(static_cast<int>(paired - reverseList_.begin()) + 1);
    (structure.vis_virtual_element ? ui_->rbVirtualElement : ui_->rbRealElement)->setChecked(true);

    const auto& capacity = structure.discharge_capacity;
    if (capacity.size() == 1 && capacity[0].HEAD.size() == 1 && capacity[0].VAL.size() == 1) {
        SetConstantDC(true);
        ShowValue(*ui_->EdtFixDC, capacity[0].VAL[0]);
        dischargePages_->Load(capacity);
    } else if (!capacity.empty()) {
        SetConstantDC(false);
        dischargePages_->Load(capacity);
    }
    LoadLeakage(structure);
    ShowValue(*ui_->edtActivationCost, structure.ACTIVATION_COST);
    if (const auto* aqueduct = dynamic_cast<const model::TAqueduct*>(&structure))
        ShowValue(*ui_->edtUnitWaterCost, aqueduct->UNIT_WATER_COST);
    if (const auto* transformer = dynamic_cast<const model::TETrans*>(&structure))
        energyPages_->Load(transformer->psi_curve);
    if (const auto* pump = dynamic_cast<const model::TPump*>(&structure)) {
        ShowValue(*ui_->edtCostEnergyUnit, pump->UNIT_PUMP_COST);
        ui_->CheckBoxBooster->setChecked(pump->BOOSTER);
    }
    if (const auto* turbine = dynamic_cast<const model::TTurbine*>(&structure)) {
        ShowValue(*ui_->edtFirmEnergy, turbine->FIRM_PROFIT);
        ShowValue(*ui_->edtSecondEnergy, turbine->SECOND_PROFIT);
        ShowValue(*ui_->edtInstCapacity, turbine->INST_CAPACITY);
        ShowInteger(*ui_->edtNrUnits, turbine->UNITS);
        ShowValue(*ui_->edtParameterE, turbine->PARAM_E);
    }
}

void TAqueductForm::LoadLeakage(const model::TAqueductStructure& structure) {
    initialLeakageDate_ = 0;
    const auto* aqueduct = dynamic_cast<const model::TAqueduct*>(&structure);
    if (!aqueduct || aqueduct->leakage_conduit.empty())
        return;
    initialLeakageDate_ = aqueduct->leakage_conduit[0].DATE_LEAK;
    const auto& table = aqueduct->leakage_conduit;
    TKvStringGrid& grid = *ui_->StrGrdLeak;
    SetConstantLeakage(table.size() == 1);
    if (table.size() == 1)
        ShowValue(*ui_->EdtFixLeak, table[0].VAL);
    grid.SetRowCount(static_cast<int>(table.size()) + 1);
    for (std::size_t index = 0; index < table.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        if (row > 1) {
            const QString date = DateCaption(table[index].DATE_LEAK);
            shownValues_.Remember(grid, date, table[index].DATE_LEAK);
            grid.SetCells(0, row, date);
        }
        ShowFixedCell(grid, 1, row, table[index].VAL, kLeakageDecimals);
    }
}

void TAqueductForm::FormToObject(model::TAqueductStructure& structure) const {
    StoreNameInto(structure);
    structure.NODE_UP = upstream_;
    structure.NODE_DOWN = downstream_;
    structure.INLETLEVEL = ReadValue(*ui_->EdtInletLevel);
    structure.OUTLETLEVEL = ReadValue(*ui_->EdtOutletLevel);
    structure.OUTLET_VAR = ui_->CheckBoxVarOutlet->isChecked();
    structure.DECREASE_COEFF = ReadValue(*ui_->EdtRedCoeff);
    const int reverse = ui_->CmbBoxReverseAq->currentIndex();
    model::TAqueductStructure* paired =
        reverse >= 1 ? reverseList_[static_cast<std::size_t>(reverse - 1)] : nullptr;
    if (paired != structure.PairedStructure())
        structure.SetPairedStructure(paired);
    structure.vis_virtual_element = ui_->rbVirtualElement->isChecked();

    if (!ui_->CheckBoxFixDC->isChecked()) {
        structure.discharge_capacity = dischargePages_->Write();
    } else if (ui_->EdtFixDC->text().isEmpty()) {
        structure.discharge_capacity.clear();
    } else {
        // A constant capacity is one point at head 0; a stored point keeps its own head.
        const auto& old = structure.discharge_capacity;
        const bool keepsHead =
            old.size() == 1 && old[0].HEAD.size() == 1 && ui_->EdtFixDC->text() == ValueText(old[0].VAL[0]);
        model::TDatedCurve curve;
        curve.HEAD = {keepsHead ? old[0].HEAD[0] : 0.0};
        curve.VAL = {ReadValue(*ui_->EdtFixDC)};
        structure.discharge_capacity = {curve};
    }
    StoreLeakage(structure);
    structure.ACTIVATION_COST = ReadValue(*ui_->edtActivationCost);
    if (auto* aqueduct = dynamic_cast<model::TAqueduct*>(&structure))
        aqueduct->UNIT_WATER_COST = ReadValue(*ui_->edtUnitWaterCost);
    if (auto* transformer = dynamic_cast<model::TETrans*>(&structure))
        transformer->psi_curve = energyPages_->Write();
    if (auto* pump = dynamic_cast<model::TPump*>(&structure)) {
        pump->UNIT_PUMP_COST = ReadValue(*ui_->edtCostEnergyUnit);
        pump->BOOSTER = ui_->CheckBoxBooster->isChecked();
    }
    if (auto* turbine = dynamic_cast<model::TTurbine*>(&structure)) {
        turbine->FIRM_PROFIT = ReadValue(*ui_->edtFirmEnergy);
        turbine->SECOND_PROFIT = ReadValue(*ui_->edtSecondEnergy);
        turbine->INST_CAPACITY = ReadValue(*ui_->edtInstCapacity);
        turbine->UNITS = ReadInteger(*ui_->edtNrUnits);
        turbine->PARAM_E = ReadValue(*ui_->edtParameterE);
    }
}

void TAqueductForm::StoreLeakage(model::TAqueductStructure& structure) const {
    auto* aqueduct = dynamic_cast<model::TAqueduct*>(&structure);
    if (!aqueduct)
        return;
    aqueduct->leakage_conduit.clear();
    if (ui_->CheckBoxFixLeak->isChecked()) {
        if (!ui_->EdtFixLeak->text().isEmpty())
            aqueduct->leakage_conduit.push_back({initialLeakageDate_, ReadValue(*ui_->EdtFixLeak)});
        return;
    }
    const TKvStringGrid& grid = *ui_->StrGrdLeak;
    for (int row = 1; row < grid.RowCount(); ++row) {
        model::TLeakageRecord record{initialLeakageDate_, 0};
        if (row > 1) {
            const QString date = grid.Cells(0, row);
            record.DATE_LEAK = shownValues_.Stored(grid, date).value_or(0);
            if (!shownValues_.Stored(grid, date))
                CaptionDate(date, record.DATE_LEAK);
        }
        record.VAL = FixedCellValue(grid, 1, row);
        aqueduct->leakage_conduit.push_back(record);
    }
}

void TAqueductForm::CollectErrors(model::TMessageDialog& messages) {
    const auto filled = [](const QLineEdit* edit) { return !edit->text().isEmpty(); };
    const auto failsNonNegative = [&](const QLineEdit* edit) {
        return filled(edit) && !IsNonNegativeReal(edit->text());
    };
    const auto failsReal = [&](const QLineEdit* edit) { return filled(edit) && !IsReal(edit->text()); };
    AddNameError(messages, platform::N_("The item should have a name"));
    if (failsReal(ui_->EdtInletLevel))
        AddError(messages, platform::N_("Inlet level should have a real value"));
    if (failsReal(ui_->EdtOutletLevel))
        AddError(messages, platform::N_("Outlet level should have a real value"));
    if (ui_->CheckBoxFixDC->isChecked() && failsNonNegative(ui_->EdtFixDC))
        AddError(messages, platform::N_("Constant discharge capacity should have a positive real value"));
    if (filled(ui_->EdtRedCoeff) && !IsRealIn(ui_->EdtRedCoeff->text(), 0, 1))
        AddError(
            messages,
            platform::N_("Discharge capacity reduction coefficient should have a real value between 0..1"));
    if (upstream_ == downstream_)
        AddError(messages, platform::N_("Circular aqueduct is not permitted"));
    if (!ui_->CheckBoxFixDC->isChecked() && dischargePages_->PointCount(*ui_->StrGrdDCInit) == 0)
        AddError(messages, platform::N_("Variable discharge capacity should have at least one value"));
    if (kind_ == kAqueduct)
        CheckLeakage(messages);
    if (kind_ == kTurbine) {
        if (failsNonNegative(ui_->edtInstCapacity))
            AddError(messages,
                     platform::N_("The installed capacity of the turbine should have a positive real value"));
        if (filled(ui_->edtNrUnits) && !IsNonNegativeInteger(ui_->edtNrUnits->text()))
            AddError(
                messages,
                platform::N_(
                    "The number of installed units of the turbine should have a positive integer value"));
        if (failsReal(ui_->edtParameterE))
            AddError(messages, platform::N_("The parameter E of the turbine should have a real value"));
    }
    if (failsNonNegative(ui_->edtActivationCost))
        AddError(messages, platform::N_("The fixed cost should have a positive real value"));
    if (kind_ == kAqueduct && failsReal(ui_->edtUnitWaterCost))
        AddError(messages, platform::N_("The transportation cost should have a real value"));
    if (kind_ == kPump && failsNonNegative(ui_->edtCostEnergyUnit))
        AddError(messages,
                 platform::N_("The cost per energy unit of the pump should have a positive real value"));
    if (kind_ == kTurbine) {
        if (failsNonNegative(ui_->edtFirmEnergy))
            AddError(messages, platform::N_("The profit from firm energy production per energy unit should "
                                            "have a positive real value"));
        if (failsNonNegative(ui_->edtSecondEnergy))
            AddError(messages,
                     platform::N_("The profit from secondary energy production per energy unit should have a "
                                  "positive real value"));
    }
    // Dated energy curves without an initial one would leave the first steps without a coefficient.
    if (kind_ != kAqueduct && energyPages_->PointCount(*ui_->StrGrdPsiInit) == 0 &&
        !energyPages_->Write().empty())
        AddError(messages, platform::N_("The initial energy curve should have at least one value"));
}

void TAqueductForm::CheckLeakage(model::TMessageDialog& messages) const {
    if (ui_->CheckBoxFixLeak->isChecked()) {
        const QString text = ui_->EdtFixLeak->text();
        if (!text.isEmpty() && !IsRealIn(text, 0, 1))
            AddError(messages,
                     platform::N_("Constant Leakage coefficient should have a real value between 0..1"));
        return;
    }
    const TKvStringGrid& grid = *ui_->StrGrdLeak;
    for (int row = 1; row < grid.RowCount(); ++row) {
        model::TDateTime date = 0;
        if (row > 1 && !CaptionDate(grid.Cells(0, row), date))
            AddError(messages, platform::N_("Leakage Date value not valid"));
        if (!IsRealIn(grid.Cells(1, row), 0, 1))
            AddError(messages,
                     platform::N_("Variable Leakage coefficient should have a real value between 0..1"));
    }
}

void TAqueductForm::NewDischargePoint() {
    bool initial = dischargePages_->InitialActive();
    QString date, value, head;
    if (recordForm_->NewDischargeRecord(initial, date, value, head))
        dischargePages_->NewPoint(initial, date, head, value);
}

void TAqueductForm::NewEnergyPoint() {
    bool initial = energyPages_->InitialActive();
    QString date, value, head;
    if (recordForm_->NewEnergyRecord(kind_, initial, date, value, head))
        energyPages_->NewPoint(initial, date, head, value);
}

void TAqueductForm::EditCurvePoint(TCurvePages& pages, TKvStringGrid& grid, int row) {
    QString head = grid.Cells(0, row);
    QString value = grid.Cells(1, row);
    const bool initial = &grid == &pages.InitialGrid();
    const QString date = initial ? QString() : pages.ActiveCaption();
    const bool confirmed = &pages == dischargePages_.get()
                               ? recordForm_->EditDischargeRecord(initial, date, value, head)
                               : recordForm_->EditEnergyRecord(kind_, initial, value, head, date);
    if (confirmed)
        pages.EditPoint(grid, row, head, value);
}

void TAqueductForm::ToolBtnNewLeakRecClick() {
    ui_->StrGrdLeak->SetRowCount(ui_->StrGrdLeak->RowCount() + 1);
}

void TAqueductForm::ToolBtnDelLeakRecClick() {
    TKvStringGrid& grid = *ui_->StrGrdLeak;
    const TGridRect selection = grid.Selection();
    for (int row = std::min(selection.Bottom, grid.RowCount() - 1); row >= std::max(2, selection.Top); --row)
        grid.removeRow(row);
}

void TAqueductForm::DrawDischargeCurve(TKvStringGrid& grid) {
    std::vector<QPointF> points;
    for (int row = 1; row <= dischargePages_->PointCount(grid); ++row)
        if (IsReal(grid.Cells(0, row)) && IsReal(grid.Cells(1, row)))
            points.emplace_back(TextValue(grid.Cells(1, row)), TextValue(grid.Cells(0, row)));
    ui_->HSVBChart->SetPoints(std::move(points));
}

void TAqueductForm::TabSheetDCShow() {
    if (!actualCapacity_)
        platform::messageBoxPort().show(
            platform::MessageKind::Warning,
            platform::tr(
                "WARNING\n\rThe discharge capacity is set to be unlimited for the current scenario.\n\rTo "
                "reduce the discharge capacity to its real value go to scenario options."),
            "", platform::MessageButton::Ok);
}

void TAqueductForm::showEvent(QShowEvent* event) {
    ui_->PageControl1->setCurrentIndex(0);
    TComponentForm::showEvent(event);
}

} // namespace ui
