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
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsDialogs.h"
#include "ui/common/waitCursor.h"
#include "ui/editor/componentForm.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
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

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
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

TFormTS::TFormTS(QWidget* owner) : QDialog(owner) {
    setObjectName("FormTS");
    setWindowTitle(platform::N_("Simulation time series design"));
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu* file = menuBar->addMenu(platform::N_("File"));
    QAction* importAction = Named(file->addAction(platform::N_("Import")), "Import1");
    QAction* deleteAction = Named(file->addAction(platform::N_("Delete")), "Delete1");
    QAction* exitAction = Named(file->addAction(platform::N_("Exit")), "Exit1");

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* period = new QGroupBox(platform::N_("Simulation peroid"));
    auto* periodLayout = new QVBoxLayout(period);
    TrackBarPeriod = Named(new QSlider(Qt::Vertical), "TrackBarPeriod");
    TrackBarPeriod->setRange(1, 10);
    TrackBarPeriod->setValue(1);
    TrackBarPeriod->setInvertedAppearance(true);
    TrackBarPeriod->setTickPosition(QSlider::TicksRight);
    periodLayout->addWidget(new QLabel(platform::N_("1 year")));
    periodLayout->addWidget(TrackBarPeriod, 1);
    periodLayout->addWidget(new QLabel(platform::N_("10 years")));
    periodLayout->addWidget(new QLabel(platform::N_("Starting year")));
    edtStartYear = Named(new QLineEdit(QString::number(QDate::currentDate().year())), "edtStartYear");
    periodLayout->addWidget(edtStartYear);
    periodLayout->addWidget(new QLabel(platform::N_("Ending year")));
    edtEndYear = Named(new QLineEdit, "edtEndYear");
    edtEndYear->setReadOnly(true);
    periodLayout->addWidget(edtEndYear);
    left->addWidget(period, 1);

    auto* center = new QVBoxLayout;
    body->addLayout(center, 1);
    gridTS = Named(new ui::TKvStringGrid, "gridTS");
    gridTS->SetFixedRows(2);
    gridTS->SetFixedCols(1);
    gridTS->SetEditing(true);
    gridTS->SetRangeSelect(true);
    gridTS->SetgoPasteNonEditable(true);
    gridTS->SetDefaultColWidth(96);
    center->addWidget(gridTS, 1);
    auto* apply = new QGroupBox(platform::N_("Apply to selected cells"));
    auto* applyLayout = new QHBoxLayout(apply);
    applyLayout->addWidget(new QLabel(platform::N_("Coefficient")));
    edtCoeff = Named(new QLineEdit("1"), "edtCoeff");
    applyLayout->addWidget(edtCoeff);
    btnHistoricMean = Named(new QPushButton(platform::N_("Historic mean")), "btnHistoricMean");
    btnCopyHistoric = Named(new QPushButton(platform::N_("Copy historic")), "btnCopyHistoric");
    applyLayout->addWidget(btnHistoricMean);
    applyLayout->addWidget(btnCopyHistoric);
    applyLayout->addWidget(new QLabel(platform::N_("Specific year")));
    edtYear = Named(new QLineEdit, "edtYear");
    applyLayout->addWidget(edtYear);
    btnSpecificYear = Named(new QPushButton(platform::N_("Apply")), "btnSpecificYear");
    applyLayout->addWidget(btnSpecificYear);
    center->addWidget(apply);

    auto* right = new QVBoxLayout;
    body->addLayout(right);
    auto* series = new QGroupBox(platform::N_("Time series"));
    auto* seriesLayout = new QHBoxLayout(series);
    BitBtnImport = Named(new QPushButton(platform::N_("Import")), "BitBtnImport");
    BitBtnDelete = Named(new QPushButton(platform::N_("Delete")), "BitBtnDelete");
    seriesLayout->addWidget(BitBtnImport);
    seriesLayout->addWidget(BitBtnDelete);
    right->addWidget(series);
    auto* volumes = new QGroupBox(platform::N_("Reservoir initial volume"));
    auto* volumesLayout = new QVBoxLayout(volumes);
    gridReservoir = Named(new ui::TKvStringGrid, "gridReservoir");
    gridReservoir->SetColCount(2);
    gridReservoir->SetFixedCols(1);
    gridReservoir->SetFixedRows(1);
    gridReservoir->SetEditing(true);
    volumesLayout->addWidget(gridReservoir);
    right->addWidget(volumes, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtnOK = Named(new QPushButton(platform::N_("OK")), "BitBtnOK");
    BitBtnCancel = Named(new QPushButton(platform::N_("Cancel")), "BitBtnCancel");
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);

    const auto guarded = [this](void (TFormTS::*command)()) {
        return [this, command] { ui::guardSlot([this, command] { (this->*command)(); }); };
    };
    connect(btnHistoricMean, &QPushButton::clicked, this, guarded(&TFormTS::ApplyHistoricMean));
    connect(btnCopyHistoric, &QPushButton::clicked, this, guarded(&TFormTS::ApplyCopyHistoric));
    connect(btnSpecificYear, &QPushButton::clicked, this, guarded(&TFormTS::ApplySpecificYear));
    connect(BitBtnImport, &QPushButton::clicked, this, guarded(&TFormTS::ImportHistoric));
    connect(importAction, &QAction::triggered, this, guarded(&TFormTS::ImportHistoric));
    connect(BitBtnDelete, &QPushButton::clicked, this, guarded(&TFormTS::DeleteHistoric));
    connect(deleteAction, &QAction::triggered, this, guarded(&TFormTS::DeleteHistoric));
    connect(exitAction, &QAction::triggered, this, &QDialog::reject);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnOK, &QPushButton::clicked, this, guarded(&TFormTS::BitBtnOKClick));
    connect(TrackBarPeriod, &QSlider::valueChanged, this,
            [this] { ui::guardSlot([this] { PeriodChanged(); }); });
    connect(edtStartYear, &QLineEdit::textChanged, this,
            [this] { ui::guardSlot([this] { PeriodChanged(); }); });
    connect(gridTS, &QTableWidget::cellPressed, this, [this](int row, int column) {
        ui::guardSlot([this, row, column] { GridMousePress(column, row); });
    });
    connect(gridTS, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        ui::guardSlot([this, row, column] { GridDoubleClick(column, row); });
    });
    AskOpenFileName = [this] {
        return QFileDialog::getOpenFileName(this, {}, {},
                                            Tr("Time series files (*.txt)") + ";;" + Tr("All files (*)"));
    };
    PeriodChanged();
}

