#include "ui/editor/reservoirForm.h"

#include "model/network/interpolation.h"
#include "model/network/messageDialog.h"
#include "model/network/mvTSeries.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/formTranslation.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/curveChart.h"
#include "ui/editor/reservoirDataForm.h"
#include "ui/editor/ruleRowForms.h"
#include "ui/editor/seriesRows.h"
#include "ui_reservoirForm.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QtCharts/QChart>
#include <algorithm>

namespace ui {

namespace {

QString volumeText(double volume) {
    return QString::fromStdString(platform::formatFixed(volume, 3));
}

void setBold(QWidget& widget, bool bold) {
    QFont font = widget.font();
    font.setBold(bold);
    widget.setFont(font);
}

// Only the caption: a group's font would pass on to its controls.
void setBoldTitle(QGroupBox& group, bool bold) {
    group.setStyleSheet(bold ? "QGroupBox { font-weight: bold; }" : QString());
}

} // namespace

TReservoirForm::TReservoirForm(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TReservoirForm>()),
      recordForm_(new TFormReservoirHSVBData(this)) {
    SetupDesign(*ui_);
    seriesRows_ = new TSeriesRows(
        *this, *ui_->TSStrGrid,
        {.FirstRow = 1, .FirstColumn = 1, .Columns = 5, .Variables = {24, 1, 7}, .SectionLimit = 500});
    seriesRows_->SeriesCaption = [this](int row) {
        return ui_->EdtName->text() + QStringLiteral(" - ") + ui_->TSStrGrid->Cells(0, row + 1);
    };
    SetHelpContext(170);
    const auto guarded = [this](auto action) {
        return [this, action] { guardSlot([this, action] { action(this); }); };
    };
    connect(ui_->ToolButton1, &QToolButton::clicked, this,
            guarded([](TReservoirForm* form) { form->NewRecordClick(); }));
    connect(ui_->ToolButton2, &QToolButton::clicked, this,
            guarded([](TReservoirForm* form) { form->DeleteSelectedRecords(); }));
    connect(ui_->PanelLV, &QPushButton::clicked, this, [this] { SetCurveMode(0); });
    connect(ui_->PanelLS, &QPushButton::clicked, this, [this] { SetCurveMode(1); });
    connect(ui_->CheckBoxParamRule, &QCheckBox::clicked, this, [this] { SetRuleType(1); });
    connect(ui_->CheckBoxTargetVolRule, &QCheckBox::clicked, this, [this] { SetRuleType(2); });
    connect(ui_->EdtMaxLevel, &QLineEdit::textChanged, this,
            [this] { MirrorLevel(*ui_->EdtMaxLevel, *ui_->EdtMaxLevel2); });
    connect(ui_->EdtMaxLevel2, &QLineEdit::textChanged, this,
            [this] { MirrorLevel(*ui_->EdtMaxLevel2, *ui_->EdtMaxLevel); });
    connect(ui_->EdtMinLevel, &QLineEdit::textChanged, this,
            [this] { MirrorLevel(*ui_->EdtMinLevel, *ui_->EdtMinLevel2); });
    connect(ui_->EdtMinLevel2, &QLineEdit::textChanged, this,
            [this] { MirrorLevel(*ui_->EdtMinLevel2, *ui_->EdtMinLevel); });
    connect(ui_->EdtInitLevel, &QLineEdit::textChanged, this, [this] { ShowVolumes(); });
    ui_->StrGrdHSV->viewport()->installEventFilter(this);
    ui_->StrGrdHSV->SetCells(0, 0, translated("Level [m]"));
    ui_->StrGrdHSV->SetCells(1, 0, translated("Volume[hm3]"));
    ui_->StrGrdHSV->SetCells(2, 0, translated("Surface[km2]"));
    // The titles are wider than a default column; the values below them are not.
    ui_->StrGrdHSV->resizeColumnsToContents();
    ui_->StrGrdOptResults->SetCells(0, 0, translated("Rank"));
    ui_->StrGrdOptResults->SetCells(1, 0, translated("Season"));
    ui_->StrGrdOptResults->SetCells(2, 0, translated("A"));
    ui_->StrGrdOptResults->SetCells(3, 0, translated("B"));
    const char* seriesHeaders[] = {platform::N_("Code"), platform::N_("Name"), platform::N_("Start date"),
                                   platform::N_("End date"), platform::N_("Hydr.scenarios")};
    for (int column = 1; column <= 5; ++column)
        ui_->TSStrGrid->SetCells(column, 0, translated(seriesHeaders[column - 1]));
    const char* seriesKinds[] = {platform::N_("Runoff [mm]"), platform::N_("Rainfall [mm]"),
                                 platform::N_("Evaporation [mm]")};
    for (int row = 1; row <= 3; ++row)
        ui_->TSStrGrid->SetCells(0, row, translated(seriesKinds[row - 1]));
    const auto onRow = [this](auto action) {
        return [this, action] {
            guardSlot([this, action] {
                const int row = SelectedSeriesRow();
                if (row >= 0)
                    action(*seriesRows_, row);
            });
        };
    };
    connect(ui_->BtnNew, &QPushButton::clicked, this,
            onRow([](TSeriesRows& rows, int row) { rows.NewSeries(row); }));
    connect(ui_->BtnEdit, &QPushButton::clicked, this,
            onRow([](TSeriesRows& rows, int row) { rows.EditRowSeries(row); }));
    connect(ui_->BtnDelete, &QPushButton::clicked, this,
            onRow([](TSeriesRows& rows, int row) { rows.Delete(row); }));
    connect(ui_->BtnOpen, &QPushButton::clicked, this,
            onRow([](TSeriesRows& rows, int row) { rows.OpenSeriesBrowser(row, true); }));
    connect(ui_->BtnImport, &QPushButton::clicked, this,
            onRow([](TSeriesRows& rows, int row) { rows.Import(row); }));
    connect(ui_->BtnExport, &QPushButton::clicked, this,
            onRow([](TSeriesRows& rows, int row) { rows.Export(row); }));
    connect(ui_->Button1, &QPushButton::clicked, this,
            onRow([this](TSeriesRows& rows, int row) { rows.Rearrange(row, ui_->edtScenLength->text()); }));
    connect(ui_->TSStrGrid, &QTableWidget::cellClicked, this, [this] { ShowSeriesLength(); });
    connect(ui_->TSStrGrid, &QTableWidget::cellDoubleClicked, this, onRow([](TSeriesRows& rows, int row) {
                if (rows.Shown(row))
                    rows.EditRowSeries(row);
                else
                    rows.NewSeries(row);
            }));
    SetRuleType(1);
    SetCurveMode(0);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

int TReservoirForm::SelectedSeriesRow() const {
    const int row = ui_->TSStrGrid->currentRow();
    return row >= 1 && row <= 3 ? row - 1 : -1;
}

void TReservoirForm::ShowSeriesLength() {
    const int row = SelectedSeriesRow();
    if (row >= 0 && seriesRows_->Shown(row))
        ui_->edtScenLength->setText(QString::number(seriesRows_->Shown(row)->Sections(1).Count()));
}

TReservoirForm::~TReservoirForm() {
    // The grid's viewport dies after the form's members.
    ui_->StrGrdHSV->viewport()->removeEventFilter(this);
}

bool TReservoirForm::NewReservoir(model::TReservoir*& reservoir) {
    reservoir = nullptr;
    model::TMorvaneScenario* scenario = FormScenario();
    if (!scenario)
        return false;
    const auto freeFormSeries = qScopeGuard([this] { seriesRows_->FreeFormSeries(); });
    ResetForm(nullptr);
    if (!ShowModal())
        return false;
    reservoir = new model::TReservoir(*scenario);
    // A new reservoir has no dry-season values until the form gives it some.
    reservoir->SeasonParameters[1] = {model::kMissingValue, model::kMissingValue};
    reservoir->TargetVolumes[1] = model::kMissingValue;
    FormToObject(*reservoir);
    return true;
}

bool TReservoirForm::EditReservoir(model::TReservoir& reservoir) {
    const auto freeFormSeries = qScopeGuard([this] { seriesRows_->FreeFormSeries(); });
    ObjectToForm(reservoir);
    if (!ShowModal())
        return false;
    FormToObject(reservoir);
    reservoir.Changed();
    return true;
}

void TReservoirForm::ResetForm(const model::TReservoir* reservoir) {
    const model::TNetScenario& scenario =
        reservoir ? reservoir->Scenario() : static_cast<const model::TNetScenario&>(*FormScenario());
    ResetControls("Res", scenario);
    ui_->chkBoxAllowFlow->setVisible(!reservoir || reservoir->IsSinkNode());
    SetRuleType(1);
    FillSpillNodes(scenario);
    ResetLeakageGrid(scenario);
    seriesRows_->Load(reservoir ? reservoir->Scenario() : *FormScenario(), {});
    TKvStringGrid& curve = *ui_->StrGrdHSV;
    curve.SetRowCount(2);
    for (int column = 0; column < 3; ++column)
        curve.SetCells(column, 1, {});
    const bool both = scenario.calc_a_and_b_coeff;
    for (QLineEdit* edit : {ui_->EdtA, ui_->EdtADry}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base,
                         both ? palette.color(QPalette::Window).lighter(120) : palette.color(QPalette::Mid));
        edit->setPalette(palette);
    }
    ui_->labCoeff->setText(translated(both ? platform::N_("A and B Coefficients are used")
                                           : platform::N_("Only B Coefficients are used")));
    ShowSeasons(scenario);
    ui_->StrGrdOptResults->SetRowCount(2);
    ui_->PanelOptimRes->setVisible(false);
    ui_->PanelTransfere->setVisible(false);
    SetCurveMode(0);
}

void TReservoirForm::FillSpillNodes(const model::TNetScenario& scenario) {
    QComboBox& nodes = *ui_->CmbBoxSpillNode;
    nodes.clear();
    nodes.addItem(translated("None"), QVariant::fromValue<model::TNode*>(nullptr));
    const auto& riverNodes = scenario.RiverNodes();
    for (int index = 0; index < riverNodes.Count(); ++index) {
        model::TRiverNode* node = riverNodes[index];
        nodes.addItem(QString::fromStdString(node->NAME()), QVariant::fromValue<model::TNode*>(node));
    }
    nodes.setCurrentIndex(0);
}

void TReservoirForm::ResetLeakageGrid(const model::TNetScenario& scenario) {
    TKvStringGrid& leakage = *ui_->StrGrdLeak;
    const int steps = scenario.StepsPerYear();
    leakage.SetRowCount(steps + 1);
    leakage.SetCells(0, 0, QString::fromStdString(model::TNetScenario::TimeStepName(scenario.TimeStep())));
    const char* headers[] = {platform::N_("Coefficient α"), platform::N_("Coefficient β"),
                             platform::N_("Coefficient γ"), platform::N_("Coefficient δ"),
                             platform::N_("Std. dev. σ")};
    for (int column = 1; column <= 5; ++column)
        leakage.SetCells(column, 0, translated(headers[column - 1]));
    for (int row = 1; row <= steps; ++row) {
        leakage.SetCells(0, row, QString::number(row));
        for (int column = 1; column <= 5; ++column)
            leakage.SetCells(column, row, "0");
    }
}

void TReservoirForm::ShowSeasons(const model::TNetScenario& scenario) {
    const bool two = scenario.seasons != 1;
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui_->EdtADry, ui_->EdtBDry, ui_->EdtTargetDry, ui_->LabelADry,
                                         ui_->LabelBDry, ui_->LabelTargetDry})
        control->setVisible(two);
    ui_->labSeason->setText(translated(two ? platform::N_("Wet and Dry Season") : platform::N_("No Season")));
}

