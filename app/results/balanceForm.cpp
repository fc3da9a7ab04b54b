#include "app/results/balanceForm.h"

#include "app/results/resultText.h"
#include "model/network/stepCalendar.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/builtInFlags.h"
#include "tslib/multiTimeseries.h"
#include "ui/common/bgrColor.h"
#include "ui/common/formTranslation.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsDialogs.h"
#include "ui_balanceForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

namespace app {

namespace {

QDate toQDate(tslib::TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return QDate(year, month, day);
}

tslib::TDateTime fromQDate(const QDate& date) {
    return tslib::EncodeDate(date.year(), date.month(), date.day());
}

QString monthYear(tslib::TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return QStringLiteral("%1/%2").arg(month).arg(year);
}

} // namespace

TBalanceForm::TBalanceForm(QWidget* owner)
    : TLForm(owner), ui_(std::make_unique<Ui::TBalanceForm>()),
      flags_(std::make_unique<tslib::TBuiltInFlags>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    setWindowState(windowState() | Qt::WindowMaximized);
    for (int sheet = 0; sheet < 4; ++sheet) {
        ui::TKvStringGrid* grid = &Grid(static_cast<TSheet>(sheet));
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        grid->SetRangeSelect(true);
        grid->SetSelectedCellColor(ui::colorFromBgr(8404992));
        grid->SetSelectedFontColor(Qt::white);
        grid->OnDrawCell = [this, sheet](int col, int row, bool selected, ui::TCellColors& colors) {
            PaintSheet(static_cast<TSheet>(sheet), col, row, selected, colors);
        };
        connect(grid, &ui::TKvStringGrid::MouseDown, this,
                [this, grid](int, int) { mouse_ = grid->viewport()->mapFromGlobal(QCursor::pos()); });
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid, sheet](int row, int col) {
            mouse_ = grid->visualRect(grid->model()->index(row, col)).center();
            ui::guardSlot([&] { ShowCellSeries(static_cast<TSheet>(sheet)); });
        });
    }
    // The commands that read the results are guarded as every other command is: a failure is shown as a
    // message and never crosses the event loop.
    connect(ui_->PageControlBalance, &QTabWidget::currentChanged, this, [this] { ui_->Memo1->clear(); });
    connect(ui_->PanelCalc, &QPushButton::clicked, this, [this] { ui::guardSlot([this] { CalcClick(); }); });
    connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] {
        const ui::TKvStringGrid& grid = Grid(static_cast<TSheet>(ui_->PageControlBalance->currentIndex()));
        ui::CopyGridToClipboard(grid, 0, grid.ColCount() - 1, 0, grid.RowCount() - 1);
    });
    connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { ui::guardSlot([this] { PrintClick(); }); });
    connect(ui_->CheckBox1, &QCheckBox::clicked, this, [this] {
        // The flag follows the box at once, so the next sheet shows what the box says.
        showStDev_ = ui_->CheckBox1->isChecked();
        if (!busy_)
            ui::guardSlot([this] { Calculate(); });
    });
    SetBusy(false);
}

TBalanceForm::~TBalanceForm() = default;

ui::TKvStringGrid& TBalanceForm::Grid(TSheet sheet) const {
    ui::TKvStringGrid* const grids[] = {ui_->StrGridRes, ui_->StrGridNodes, ui_->StrGridConduits,
                                        ui_->StrGridEnergy};
    return *grids[sheet];
}

QTabWidget& TBalanceForm::PageControlBalance() const {
    return *ui_->PageControlBalance;
}

QDateEdit& TBalanceForm::StartSimDatePicker() const {
    return *ui_->StartSimDatePicker;
}

QDateEdit& TBalanceForm::EndSimDatePicker() const {
    return *ui_->EndSimDatePicker;
}

QPlainTextEdit& TBalanceForm::Memo1() const {
    return *ui_->Memo1;
}

QCheckBox& TBalanceForm::CheckBox1() const {
    return *ui_->CheckBox1;
}