model::TMorvaneScenario& TFormTS::Scenario() const {
    model::TMorvaneScenario* scenario = ui::FormScenario();
    if (!scenario)
        throw platform::Exception(platform::tr("No scenario"));
    return *scenario;
}

int TFormTS::Years() const {
    return TrackBarPeriod->value();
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

bool TFormTS::Execute() {
    edtCoeff->setText("1");
    gridTS->SetRowCount(12 * Years() + 2);
    for (int row = 2; row < gridTS->RowCount(); ++row)
        for (int column = 0; column < gridTS->ColCount(); ++column)
            gridTS->SetCells(column, row, {});
    Load();
    if (exec() != QDialog::Accepted)
        return false;
    return true;
}

void TFormTS::Load() {
    const auto& reservoirs = Scenario().Reservoirs();
    const int columns = 3 * reservoirs.Count() + 1;
    gridTS->SetColCount(columns);
    gridTS->SetFixedCols(columns > 1 ? 1 : 0);
    gridTS->SetRowCount(std::max(gridTS->RowCount(), 12 * Years() + 2));
    gridTS->SetCells(0, 1, Tr("Month"));
    for (int column = 1; column < columns; ++column) {
        model::TReservoir* reservoir = ReservoirOfColumn(column);
        const bool historic = HistoricOfColumn(column) != nullptr;
        gridTS->SetCells(column, 0, historic ? "    HISTORIC" : QString());
        // A column with a historic series stands out: white on blue.
        if (QTableWidgetItem* title = gridTS->item(0, column)) {
            title->setBackground(historic ? QBrush(Qt::blue) : QBrush());
            title->setForeground(historic ? QBrush(Qt::white) : QBrush());
        }
        gridTS->SetCells(column, 1,
                         QString(kKindTitles[KindOfColumn(column)]) +
                             QString::fromStdString(reservoir->NAME()));
    }
    if (const auto start = IntegerOf(edtStartYear->text()); start && *start > 0)
        for (int row = 2; row < gridTS->RowCount(); ++row)
            gridTS->SetCells(0, row,
                             QString::fromStdString(model::MonthShortName((row - 2) % 12 + 1)) + "-" +
                                 QString::number(*start + (row - 2) / 12));
    gridReservoir->SetRowCount(reservoirs.Count() + 1);
    gridReservoir->SetCells(1, 0, Tr("Volume [hm3]"));
    for (int index = 0; index < reservoirs.Count(); ++index) {
        const model::TReservoir& reservoir = *reservoirs.Get(index);
        gridReservoir->SetCells(0, index + 1, QString::fromStdString(reservoir.NAME()));
        gridReservoir->SetCells(1, index + 1,
                                QString::fromStdString(platform::formatFixed(
                                    reservoir.LevelToVolume(reservoir.INIT_LEVEL()), 2)));
    }
}

void TFormTS::PeriodChanged() {
    gridTS->SetRowCount(12 * Years() + 2);
    const auto start = IntegerOf(edtStartYear->text());
    if (!start || *start <= 0 || !ui::FormScenario())
        return;
    edtEndYear->setText(QString::number(*start + Years()));
    Load();
}

void TFormTS::GridMousePress(int column, int row) {
    gridTS->setToolTip({});
    if (column >= 1 && row >= 2) {
        if (const model::TMvTSeries* historic = HistoricOfColumn(column))
            gridTS->setToolTip(Tr("mean: ") + QString::fromStdString(platform::formatFixed(
                                                  historic->MonthlyMean((row - 2) % 12 + 1), 2)));
    }
    if (row == 1 && column >= 1) {
        gridTS->clearSelection();
        gridTS->setRangeSelected(QTableWidgetSelectionRange(2, column, gridTS->RowCount() - 1, column), true);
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
    const auto coefficient = platform::parseDouble(edtCoeff->text().trimmed().toStdString());
    if (!coefficient || *coefficient < 0) {
        platform::showMessage(platform::MessageKind::Error,
                              platform::tr("The coefficient should be a positive real number"));
        return;
    }
    std::optional<int> year;
    if (mode != TApplyMode::HistoricMean) {
        year = IntegerOf(mode == TApplyMode::CopyHistoric ? edtStartYear->text() : edtYear->text());
        if (!year || *year < 0) {
            platform::showMessage(platform::MessageKind::Error,
                                  platform::tr("The year should be a positive integer number"));
            return;
        }
    }
    const auto text = [](double value) { return QString::fromStdString(platform::formatFixed(value, 2)); };
    for (const QTableWidgetSelectionRange& range : gridTS->selectedRanges())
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
                        gridTS->SetCells(column, row, text(first.MeanOfDates(dates) * *coefficient));
                    continue;
                }
                const int rowYear = mode == TApplyMode::CopyHistoric ? *year + (row - 2) / 12 : *year;
                const int index = first.IndexOf(tslib::EncodeDate(rowYear, month, 1));
                if (index < 0)
                    continue;
                const tslib::TTsRecord& record = first.Items(index);
                gridTS->SetCells(column, row,
                                 record.IsNull() ? QString() : text(record.AsFloat() * *coefficient));
            }
        }
    Load();
}