void TReservoirForm::ObjectToForm(const model::TReservoir& reservoir) {
    ResetForm(&reservoir);
    ShowNameOf(reservoir);
    seriesRows_->Load(reservoir.Scenario(), {reservoir.runoff(), reservoir.rain(), reservoir.evaporation()});
    ui_->chkBoxAllowFlow->setChecked(reservoir.ALLOW_DOWNSTREAM_FLOW);
    const int spill = ui_->CmbBoxSpillNode->findData(QVariant::fromValue(reservoir.SPILL_NODE));
    ui_->CmbBoxSpillNode->setCurrentIndex(std::max(spill, 0));
    TKvStringGrid& curve = *ui_->StrGrdHSV;
    const model::THsvCurve& hsv = reservoir.reservoir_hsvb;
    curve.SetRowCount(static_cast<int>(hsv.H.size()) + 2);
    for (std::size_t record = 0; record < hsv.H.size(); ++record) {
        const int row = static_cast<int>(record) + 1;
        curve.SetCells(0, row, shownValues_.Show(curve, hsv.H[record]));
        curve.SetCells(1, row, shownValues_.Show(curve, hsv.V[record]));
        curve.SetCells(2, row, shownValues_.Show(curve, hsv.S[record]));
    }
    ShowValue(*ui_->EdtMaxLevel, reservoir.MAX_LEVEL());
    ShowValue(*ui_->EdtMinLevel, reservoir.MIN_LEVEL());
    ShowValue(*ui_->EdtInitLevel, reservoir.INIT_LEVEL());
    ShowValue(*ui_->EdtCatchment, reservoir.SUBCAREA);
    ui_->EdtMaxVol->setText(volumeText(reservoir.Capacity()));
    ui_->EdtMinVol->setText(volumeText(reservoir.DeadVolume()));
    ui_->EdtInitVol->setText(volumeText(reservoir.InitVolume()));
    // A table of another time step fills only the rows the scenario's year has.
    TKvStringGrid& leakage = *ui_->StrGrdLeak;
    const int rows = std::min(static_cast<int>(reservoir.reservoir_leakage.size()), leakage.RowCount() - 1);
    for (int row = 1; row <= rows; ++row) {
        const model::TLeakageRow& record = reservoir.reservoir_leakage[row - 1];
        const double values[] = {record.a, record.b, record.c, record.d, record.sigma};
        for (int column = 1; column <= 5; ++column)
            leakage.SetCells(column, row, shownValues_.Show(leakage, values[column - 1]));
    }
    SetRuleType(reservoir.OPER_RULE_TYPE == model::kParametricRule ? 1 : 2);
    ShowValue(*ui_->EdtA, reservoir.SeasonParameters[0].A);
    ShowValue(*ui_->EdtB, reservoir.SeasonParameters[0].B);
    ShowValue(*ui_->EdtADry, reservoir.SeasonParameters[1].A);
    ShowValue(*ui_->EdtBDry, reservoir.SeasonParameters[1].B);
    ShowValue(*ui_->EdtTarget, reservoir.TargetVolumes[0]);
    ShowValue(*ui_->EdtTargetDry, reservoir.TargetVolumes[1]);
    ShowOptimisationResults(reservoir);
}