QPushButton& TBalanceForm::PanelCalc() const {
    return *ui_->PanelCalc;
}

bool TBalanceForm::Prepare(model::TMorvaneScenario& scenario, TSheet sheet) {
    if (!ResultsReady(scenario))
        return false;
    scenario_ = &scenario;
    ui_->PageControlBalance->setCurrentIndex(sheet);
    ui_->StartSimDatePicker->setDate(toQDate(scenario.sim_start_date()));
    ui_->EndSimDatePicker->setDate(toQDate(scenario.sim_end_date() - 3));
    ui_->Memo1->clear();
    InitReservoirGrid();
    InitNodeGrid();
    InitConduitGrid();
    InitEnergyGrid();
    for (const TSheet sheet : {Reservoirs, Nodes, Conduits, Energy})
        Grid(sheet).resizeColumnsToContents();
    showStDev_ = ui_->CheckBox1->isChecked();
    return true;
}

void TBalanceForm::ShowReservoirBalance(model::TMorvaneScenario& scenario) {
    if (Prepare(scenario, Reservoirs))
        exec();
}

void TBalanceForm::ShowNodeBalance(model::TMorvaneScenario& scenario) {
    if (Prepare(scenario, Nodes))
        exec();
}

void TBalanceForm::ShowConduitBalance(model::TMorvaneScenario& scenario) {
    if (Prepare(scenario, Conduits))
        exec();
}

void TBalanceForm::ShowEnergyBalance(model::TMorvaneScenario& scenario) {
    if (Prepare(scenario, Energy))
        exec();
}

void TBalanceForm::CalcClick() {
    if (!busy_)
        Calculate();
}

void TBalanceForm::SetBusy(bool value) {
    busy_ = value;
    ui_->PanelCalc->setText(QString::fromStdString(
        platform::tr(value ? platform::N_("Calculating...") : platform::N_("Calculate"))));
    ui_->PanelCalc->setStyleSheet(value ? QStringLiteral("color: white; background-color: #808080;")
                                        : QString());
    ui_->PanelCalc->setDown(value);
    ui_->PanelCalc->repaint();
}

void TBalanceForm::Calculate() {
    if (!scenario_)
        return;
    const tslib::TDateTime from = fromQDate(ui_->StartSimDatePicker->date());
    const tslib::TDateTime to = fromQDate(ui_->EndSimDatePicker->date());
    if (to < from) {
        ShowResultError(platform::N_("The starting date should be earlier than the ending date"));
        return;
    }
    if (from < scenario_->sim_start_date() || to > scenario_->sim_end_date()) {
        ShowResultError(platform::N_("Date lies outside the simulation period"));
        return;
    }
    SetBusy(true);
    struct Idle {
        TBalanceForm& form;
        ~Idle() { form.SetBusy(false); }
    } idle{*this};
    ui_->Memo1->clear();
    ui_->Memo1->repaint();
    const auto sheet = static_cast<TSheet>(ui_->PageControlBalance->currentIndex());
    BuildSheet(sheet, from, to);
    WriteMemo(sheet, from, to);
}

void TBalanceForm::BuildSheet(TSheet sheet, tslib::TDateTime from, tslib::TDateTime to) {
    switch (sheet) {
    case Reservoirs:
        InitReservoirGrid();
        BuildReservoirSheet(*scenario_, from, to);
        break;
    case Nodes:
        InitNodeGrid();
        BuildNodeSheet(*scenario_, from, to);
        break;
    case Conduits:
        InitConduitGrid();
        BuildConduitSheet(*scenario_, from, to);
        break;
    case Energy:
        InitEnergyGrid();
        BuildEnergySheet(*scenario_, from, to);
        break;
    }
    Grid(sheet).resizeColumnsToContents();
}