// The new historic series is read in full before the old one goes, so a failed import keeps it.
void TFormTS::ImportHistoric() {
    const QString fileName = AskOpenFileName();
    const int column = gridTS->selectedRanges().isEmpty() ? gridTS->currentColumn()
                                                          : gridTS->selectedRanges().front().leftColumn();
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
    const int column = gridTS->selectedRanges().isEmpty() ? gridTS->currentColumn()
                                                          : gridTS->selectedRanges().front().leftColumn();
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
        if (!ui::IsNonNegativeReal(gridReservoir->Cells(1, index + 1)))
            messages.Add(
                Format(platform::tr("The initial volume of reservoir %s must be a positive real number"),
                       reservoirs.Get(index)->NAME()),
                model::TMessageKind::Error);
    for (int column = 1; column < gridTS->ColCount(); ++column)
        for (int row = 2; row < gridTS->RowCount(); ++row)
            if (!ui::IsNonNegativeReal(gridTS->Cells(column, row))) {
                std::string message =
                    platform::tr("The time series value in cell (%d,%d) must be a positive real number");
                message = Format(Format(message, std::to_string(column)), std::to_string(row));
                messages.Add(message, model::TMessageKind::Error);
            }
    const auto start = IntegerOf(edtStartYear->text());
    if (!start || *start <= 0)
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
    const auto start = IntegerOf(edtStartYear->text());
    if (!start || *start <= 0)
        throw platform::Exception(platform::tr("The year should be a positive integer number"));
    const auto step =
        static_cast<tslib::TTimeStep>(ui::TargetTimestepOf(static_cast<int>(scenario.TimeStep())));

    // Everything new is made first; nothing of the scenario changes until all of it stands.
    std::vector<std::unique_ptr<model::TMvTSeries>> made;
    for (int column = 1; column < gridTS->ColCount(); ++column) {
        const int kind = KindOfColumn(column);
        auto series = std::make_unique<model::TMvTSeries>(scenario, Flags, ReservoirOfColumn(column));
        tslib::TTimeseries& records = series->Sections(1);
        for (int row = 2; row < gridTS->RowCount(); ++row)
            records.Add(
                {.Date = tslib::EncodeDate(*start + (row - 2) / 12, (row - 2) % 12 + 1, 1),
                 .Value = *platform::parseDouble(gridTS->Cells(column, row).trimmed().toStdString())});
        series->SetTimeStep(step);
        series->SetStrictTimeStep(true);
        records.SetName(kCustomNames[kind]);
        records.SetVariable(kVariables[kind]);
        made.push_back(std::move(series));
    }
    std::vector<double> levels;
    for (int index = 0; index < reservoirs.Count(); ++index)
        levels.push_back(reservoirs.Get(index)->VolumeToLevel(
            *platform::parseDouble(gridReservoir->Cells(1, index + 1).trimmed().toStdString())));

    for (int column = 1; column < gridTS->ColCount(); ++column) {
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