void TReservoirForm::ShowOptimisationResults(const model::TReservoir& reservoir) {
    const auto& results = reservoir.OptimisationResults;
    if (results.empty())
        return;
    TKvStringGrid& grid = *ui_->StrGrdOptResults;
    grid.SetRowCount(static_cast<int>(results.size()) * 2 + 1);
    for (std::size_t result = 0; result < results.size(); ++result)
        for (int season = 1; season <= 2; ++season) {
            const int row = static_cast<int>(result) * 2 + season;
            grid.SetCells(0, row, QString::number(result + 1));
            grid.SetCells(1, row, QString::number(season));
            grid.SetCells(2, row, ValueText(results[result][season - 1].A));
            grid.SetCells(3, row, ValueText(results[result][season - 1].B));
        }
    ui_->PanelOptimRes->setVisible(true);
    ui_->PanelTransfere->setVisible(true);
}

void TReservoirForm::FormToObject(model::TReservoir& reservoir) const {
    // The level setters compute the volumes from the curve, so the curve goes first.
    model::THsvCurve& hsv = reservoir.reservoir_hsvb;
    hsv.H = RecordColumn(0);
    hsv.V = RecordColumn(1);
    hsv.S = RecordColumn(2);
    StoreNameInto(reservoir);
    using Getter = model::TMvTSeries* (model::TReservoir::*)() const;
    using Setter = void (model::TReservoir::*)(model::TMvTSeries*);
    static constexpr Getter getters[] = {&model::TReservoir::runoff, &model::TReservoir::rain,
                                         &model::TReservoir::evaporation};
    static constexpr Setter setters[] = {&model::TReservoir::SetRunoffTS, &model::TReservoir::SetRainTS,
                                         &model::TReservoir::SetEvaporationTS};
    seriesRows_->HandOver([&](int row) { return (reservoir.*getters[row])(); },
                          [&](int row, model::TMvTSeries* series) { (reservoir.*setters[row])(series); });
    reservoir.ALLOW_DOWNSTREAM_FLOW = ui_->chkBoxAllowFlow->isChecked();
    reservoir.SPILL_NODE = ui_->CmbBoxSpillNode->currentData().value<model::TNode*>();
    reservoir.SetMAX_LEVEL(ReadValue(*ui_->EdtMaxLevel));
    reservoir.SetMIN_LEVEL(ReadValue(*ui_->EdtMinLevel));
    reservoir.SetINIT_LEVEL(ReadValue(*ui_->EdtInitLevel));
    reservoir.SUBCAREA = ReadValue(*ui_->EdtCatchment);
    const TKvStringGrid& leakage = *ui_->StrGrdLeak;
    reservoir.reservoir_leakage.assign(static_cast<std::size_t>(leakage.RowCount() - 1), {});
    for (int row = 1; row < leakage.RowCount(); ++row) {
        const auto value = [&](int column) {
            return leakage.Cells(column, row).isEmpty() ? 0.0 : CellValue(leakage, column, row);
        };
        reservoir.reservoir_leakage[row - 1] = {value(1), value(2), value(3), value(4), value(5)};
    }
    // A hidden dry-season edit (one season) keeps the stored value, so that OK loses no data.
    const auto storeDry = [this](const QLineEdit& edit, double& value) {
        if (DryShown(edit))
            value = ReadValue(edit);
    };
    if (ui_->CheckBoxParamRule->isChecked()) {
        reservoir.OPER_RULE_TYPE = model::kParametricRule;
        reservoir.SeasonParameters[0] = {ReadValue(*ui_->EdtA), ReadValue(*ui_->EdtB)};
        storeDry(*ui_->EdtADry, reservoir.SeasonParameters[1].A);
        storeDry(*ui_->EdtBDry, reservoir.SeasonParameters[1].B);
    } else {
        reservoir.OPER_RULE_TYPE = model::kTargetVolumeRule;
        reservoir.TargetVolumes[0] = ReadValue(*ui_->EdtTarget);
        storeDry(*ui_->EdtTargetDry, reservoir.TargetVolumes[1]);
    }
}

