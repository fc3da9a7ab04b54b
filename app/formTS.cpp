#include "app/formTS.h"

#include "model/network/messageDialog.h"
#include "model/network/modelUtils.h"
#include "model/network/mvTSeries.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "tslib/dateTimeList.h"
#include "ui/common/flowLayout.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsDialogs.h"
#include "ui/common/waitCursor.h"
#include "ui/editor/componentForm.h"
#include "ui_formTS.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <memory>
#include <vector>

namespace app {

namespace {

constexpr int kVariables[] = {24, 1, 7};
constexpr const char* kKindTitles[] = {"RUNOFF-", "RAIN-", "EVAP-"};
constexpr const char* kCustomNames[] = {"Runoff-custom", "Rain-custom", "Evaporation-custom"};
constexpr int kSectionLimit = 500;

QString Tr(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

std::optional<int> IntegerOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::string Format(std::string text, const std::string& value) {
    const std::size_t at = text.find('%');
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

using HistGetter = model::TMvTSeries* (model::TReservoir::*)() const;
using Setter = void (model::TReservoir::*)(model::TMvTSeries*);
constexpr HistGetter kHistoric[] = {&model::TReservoir::runoff_hist, &model::TReservoir::rain_hist,
                                    &model::TReservoir::evaporation_hist};
constexpr Setter kSetHistoric[] = {&model::TReservoir::SetRunoffHistTS, &model::TReservoir::SetRainHistTS,
                                   &model::TReservoir::SetEvaporationHistTS};
constexpr HistGetter kSimulation[] = {&model::TReservoir::runoff, &model::TReservoir::rain,
                                      &model::TReservoir::evaporation};
constexpr Setter kSetSimulation[] = {&model::TReservoir::SetRunoffTS, &model::TReservoir::SetRainTS,
                                     &model::TReservoir::SetEvaporationTS};

} // namespace

TFormTS::TFormTS(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormTS>()) {
    ui_->setupUi(this);
    layout()->setMenuBar(ui_->MainMenu);
    // On a narrow screen the Apply row goes on below itself rather than past the window's edge.
    ui::WrapRow(*ui_->GroupBoxApply);
    ui_->edtStartYear->setText(QString::number(QDate::currentDate().year()));
    ui::TKvStringGrid& gridTS = *ui_->gridTS;
    gridTS.SetFixedRows(2);
    gridTS.SetFixedCols(1);
    gridTS.SetEditing(true);
    gridTS.SetRangeSelect(true);
    gridTS.SetgoPasteNonEditable(true);
    gridTS.SetDefaultColWidth(96);
    ui::TKvStringGrid& gridReservoir = *ui_->gridReservoir;
    gridReservoir.SetColCount(2);
    gridReservoir.SetFixedCols(1);
    gridReservoir.SetFixedRows(1);
    gridReservoir.SetEditing(true);
    // The volumes take the grid's width, and with it room for their title.
    gridReservoir.SetFitColToWidth(1);

    const auto guarded = [this](void (TFormTS::*command)()) {
        return [this, command] { ui::guardSlot([this, command] { (this->*command)(); }); };
    };
    connect(ui_->btnHistoricMean, &QPushButton::clicked, this, guarded(&TFormTS::ApplyHistoricMean));
    connect(ui_->btnCopyHistoric, &QPushButton::clicked, this, guarded(&TFormTS::ApplyCopyHistoric));
    connect(ui_->btnSpecificYear, &QPushButton::clicked, this, guarded(&TFormTS::ApplySpecificYear));
    connect(ui_->BitBtnImport, &QPushButton::clicked, this, guarded(&TFormTS::ImportHistoric));
    connect(ui_->Import1, &QAction::triggered, this, guarded(&TFormTS::ImportHistoric));
    connect(ui_->BitBtnDelete, &QPushButton::clicked, this, guarded(&TFormTS::DeleteHistoric));
    connect(ui_->Delete1, &QAction::triggered, this, guarded(&TFormTS::DeleteHistoric));
    connect(ui_->Exit1, &QAction::triggered, this, &QDialog::reject);
    connect(ui_->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->BitBtnOK, &QPushButton::clicked, this, guarded(&TFormTS::BitBtnOKClick));
    connect(ui_->TrackBarPeriod, &QSlider::valueChanged, this,
            [this] { ui::guardSlot([this] { PeriodChanged(); }); });
    connect(ui_->edtStartYear, &QLineEdit::textChanged, this,
            [this] { ui::guardSlot([this] { PeriodChanged(); }); });
    connect(ui_->gridTS, &QTableWidget::cellPressed, this, [this](int row, int column) {
        ui::guardSlot([this, row, column] { GridMousePress(column, row); });
    });
    connect(ui_->gridTS, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        ui::guardSlot([this, row, column] { GridDoubleClick(column, row); });
    });
    AskOpenFileName = [this] {
        return QFileDialog::getOpenFileName(this, {}, {},
                                            Tr("Time series files (*.txt)") + ";;" + Tr("All files (*)"));
    };
    PeriodChanged();
}

TFormTS::~TFormTS() = default;

model::TMorvaneScenario& TFormTS::Scenario() const {
    model::TMorvaneScenario* scenario = ui::FormScenario();
    if (!scenario)
        throw platform::Exception(platform::tr("No scenario"));
    return *scenario;
}

int TFormTS::Years() const {
    return ui_->TrackBarPeriod->value();
}

model::TReservoir* TFormTS::ReservoirOfColumn(int column) const {
    if (column < 1)
        return nullptr;
    const auto& reservoirs = Scenario().Reservoirs();
    const int index = (column - 1) / 3;
    return index < reservoirs.Count() ? reservoirs.Get(index) : nullptr;
}

model::TMvTSeries* TFormTS::HistoricOfColumn(int column) const {
    model::TReservoir* reservoir = ReservoirOfColumn(column);
    return reservoir ? (reservoir->*kHistoric[KindOfColumn(column)])() : nullptr;
}

// The typed values and the coefficient stay from one opening to the next; only the form's creation
// starts them anew.
bool TFormTS::Execute() {
    Load();
    return exec() == QDialog::Accepted;
}

void TFormTS::Load() {
    const auto& reservoirs = Scenario().Reservoirs();
    const int columns = 3 * reservoirs.Count() + 1;
    ui_->gridTS->SetColCount(columns);
    ui_->gridTS->SetFixedCols(columns > 1 ? 1 : 0);
    ui_->gridTS->SetRowCount(std::max(ui_->gridTS->RowCount(), 12 * Years() + 2));
    ui_->gridTS->SetCells(0, 1, Tr("Month"));
    for (int column = 1; column < columns; ++column) {
        model::TReservoir* reservoir = ReservoirOfColumn(column);
        const bool historic = HistoricOfColumn(column) != nullptr;
        ui_->gridTS->SetCells(column, 0, historic ? "    HISTORIC" : QString());
        // A column with a historic series stands out: white on blue.
        if (QTableWidgetItem* title = ui_->gridTS->item(0, column)) {
            title->setBackground(historic ? QBrush(Qt::blue) : QBrush());
            title->setForeground(historic ? QBrush(Qt::white) : QBrush());
        }
        ui_->gridTS->SetCells(column, 1,
                              QString(kKindTitles[KindOfColumn(column)]) +
                                  QString::fromStdString(reservoir->NAME()));
    }
    if (const auto start = IntegerOf(ui_->edtStartYear->text()); start && *start > 0)
        for (int row = 2; row < ui_->gridTS->RowCount(); ++row)
            ui_->gridTS->SetCells(0, row,
                                  QString::fromStdString(model::MonthShortName((row - 2) % 12 + 1)) + "-" +
                                      QString::number(*start + (row - 2) / 12));
    ui_->gridReservoir->SetRowCount(reservoirs.Count() + 1);
    ui_->gridReservoir->SetCells(1, 0, Tr("Volume [hm3]"));
    for (int index = 0; index < reservoirs.Count(); ++index) {
        const model::TReservoir& reservoir = *reservoirs.Get(index);
        ui_->gridReservoir->SetCells(0, index + 1, QString::fromStdString(reservoir.NAME()));
        ui_->gridReservoir->SetCells(1, index + 1,
                                     QString::fromStdString(platform::formatFixed(
                                         reservoir.LevelToVolume(reservoir.INIT_LEVEL()), 2)));
    }
}

void TFormTS::PeriodChanged() {
    ui_->gridTS->SetRowCount(12 * Years() + 2);
    const auto start = IntegerOf(ui_->edtStartYear->text());
    if (!start || *start <= 0)
        return;
    ui_->edtEndYear->setText(QString::number(*start + Years()));
    // At the form's creation there is no scenario yet to load.
    if (ui::FormScenario())
        Load();
}

void TFormTS::GridMousePress(int column, int row) {
    ui_->gridTS->setToolTip({});
    if (column >= 1 && row >= 2) {
        if (const model::TMvTSeries* historic = HistoricOfColumn(column))
            ui_->gridTS->setToolTip(Tr("mean: ") + QString::fromStdString(platform::formatFixed(
                                                       historic->MonthlyMean((row - 2) % 12 + 1), 2)));
    }
    if (row == 1 && column >= 1) {
        ui_->gridTS->clearSelection();
        ui_->gridTS->setRangeSelected(
            QTableWidgetSelectionRange(2, column, ui_->gridTS->RowCount() - 1, column), true);
    }
}

void TFormTS::GridDoubleClick(int column, int row) {
    if (row != 0 || column < 1)
        return;
    model::TMvTSeries* historic = HistoricOfColumn(column);
    if (!historic) {
        platform::showMessage(platform::MessageKind::Error, platform::tr("No time series selected"));
        return;
    }
    if (historic->SectionCount() > kSectionLimit)
        throw platform::Exception(Format(
            platform::tr("Only time series with maximum %s sections (hydr. scenarios) can be shown"), "500"));
    ui::TMultiTimeseriesDialog dialog(this);
    dialog.TargetTimestep = ui::TargetTimestepOf(static_cast<int>(Scenario().TimeStep()));
    dialog.MultiTimeseries = historic;
    if (dialog.Execute())
        Load();
}

void TFormTS::ApplyHistoricMean() {
    Apply(TApplyMode::HistoricMean);
}

void TFormTS::ApplyCopyHistoric() {
    Apply(TApplyMode::CopyHistoric);
}

void TFormTS::ApplySpecificYear() {
    Apply(TApplyMode::SpecificYear);
}

void TFormTS::Apply(TApplyMode mode) {
    const auto coefficient = platform::parseDouble(ui_->edtCoeff->text().trimmed().toStdString());
    if (!coefficient || *coefficient < 0) {
        platform::showMessage(platform::MessageKind::Error,
                              platform::tr("The coefficient should be a positive real number"));
        return;
    }
    std::optional<int> year;
    if (mode != TApplyMode::HistoricMean) {
        year = IntegerOf(mode == TApplyMode::CopyHistoric ? ui_->edtStartYear->text() : ui_->edtYear->text());
        if (!year || *year < 0) {
            platform::showMessage(platform::MessageKind::Error,
                                  platform::tr("The year should be a positive integer number"));
            return;
        }
    }
    const auto text = [](double value) { return QString::fromStdString(platform::formatFixed(value, 2)); };
    for (const QTableWidgetSelectionRange& range : ui_->gridTS->selectedRanges())
        for (int column = std::max(range.leftColumn(), 1); column <= range.rightColumn(); ++column) {
            const model::TMvTSeries* historic = HistoricOfColumn(column);
            if (!historic)
                continue;
            const tslib::TTimeseries& first = historic->Sections(1);
            for (int row = std::max(range.topRow(), 2); row <= range.bottomRow(); ++row) {
                const int month = (row - 2) % 12 + 1;
                if (mode == TApplyMode::HistoricMean) {
                    tslib::TDateTimeList dates;
                    for (int index = 0; index < first.Count(); ++index) {
                        int y = 0, m = 0, d = 0;
                        tslib::DecodeDate(first.Items(index).Date(), y, m, d);
                        if (m == month && !first.Items(index).IsNull())
                            dates.Add(first.Items(index).Date());
                    }
                    if (dates.Count() > 0)
                        ui_->gridTS->SetCells(column, row, text(first.MeanOfDates(dates) * *coefficient));
                    continue;
                }
                const int rowYear = mode == TApplyMode::CopyHistoric ? *year + (row - 2) / 12 : *year;
                const int index = first.IndexOf(tslib::EncodeDate(rowYear, month, 1));
                if (index < 0)
                    continue;
                const tslib::TTsRecord& record = first.Items(index);
                ui_->gridTS->SetCells(column, row,
                                      record.IsNull() ? QString() : text(record.AsFloat() * *coefficient));
            }
        }
    Load();
}

// The new historic series is read in full before the old one goes, so a failed import keeps it.
void TFormTS::ImportHistoric() {
    const QString fileName = AskOpenFileName();
    const int column = ui_->gridTS->selectedRanges().isEmpty()
                           ? ui_->gridTS->currentColumn()
                           : ui_->gridTS->selectedRanges().front().leftColumn();
    if (fileName.isEmpty() || column < 1)
        return;
    model::TReservoir* reservoir = ReservoirOfColumn(column);
    if (!reservoir)
        return;
    const int kind = KindOfColumn(column);
    ui::TWaitCursor wait;
    auto series = std::make_unique<model::TMvTSeries>(Scenario(), Flags, nullptr);
    series->LoadFromFile(fileName.toStdString());
    series->Sections(1).SetName(QFileInfo(fileName).fileName().toStdString());
    series->Sections(1).SetVariable(kVariables[kind]);
    model::TMvTSeries* old = (reservoir->*kHistoric[kind])();
    (reservoir->*kSetHistoric[kind])(series.release());
    delete old;
    Load();
}

void TFormTS::DeleteHistoric() {
    const int column = ui_->gridTS->selectedRanges().isEmpty()
                           ? ui_->gridTS->currentColumn()
                           : ui_->gridTS->selectedRanges().front().leftColumn();
    model::TMvTSeries* historic = HistoricOfColumn(column);
    if (!historic) {
        platform::showMessage(platform::MessageKind::Error, platform::tr("No time series selected"));
        return;
    }
    delete historic;
    Load();
}

bool TFormTS::CheckForm(model::TMessageDialog& messages) const {
    messages.Clear();
    const auto& reservoirs = Scenario().Reservoirs();
    for (int index = 0; index < reservoirs.Count(); ++index)
        if (!ui::IsNonNegativeReal(ui_->gridReservoir->Cells(1, index + 1)))
            messages.Add(
                Format(platform::tr("The initial volume of reservoir %s must be a positive real number"),
                       reservoirs.Get(index)->NAME()),
                model::TMessageKind::Error);
    for (int column = 1; column < ui_->gridTS->ColCount(); ++column)
        for (int row = 2; row < ui_->gridTS->RowCount(); ++row)
            if (!ui::IsNonNegativeReal(ui_->gridTS->Cells(column, row))) {
                std::string message =
                    platform::tr("The time series value in cell (%d,%d) must be a positive real number");
                message = Format(Format(message, std::to_string(column)), std::to_string(row));
                messages.Add(message, model::TMessageKind::Error);
            }
    // The last month of the period must still be a date, in a year up to 9999.
    const int laterYears = std::max(0, ui_->gridTS->RowCount() - 3) / 12;
    const auto start = IntegerOf(ui_->edtStartYear->text());
    if (!start || *start <= 0 || *start > 9999 - laterYears)
        messages.Add(platform::tr("The year should be a positive integer number"),
                     model::TMessageKind::Error);
    return messages.GetCount() == 0;
}

void TFormTS::BitBtnOKClick() {
    model::TMessageDialog messages;
    if (!CheckForm(messages)) {
        messages.Show();
        return;
    }
    Store();
    accept();
}

void TFormTS::Store() {
    model::TMorvaneScenario& scenario = Scenario();
    const auto& reservoirs = scenario.Reservoirs();
    const auto start = IntegerOf(ui_->edtStartYear->text());
    if (!start || *start <= 0)
        throw platform::Exception(platform::tr("The year should be a positive integer number"));
    const auto step =
        static_cast<tslib::TTimeStep>(ui::TargetTimestepOf(static_cast<int>(scenario.TimeStep())));

    // Everything new is made first; nothing of the scenario changes until all of it stands.
    std::vector<std::unique_ptr<model::TMvTSeries>> made;
    for (int column = 1; column < ui_->gridTS->ColCount(); ++column) {
        const int kind = KindOfColumn(column);
        auto series = std::make_unique<model::TMvTSeries>(scenario, Flags, ReservoirOfColumn(column));
        tslib::TTimeseries& records = series->Sections(1);
        for (int row = 2; row < ui_->gridTS->RowCount(); ++row)
            records.Add(
                {.Date = tslib::EncodeDate(*start + (row - 2) / 12, (row - 2) % 12 + 1, 1),
                 .Value = *platform::parseDouble(ui_->gridTS->Cells(column, row).trimmed().toStdString())});
        series->SetTimeStep(step);
        series->SetStrictTimeStep(true);
        records.SetName(kCustomNames[kind]);
        records.SetVariable(kVariables[kind]);
        made.push_back(std::move(series));
    }
    std::vector<double> levels;
    for (int index = 0; index < reservoirs.Count(); ++index)
        levels.push_back(reservoirs.Get(index)->VolumeToLevel(
            *platform::parseDouble(ui_->gridReservoir->Cells(1, index + 1).trimmed().toStdString())));

    for (int column = 1; column < ui_->gridTS->ColCount(); ++column) {
        model::TReservoir& reservoir = *ReservoirOfColumn(column);
        const int kind = KindOfColumn(column);
        model::TMvTSeries* old = (reservoir.*kSimulation[kind])();
        (reservoir.*kSetSimulation[kind])(made[column - 1].release());
        delete old;
    }
    for (int index = 0; index < reservoirs.Count(); ++index)
        reservoirs.Get(index)->SetINIT_LEVEL(levels[index]);
    scenario.SetStartDate(tslib::EncodeDate(*start, 1, 1));
    scenario.StartPeriod = 1;
    scenario.SetEndDate(tslib::EncodeDate(*start + Years() - 1, 12, 31));
    scenario.SetHydroScenarioCount(1);
    // Result forms must not read the arrays of the last run against the new period.
    scenario.SetModified(true);
    scenario.SetNetworkChangedSinceRun(true);
    scenario.SetOptionsChangedSinceRun(true);
}

} // namespace app