void TBalanceForm::WriteMemo(TSheet sheet, tslib::TDateTime from, tslib::TDateTime to) {
    const int months = static_cast<int>(std::lround((to - from) / (365.25 / 12)));
    const std::string period =
        platform::formatText(
            platform::tr("Results for the period %s to %s (%d months), based on the last simulation."),
            monthYear(from).toStdString(), monthYear(to).toStdString(), months) +
        " " +
        platform::formatText(
            platform::tr("Last simulation period: %s - %s."),
            tslib::FormatDateTime(platform::formatSettings().shortDateFormat, scenario_->sim_start_date()),
            tslib::FormatDateTime(platform::formatSettings().shortDateFormat, scenario_->sim_end_date()));
    static const char* const units[] = {
        platform::N_("All values except for the level are expressed in hm3. The level is expressed in m."),
        platform::N_("All values are expressed in hm3."), platform::N_("All values are expressed in hm3."),
        nullptr};
    const std::string unitLine =
        sheet == Energy
            ? platform::tr("Units") + ": " +
                  platform::tr(
                      "Specific energy in kWh/m3 or Unit specific energy in GWh/hm4, Discharge in hm3, "
                      "Energy in GWh.")
            : platform::tr(units[sheet]);
    ui_->Memo1->setPlainText(QString::fromStdString(
        period + "\n\n" +
        platform::tr("All values represent the monthly mean and standard deviation value (in brackets).") +
        "\n\n" + unitLine));
}

void TBalanceForm::SetStatCell(ui::TKvStringGrid& grid, int col, int row, bool showStDev, double stDev,
                               double mean) {
    if (showStDev && stDev > 1e-4)
        grid.SetCells(col, row,
                      PaddedNumber(mean, 12) + QStringLiteral(" (") +
                          QString::fromStdString(platform::formatFixed(stDev, 3)) + QLatin1Char(')'));
    // Negative means are written too: a storage that falls over the period, or a net loss, would
    // otherwise look like a quantity that never occurred.
    else if (mean != 0)
        grid.SetCells(col, row, PaddedNumber(mean, 12));
}

void TBalanceForm::ShowCellSeries(TSheet sheet) {
    const ui::TKvStringGrid& grid = Grid(sheet);
    const QModelIndex index = grid.indexAt(mouse_);
    if (!index.isValid())
        return;
    if (const std::optional<TCellSeries> series = CellSeries(sheet, index.column(), index.row()))
        ShowSeries(series->Values, series->Convert);
}

void TBalanceForm::ShowSeries(std::span<const double> values, bool convert) {
    if (!scenario_ || values.empty())
        return;
    std::vector<double> copy(values.begin(), values.end());
    const int steps = scenario_->StepsPerYear();
    if (convert)
        for (std::size_t i = 0; i < copy.size(); ++i)
            copy[i] *= model::MonthFactor(static_cast<int>(i % steps) + 1);
    tslib::TTimeStep step{};
    switch (scenario_->TimeStep()) {
    case model::TScenarioTimeStep::Year:
        step = tslib::TTimeStep::Annual;
        break;
    case model::TScenarioTimeStep::Month:
        step = tslib::TTimeStep::Monthly;
        break;
    case model::TScenarioTimeStep::Day:
        step = tslib::TTimeStep::Daily;
        break;
    default:
        throw platform::Exception(platform::tr("Unknown Time Step"));
    }
    // The multi-series dialog shows one section per hydrologic scenario, with the table of values and
    // the statistics of each section.
    ui::TMultiTimeseriesDialog dialog(this);
    dialog.TargetTimestep = static_cast<int>(step);
    tslib::TMultiTimeseries series(*flags_);
    series.BuildFromArray(copy, {scenario_->sim_start_date(), scenario_->sim_end_date()}, 0, step,
                          flags_.get());
    // Results, not edits: the sections show unmarked.
    for (int section = 1; section <= series.SectionCount(); ++section)
        series.Sections(section).SetModified(false);
    dialog.MultiTimeseries = &series;
    dialog.Execute();
}

void TBalanceForm::PrintClick() {
    PrintForm(*this, windowTitle());
}

} // namespace app