void TReservoirForm::CollectErrors(model::TMessageDialog& messages) {
    const auto failsReal = [](const QLineEdit& edit) {
        return !edit.text().isEmpty() && !IsReal(edit.text());
    };
    const auto failsNonNegative = [](const QLineEdit& edit) {
        return !edit.text().isEmpty() && !IsNonNegativeReal(edit.text());
    };
    AddNameError(messages, platform::N_("The item should have a name"));
    if (failsReal(*ui_->EdtMaxLevel))
        AddError(messages, platform::N_("The spill level should have a real value"));
    if (failsReal(*ui_->EdtInitLevel))
        AddError(messages, platform::N_("The initial level should have a positive real value"));
    if (failsReal(*ui_->EdtMinLevel))
        AddError(messages, platform::N_("The intake level should have a real value"));
    if (failsNonNegative(*ui_->EdtCatchment))
        AddError(messages, platform::N_("The catchment area should have a positive real value"));
    const QString spill = ui_->EdtMaxLevel->text();
    const QString initial = ui_->EdtInitLevel->text();
    const QString intake = ui_->EdtMinLevel->text();
    if (IsReal(spill) && IsReal(initial) && TextValue(spill) < TextValue(initial))
        AddError(messages, platform::N_("The spill level should be greater than the initial level"));
    if (IsReal(initial) && IsReal(intake) && TextValue(initial) < TextValue(intake))
        AddError(messages, platform::N_("The initial level should be greater than the intake level"));
    const TKvStringGrid& leakage = *ui_->StrGrdLeak;
    for (int column = 1; column <= 5; ++column)
        for (int row = 1; row < leakage.RowCount(); ++row) {
            const QString text = leakage.Cells(column, row);
            if (!text.isEmpty() && !IsReal(text))
                AddError(messages, platform::N_("The leakage coefficients should have a real value"));
        }
    const auto failsDry = [&](const QLineEdit& edit) { return DryShown(edit) && failsNonNegative(edit); };
    if (ui_->CheckBoxTargetVolRule->isChecked()) {
        if (failsNonNegative(*ui_->EdtTarget))
            AddError(
                messages,
                platform::N_("The target volume (for the wet season) should have a positive real value"));
        if (failsDry(*ui_->EdtTargetDry))
            AddError(messages,
                     platform::N_("The target volume for the dry season should have a positive real value"));
        return;
    }
    AddRuleParameterErrors(messages, failsNonNegative(*ui_->EdtA), failsDry(*ui_->EdtADry),
                           failsNonNegative(*ui_->EdtB), failsDry(*ui_->EdtBDry));
}

bool TReservoirForm::DryShown(const QLineEdit& edit) const {
    // The dry-season edits are hidden by themselves with one season; their groups may be hidden too.
    return !edit.isHidden();
}

void TReservoirForm::SetRuleType(int type) {
    ruleType_ = type;
    const bool parametric = type == 1;
    const QSignalBlocker paramBlocker(ui_->CheckBoxParamRule);
    const QSignalBlocker targetBlocker(ui_->CheckBoxTargetVolRule);
    ui_->CheckBoxParamRule->setChecked(parametric);
    ui_->CheckBoxTargetVolRule->setChecked(!parametric);
    ui_->GrpBoxParamRule->setEnabled(parametric);
    ui_->GrpBoxTargetRule->setEnabled(!parametric);
    setBold(*ui_->CheckBoxParamRule, parametric);
    setBoldTitle(*ui_->GrpBoxParamRule, parametric);
    setBold(*ui_->CheckBoxTargetVolRule, !parametric);
    setBoldTitle(*ui_->GrpBoxTargetRule, !parametric);
}

void TReservoirForm::SetCurveMode(int mode) {
    curveMode_ = mode;
    ui_->PanelLV->setChecked(mode == 0);
    ui_->PanelLS->setChecked(mode == 1);
    ui_->HSVBChart->chart()->setTitle(
        translated(mode == 0 ? platform::N_("Level-Volume-Curve") : platform::N_("Level-Surface-Curve")));
    ui_->HSVBChart->SetAxisTitles(
        translated(mode == 0 ? platform::N_("Volume [hm3]") : platform::N_("Surface [km2]")),
        translated("Level [m]"));
    DrawCurve();
    ShowVolumes();
}

int TReservoirForm::RecordCount() const {
    return std::max(ui_->StrGrdHSV->RowCount() - 2, 0);
}

double TReservoirForm::CellValue(const TKvStringGrid& grid, int column, int row) const {
    return shownValues_.Read(grid, grid.Cells(column, row));
}

std::vector<double> TReservoirForm::RecordColumn(int column) const {
    std::vector<double> values;
    for (int row = 1; row <= RecordCount(); ++row)
        values.push_back(CellValue(*ui_->StrGrdHSV, column, row));
    return values;
}

void TReservoirForm::DrawCurve() {
    std::vector<QPointF> points;
    const std::vector<double> levels = RecordColumn(0);
    const std::vector<double> xs = RecordColumn(curveMode_ == 0 ? 1 : 2);
    for (std::size_t record = 0; record < levels.size(); ++record)
        points.emplace_back(xs[record], levels[record]);
    // The storage and dead-volume lines, at the spill and intake levels, across the curve.
    std::vector<QLineF> guides;
    for (const QLineEdit* level : {ui_->EdtMaxLevel, ui_->EdtMinLevel})
        if (!points.empty() && IsReal(level->text()))
            guides.emplace_back(0, ReadValue(*level), points.back().x(), ReadValue(*level));
    ui_->HSVBChart->SetPoints(std::move(points));
    ui_->HSVBChart->SetGuides(std::move(guides));
}

double TReservoirForm::VolumeAtLevel(double level) const {
    const std::vector<double> levels = RecordColumn(0);
    const std::vector<double> volumes = RecordColumn(1);
    if (levels.empty())
        return 0;
    if (level > levels.back())
        return volumes.back();
    if (level < levels.front())
        return volumes.front();
    return model::Interpolate(level, levels, volumes, static_cast<int>(levels.size()), true, levels.front(),
                              volumes.front());
}

void TReservoirForm::ShowVolumes() {
    const std::pair<QLineEdit*, QLineEdit*> volumes[] = {{ui_->EdtMaxVol, ui_->EdtMaxLevel},
                                                         {ui_->EdtInitVol, ui_->EdtInitLevel},
                                                         {ui_->EdtMinVol, ui_->EdtMinLevel}};
    for (auto [volume, level] : volumes) {
        volume->setText("-");
        if (RecordCount() > 0 && IsReal(level->text()))
            volume->setText(volumeText(VolumeAtLevel(ReadValue(*level))));
    }
}

void TReservoirForm::MirrorLevel(QLineEdit& from, QLineEdit& to) {
    to.setText(from.text());
    DrawCurve();
    ShowVolumes();
}

bool TReservoirForm::LevelExists(const QString& level) const {
    if (!IsReal(level))
        return false;
    const std::vector<double> levels = RecordColumn(0);
    return std::find(levels.begin(), levels.end(), TextValue(level)) != levels.end();
}

static void refuseDuplicateLevel() {
    platform::messageBoxPort().show(platform::MessageKind::Error, platform::tr("Level value already exists"),
                                    "", platform::MessageButton::Ok);
}

bool TReservoirForm::AddRecord(const QString& level, const QString& volume, const QString& surface) {
    if (LevelExists(level)) {
        refuseDuplicateLevel();
        return false;
    }
    TKvStringGrid& curve = *ui_->StrGrdHSV;
    const int row = curve.RowCount() - 1;
    curve.SetCells(0, row, level);
    curve.SetCells(1, row, volume);
    curve.SetCells(2, row, surface);
    curve.SetRowCount(row + 2);
    SortAndDraw();
    return true;
}

bool TReservoirForm::ChangeRecord(int row, const QString& level, const QString& volume,
                                  const QString& surface) {
    TKvStringGrid& curve = *ui_->StrGrdHSV;
    if (level != curve.Cells(0, row) && LevelExists(level)) {
        refuseDuplicateLevel();
        return false;
    }
    curve.SetCells(0, row, level);
    curve.SetCells(1, row, volume);
    curve.SetCells(2, row, surface);
    if (row == curve.RowCount() - 1)
        curve.SetRowCount(row + 2);
    SortAndDraw();
    return true;
}

void TReservoirForm::DeleteSelectedRecords() {
    TKvStringGrid& curve = *ui_->StrGrdHSV;
    const TGridRect selection = curve.Selection();
    for (int row = std::min(selection.Bottom, curve.RowCount() - 2); row >= std::max(1, selection.Top); --row)
        curve.removeRow(row);
    if (curve.RowCount() < 2)
        curve.SetRowCount(2);
    SortAndDraw();
}

void TReservoirForm::SortAndDraw() {
    if (RecordCount() >= 2)
        SortGridRowsByFloat(*ui_->StrGrdHSV, 1, ui_->StrGrdHSV->RowCount() - 2, 0);
    DrawCurve();
    ShowVolumes();
}

void TReservoirForm::NewRecordClick() {
    QString level, volume, surface;
    if (recordForm_->NewRecord(level, volume, surface))
        AddRecord(level, volume, surface);
}

void TReservoirForm::EditRecordAt(int row) {
    const TKvStringGrid& curve = *ui_->StrGrdHSV;
    QString level = curve.Cells(0, row), volume = curve.Cells(1, row), surface = curve.Cells(2, row);
    if (recordForm_->EditRecord(level, volume, surface))
        ChangeRecord(row, level, volume, surface);
}

bool TReservoirForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_->StrGrdHSV->viewport() || event->type() != QEvent::MouseButtonDblClick)
        return TComponentForm::eventFilter(watched, event);
    const int row = ui_->StrGrdHSV->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
    guardSlot([this, row] {
        if (row >= 1 && ui_->StrGrdHSV->Cells(0, row).isEmpty())
            NewRecordClick();
        else if (row >= 1)
            EditRecordAt(row);
    });
    return true;
}

void TReservoirForm::showEvent(QShowEvent* event) {
    ui_->PageControl1->setCurrentIndex(0);
    DrawCurve();
    ShowVolumes();
    TComponentForm::showEvent(event);
}

} // namespace ui
