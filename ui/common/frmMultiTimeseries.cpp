#include "ui/common/frmMultiTimeseries.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/userPorts.h"
#include "tslib/dates.h"
#include "tslib/multiTimeseries.h"
#include "ui/common/formTranslation.h"
#include "ui/common/frmTSeriesGraph.h"
#include "ui/common/frmTimeseriesProperties.h"
#include "ui/common/sectionStatistics.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsDialogs.h"
#include "ui/common/tsgrid.h"
#include "ui/common/waitCursor.h"
#include "ui_frmMultiTimeseries.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <vector>

namespace ui {

namespace {

constexpr int kStatisticsSeries = 14;

QString Tr(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

tslib::TDateTime StepFrom(const tslib::TTimeseries& series, tslib::TDateTime date, int steps) {
    using tslib::TTimeStep;
    switch (series.TimeStep()) {
    case TTimeStep::FiveMinute:
        return date + steps * 5.0 / 1440;
    case TTimeStep::TenMinute:
        return date + steps * 10.0 / 1440;
    case TTimeStep::Hourly:
        return date + steps / 24.0;
    case TTimeStep::Daily:
    case TTimeStep::Monthly:
    case TTimeStep::Annual:
        return tslib::TTimeseries::AdvanceByTimeStep(series.TimeStep(), steps, date);
    default:
        throw platform::Exception(platform::tr("Assertion failure") + " (mlttsdlg)");
    }
}

// Checks that the grid's sections can form one multi-series: same step, record count and start.
void CheckSameShape(const std::vector<const tslib::TTimeseries*>& sections) {
    if (sections.empty())
        return;
    const tslib::TTimeseries& first = *sections.front();
    for (const tslib::TTimeseries* section : sections) {
        if (section->TimeStep() != first.TimeStep())
            throw platform::Exception(
                platform::tr("Time series time step differs when inserting into multi time series"));
        if (section->Count() != first.Count())
            throw platform::Exception(
                platform::tr("Time series count differs when inserting into multi time series"));
        if (first.Count() > 0 && std::abs(section->First().Date() - first.First().Date()) * 86400 > 1)
            throw platform::Exception(
                platform::tr("Time series begining differs when inserting into  multi time series"));
    }
}

} // namespace

TFrmMultiTimeseries::TFrmMultiTimeseries(QWidget* owner)
    : TLForm(owner), ui_(std::make_unique<Ui::TFrmMultiTimeseries>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::Window);
    layout()->setMenuBar(ui_->MainMenu);

    TimeSeriesGraphForm = new TTimeSeriesGraphForm(this);
    TimeSeriesGraphForm->setObjectName("TimeSeriesGraphForm");
    TimeSeriesGraphForm->AllowDifferentUnits = true;
    StatisticsForm = new TStatisticsForm(this);
    StatisticsForm->setObjectName("StatisticsForm");
    TimeseriesPropertiesDialog = new TTimeseriesPropertiesDialog(this);
    TimeseriesPropertiesDialog->setObjectName("TimeseriesPropertiesDialog");
    TimeseriesPropertiesDialog->TimeStep = 4;
    TimeseriesPropertiesDialog->StrictTimeStep = true;
    TimeseriesPropertiesDialog->HydrologicalYear = true;
    TimeseriesPropertiesDialog->Title = "Set title...";
    TimeseriesPropertiesDialog->MUnit = "mm";

    TimeseriesGrid = ui_->TimeseriesGrid;
    TimeseriesGrid->SetFlagsVisible(false);
    TimeseriesGrid->SetHighlightMode(hlNone);
    TimeseriesGrid->SetHydrologicalYear(true);
    TimeseriesGrid->SetOwnsTimeseries(true);

    // Every menu command works anywhere in the window.
    for (const QMenu* menu : {ui_->mnuSeries, ui_->mnuEdit, ui_->mnuView, ui_->mnuGraphs, ui_->mnuTools})
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                addAction(action);
    auto guarded = [this](std::function<void()> body) {
        return [this, body] {
            guardSlot([&] {
                const auto update = qScopeGuard([this] { UpdateControls(); });
                body();
            });
        };
    };
    const auto onTrigger = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    onTrigger(ui_->mnuNew, guarded([this] { NewSeries(); }));
    onTrigger(ui_->mnuAddSections, guarded([this] { AddSections(false); }));
    onTrigger(ui_->mnuInsertSections, guarded([this] { AddSections(true); }));
    onTrigger(ui_->mnuDeleteSections, guarded([this] { DeleteSections(); }));
    onTrigger(ui_->mnuProperties, guarded([this] { EditProperties(); }));
    onTrigger(ui_->mnuLoadFromFile, guarded([this] { LoadFromFile(); }));
    onTrigger(ui_->mnuWriteToFile, guarded([this] { WriteToFile(); }));
    onTrigger(ui_->mnuClose, [this] { close(); });
    onTrigger(ui_->mnuUndo, guarded([this] { UndoGroup(false); }));
    onTrigger(ui_->mnuRedo, guarded([this] { UndoGroup(true); }));
    onTrigger(ui_->mnuCopy,
              guarded([this] { TimeseriesGrid->CopyToClipboard(TimeseriesGrid->Selection()); }));
    onTrigger(ui_->mnuCopyWithDates,
              guarded([this] { TimeseriesGrid->CopyWithDates(TimeseriesGrid->Selection()); }));
    onTrigger(ui_->mnuPaste, guarded([this] { Paste(); }));
    onTrigger(ui_->mnuSelectAll, guarded([this] { SelectEntireTimeseries(); }));
    onTrigger(ui_->mnuAddRecordsBefore, guarded([this] { AddRecords(false); }));
    onTrigger(ui_->mnuAddRecordsAfter, guarded([this] { AddRecords(true); }));
    onTrigger(ui_->mnuDeleteRecords, guarded([this] { DeleteSelectedRecords(); }));
    connect(ui_->mnuEdit, &QMenu::aboutToShow, this, [this] {
        ui_->mnuPaste->setEnabled(TimeseriesGrid->Count() > 0 && Editable() &&
                                  !QApplication::clipboard()->text().isEmpty());
    });
    QAction* statistics = ui_->mnuShowStatistics;
    connect(statistics, &QAction::triggered, this,
            [this, guarded](bool on) { guarded([this, on] { ShowSectionStatistics(on); })(); });
    onTrigger(ui_->mnuAddToGraph, guarded([this] { AddToGraph(); }));
    onTrigger(ui_->mnuRemoveFromGraph, guarded([this] { RemoveFromGraph(); }));
    onTrigger(ui_->mnuClearGraph, guarded([this] { ClearGraph(); }));
    onTrigger(ui_->mnuTsStatistics, guarded([this] { TimeseriesStatistics(); }));
    onTrigger(ui_->mnuDateStatistics, guarded([this] { StatisticsOnSelectedDate(); }));

    const auto bind = [](QToolButton* button, QAction* action) {
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    };
    bind(ui_->tbtnUndo, ui_->mnuUndo);
    bind(ui_->tbtnRedo, ui_->mnuRedo);
    bind(ui_->tbtnCopy, ui_->mnuCopyWithDates);
    bind(ui_->tbtnPaste, ui_->mnuPaste);
    bind(ui_->tbtnGraph, ui_->mnuAddToGraph);
    connect(ui_->tbtnStats, &QToolButton::clicked, this, [statistics](bool on) {
        if (statistics->isChecked() != on)
            statistics->trigger();
    });
    connect(ui_->tbtnTableView, &QToolButton::clicked, this,
            [this] { guardSlot([this] { UpdateControls(); }); });
    // The tool bar holds buttons, which a design cannot put into it.
    for (QToolButton* button : {ui_->tbtnUndo, ui_->tbtnRedo, ui_->tbtnCopy, ui_->tbtnPaste, ui_->tbtnGraph,
                                ui_->tbtnStats, ui_->tbtnTableView})
        ui_->ToolBar->addWidget(button);

    TimeseriesGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* action : {ui_->mnuCopy, ui_->mnuCopyWithDates, ui_->mnuPaste, ui_->mnuAddRecordsBefore,
                            ui_->mnuAddRecordsAfter, ui_->mnuDeleteRecords, ui_->mnuAddSections,
                            ui_->mnuInsertSections, ui_->mnuDeleteSections})
        TimeseriesGrid->addAction(action);
    connect(TimeseriesGrid, &QTableView::clicked, this, [this] { guardSlot([this] { UpdateControls(); }); });
    // A value typed into the grid is a step that Undo offers, and marks the window modified; the
    // controls follow once the grid has closed its editor.
    connect(
        TimeseriesGrid, &TTimeseriesGrid::CellEdited, this,
        [this] { guardSlot([this] { UpdateControls(); }); }, Qt::QueuedConnection);
    connect(TimeseriesGrid, &TTimeseriesGrid::ColumnMoved, this,
            [this] { guardSlot([this] { UpdateControls(); }); });

    AskText = [this](const QString& prompt, const QString& initial) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, prompt, prompt, QLineEdit::Normal, initial, &ok);
        return ok ? text : QString();
    };
    AskOpenFileName = [this] {
        return QFileDialog::getOpenFileName(this, Tr("Open multi timeseries"), {},
                                            Tr("Time series files (*.txt)") + ";;" + Tr("All files (*)"));
    };
    AskSaveFileName = [this] {
        return QFileDialog::getSaveFileName(this, Tr("Write multitimeseries"), {},
                                            Tr("Time series files (*.txt)") + ";;" + Tr("All files (*)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };

    translateForm(*this);
    setWindowTitle(Tr("Multi timeseries view"));
}

TFrmMultiTimeseries::~TFrmMultiTimeseries() {
    // The graph window refers to the grid's series: it goes first.
    delete TimeSeriesGraphForm;
}

bool TFrmMultiTimeseries::Editable() const {
    return !ReadOnly && !statsWanted_;
}

int TFrmMultiTimeseries::StatisticsColumns() const {
    return statsShown_ ? kStatisticsSeries : 0;
}

int TFrmMultiTimeseries::SectionColumns() const {
    return TimeseriesGrid->Count() - StatisticsColumns();
}

void TFrmMultiTimeseries::showEvent(QShowEvent* event) {
    TLForm::showEvent(event);
    guardSlot([this] {
        if (!MultiTimeseries)
            throw platform::Exception(platform::tr("Assertion failure") + " (mlttsdlg)");
        LoadSections(*MultiTimeseries);
        UpdateControls();
    });
}

void TFrmMultiTimeseries::RemoveGridSeries(int index) {
    if (TimeSeriesGraphForm->Visible())
        TimeSeriesGraphForm->Remove(TimeseriesGrid->Timeseries(index));
    TimeseriesGrid->RemoveTimeseries(index);
}

std::unique_ptr<tslib::TTimeseries> TFrmMultiTimeseries::NewSeries(const tslib::TTimeseries* like) const {
    auto series = std::make_unique<tslib::TTimeseries>(Flags);
    if (like)
        series->Assign(*like);
    return series;
}

void TFrmMultiTimeseries::LoadSections(const tslib::TMultiTimeseries& source) {
    while (TimeseriesGrid->Count() > 0)
        RemoveGridSeries(TimeseriesGrid->Count() - 1);
    statsShown_ = false;
    for (int section = 1; section <= source.SectionCount(); ++section) {
        auto series = NewSeries(&source.Sections(section));
        series->SetComment({});
        TimeseriesGrid->AddTimeseries(series.release());
    }
    if (TimeseriesGrid->Count() > 0) {
        TimeseriesGrid->Rebuild();
        TimeseriesGrid->SelectTimeseries(0);
        TimeseriesGrid->setFocus();
    }
    if (source.SectionCount() > 0) {
        precision_ = source.Precision();
        unit_ = source.MUnit();
        comment_ = source.Sections(1).Comment();
    }
    title_ = source.Title();
}

void TFrmMultiTimeseries::StoreSections(tslib::TMultiTimeseries& target) {
    std::vector<const tslib::TTimeseries*> sections;
    for (int index = 0; index < SectionColumns(); ++index)
        sections.push_back(&TimeseriesGrid->Timeseries(index));
    CheckSameShape(sections);
    target.RemoveAllSections();
    for (const tslib::TTimeseries* section : sections)
        target.AddSection(NewSeries(section));
    for (int index = 0; index < SectionColumns(); ++index)
        TimeseriesGrid->Timeseries(index).SetModified(false);
    target.SetTitle(title_);
    if (target.SectionCount() > 0) {
        target.SetMUnit(unit_);
        target.SetPrecision(precision_);
        target.Sections(1).SetComment(comment_);
    }
}

void TFrmMultiTimeseries::reject() {
    UpdateControls();
    if (!modified_) {
        QDialog::reject();
        return;
    }
    const platform::MessageButton answer = platform::messageBoxPort().show(
        platform::MessageKind::Confirmation,
        platform::tr("Change have been made to the timeseries. Keep changes?"), {},
        platform::MessageButton::Yes | platform::MessageButton::No | platform::MessageButton::Cancel);
    if (answer == platform::MessageButton::Cancel)
        return;
    if (answer == platform::MessageButton::No) {
        QDialog::reject();
        return;
    }
    if (guardSlot([this] { StoreSections(*MultiTimeseries); }))
        accept();
}

void TFrmMultiTimeseries::UpdateControls() {
    const int n = TimeseriesGrid->Count();
    const int sections = SectionColumns();
    const bool editable = Editable();
    TimeseriesGrid->SetReadOnly(!editable);
    bool renamed = false;
    for (int index = 0; index < sections; ++index) {
        tslib::TTimeseries& series = TimeseriesGrid->Timeseries(index);
        const std::string title = platform::tr("Section: ") + std::to_string(index + 1);
        if (series.Title() != title) {
            series.SetTitle(title);
            renamed = true;
        }
        if (series.Modified())
            modified_ = true;
    }
    if (renamed)
        TimeseriesGrid->FitTitles();
    // A series made in a form has no title; without the caller's caption the window would read only
    // " (Modified)" and not say which series it edits.
    const QString caption = title_.empty() ? Caption : QString::fromStdString(title_);
    setWindowTitle(caption + (modified_ ? Tr(" (Modified)") : QString()));

    const bool hasRecords = n > 0 && TimeseriesGrid->Timeseries(0).Count() > 0;
    auto* table = findChild<QToolButton*>("tbtnTableView");
    table->setEnabled(hasRecords && TimeseriesGrid->Timeseries(0).TimeStep() == tslib::TTimeStep::Monthly);
    const bool tableView = table->isEnabled() && table->isChecked();
    if (tableView != (TimeseriesGrid->DisplayFormat() == dfTable)) {
        TimeseriesGrid->SetDisplayFormat(tableView ? dfTable : dfSimple);
        TimeseriesGrid->ShowTableStatistics(tableView);
        TimeseriesGrid->Rebuild();
    }
    const bool simple = !tableView;
    auto enable = [this](const char* name, bool on) { findChild<QAction*>(name)->setEnabled(on); };
    enable("mnuCopy", n > 0);
    enable("mnuCopyWithDates", n > 0);
    enable("mnuPaste", n > 0 && editable);
    enable("mnuSelectAll", n > 0);
    enable("mnuWriteToFile", n > 0);
    enable("mnuAddToGraph", n > 0);
    enable("mnuRemoveFromGraph", n > 0);
    enable("mnuClearGraph", n > 0);
    enable("mnuTsStatistics", n > 0);
    enable("mnuDateStatistics", n > 0);
    enable("mnuDeleteRecords", hasRecords && editable && simple);
    enable("mnuAddRecordsBefore", n > 0 && editable);
    enable("mnuAddRecordsAfter", n > 0 && editable);
    enable("mnuAddSections", editable && simple);
    enable("mnuInsertSections", editable && simple);
    enable("mnuNew", editable && simple);
    enable("mnuDeleteSections", n > 1 && editable && simple);
    enable("mnuLoadFromFile", editable);
    findChild<QToolButton*>("tbtnGraph")->setEnabled(n > 0);
    findChild<QToolButton*>("tbtnCopy")->setEnabled(n > 0);
    findChild<QToolButton*>("tbtnPaste")->setEnabled(n > 0 && editable);

    QAction* statistics = findChild<QAction*>("mnuShowStatistics");
    statistics->setChecked(statsWanted_);
    statistics->setEnabled(simple);
    auto* stats = findChild<QToolButton*>("tbtnStats");
    stats->setEnabled(simple);
    stats->setChecked(statsWanted_);
    if (statsWanted_ != statsShown_ && simple)
        UpdateSectionStatistics();

    const int current = TimeseriesGrid->ActiveIndex();
    const bool canUndo = n > 0 && simple && current >= 0 && TimeseriesGrid->CanUndo(current);
    const bool canRedo = n > 0 && simple && current >= 0 && TimeseriesGrid->CanRedo(current);
    QAction* undo = findChild<QAction*>("mnuUndo");
    QAction* redo = findChild<QAction*>("mnuRedo");
    undo->setEnabled(canUndo);
    undo->setText(canUndo
                      ? Tr("Undo ") + QString::fromStdString(TimeseriesGrid->UndoDescription(current)) + "..."
                      : Tr("Undo "));
    redo->setEnabled(canRedo);
    redo->setText(canRedo
                      ? Tr("Redo ") + QString::fromStdString(TimeseriesGrid->RedoDescription(current)) + "..."
                      : Tr("Redo "));
    auto* undoButton = findChild<QToolButton*>("tbtnUndo");
    undoButton->setEnabled(canUndo);
    undoButton->setToolTip(undo->text());
    auto* redoButton = findChild<QToolButton*>("tbtnRedo");
    redoButton->setEnabled(canRedo);
    redoButton->setToolTip(redo->text());
}

void TFrmMultiTimeseries::ShowSectionStatistics(bool wanted) {
    statsWanted_ = wanted;
}

void TFrmMultiTimeseries::UpdateSectionStatistics() {
    TWaitCursor wait;
    if (statsWanted_) {
        AddSectionStatistics();
        statsShown_ = true;
    } else {
        RemoveSectionStatistics();
        statsShown_ = false;
    }
}

void TFrmMultiTimeseries::AddSectionStatistics() {
    const int sections = TimeseriesGrid->Count();
    if (sections < 1)
        return;
    static const std::array<const char*, 5> kTitles = {platform::N_("Count"), platform::N_("Mean value"),
                                                       platform::N_("StdDev"), platform::N_("Min"),
                                                       platform::N_("Max")};
    const tslib::TTimeseries& first = TimeseriesGrid->Timeseries(0);
    std::vector<std::unique_ptr<tslib::TTimeseries>> stats;
    for (int index = 0; index < kStatisticsSeries; ++index) {
        auto series = NewSeries(&first);
        series->SetTitle(index < 5 ? platform::tr(kTitles[index]) : std::to_string((index - 4) * 10) + "%");
        if (index == 0)
            series->SetPrecision(0);
        stats.push_back(std::move(series));
    }
    std::vector<double> values;
    for (int position = 0; position < first.Count(); ++position) {
        values.clear();
        for (int index = 0; index < sections; ++index) {
            const tslib::TTimeseries& section = TimeseriesGrid->Timeseries(index);
            if (position < section.Count() && !section.Items(position).IsNull())
                values.push_back(section.Items(position).AsFloat());
        }
        const TSectionStatistics result = SectionStatisticsOf(values);
        std::array<std::optional<double>, kStatisticsSeries> cells = {double(result.Count), result.Mean,
                                                                      result.StdDev, result.Min, result.Max};
        std::copy(result.Percentiles.begin(), result.Percentiles.end(), cells.begin() + 5);
        for (int index = 0; index < kStatisticsSeries; ++index) {
            tslib::TTsRecord& record = stats[index]->Items(position);
            if (cells[index])
                record.SetAsFloat(*cells[index]);
            else
                record.SetNull();
        }
    }
    for (auto& series : stats) {
        series->SetModified(false);
        series->SetCalculated(true);
        TimeseriesGrid->AddTimeseries(series.release());
    }
    TimeseriesGrid->Rebuild();
    TimeseriesGrid->SelectTimeseries(sections - 1);
    TimeseriesGrid->setFocus();
    TimeseriesGrid->SelectTimeseries(sections);
}

void TFrmMultiTimeseries::RemoveSectionStatistics() {
    for (int count = 0; count < kStatisticsSeries && TimeseriesGrid->Count() > 0; ++count)
        RemoveGridSeries(TimeseriesGrid->Count() - 1);
}

void TFrmMultiTimeseries::AddRecords(bool afterEnd) {
    const int n = TimeseriesGrid->Count();
    if (n == 0)
        return;
    const QString answer = AskText(Tr("Enter the number of the new records"), "1");
    if (answer.isEmpty())
        return;
    const int count = StrToInt(answer);
    const tslib::TTimeseries& first = TimeseriesGrid->Timeseries(0);
    const int direction = afterEnd ? 1 : -1;
    tslib::TDateTime date = 0;
    if (first.Count() == 0) {
        const QString start = AskText(Tr("No records are existing, specify starting date..."), {});
        if (start.isEmpty())
            return;
        const unsigned options = first.TimeStep() == tslib::TTimeStep::Annual && first.GetHydrologicalYear()
                                     ? tslib::gdoHydrologicalYear | tslib::gdoRaiseWhenUnknown
                                     : tslib::gdoRaiseWhenUnknown;
        const std::string text = start.trimmed().toStdString();
        const std::string format = tslib::GuessDateFormat(text, options);
        date = format == tslib::kHydrologicalYearFormat ? tslib::StrToHydrologicalYear(text)
                                                        : tslib::StrToDateTimeByFormat(format, text);
    } else {
        date = StepFrom(first, afterEnd ? first.Last().Date() : first.First().Date(), direction);
    }
    if (count < 1)
        return;
    std::vector<tslib::TDateTime> dates{date};
    for (int i = 1; i < count; ++i)
        dates.push_back(StepFrom(first, dates.back(), direction));
    const auto [earliest, latest] = std::minmax(dates.front(), dates.back());
    RecordsCommand("Insert records", earliest, latest, [&](tslib::TTimeseries& series) {
        for (tslib::TDateTime newDate : dates)
            series.Insert({.Date = newDate, .IsNull = true});
    });
    modified_ = true;
}

// One undo group over every grid series; on failure every entry is cancelled and the error passes on.
void TFrmMultiTimeseries::RecordsCommand(const std::string& description, tslib::TDateTime first,
                                         tslib::TDateTime last,
                                         const std::function<void(tslib::TTimeseries&)>& change) {
    const int n = TimeseriesGrid->Count();
    const int group = TimeseriesGrid->NextUndoID();
    try {
        for (int index = 0; index < n; ++index)
            TimeseriesGrid->BeginUndoEntry(index, description, group, first, last);
        for (int index = 0; index < n; ++index) {
            tslib::TTimeseries& series = TimeseriesGrid->Timeseries(index);
            tslib::TTimeseries::TUpdateScope scope(series);
            change(series);
        }
        for (int index = 0; index < n; ++index)
            TimeseriesGrid->CommitUndoEntry(index);
    } catch (...) {
        for (int index = 0; index < n; ++index)
            TimeseriesGrid->CancelUndoEntry(index);
        throw;
    }
}

void TFrmMultiTimeseries::DeleteSelectedRecords() {
    const int n = TimeseriesGrid->Count();
    if (n == 0 || TimeseriesGrid->Timeseries(0).Count() == 0)
        return;
    const TGridRect selection = TimeseriesGrid->Selection();
    const tslib::TDateTime firstDate = TimeseriesGrid->RecordDateAtRow(selection.Top);
    const tslib::TDateTime lastDate = TimeseriesGrid->RecordDateAtRow(selection.Bottom);
    RecordsCommand("Delete records", firstDate, lastDate, [&](tslib::TTimeseries& series) {
        for (int position = series.LastIndexOnOrBefore(lastDate);
             position >= 0 && series.Items(position).Date() >= firstDate - 1.0 / 86400; --position)
            series.Delete(position);
    });
    modified_ = true;
}

void TFrmMultiTimeseries::AddSections(bool insert) {
    const QString answer = AskText(Tr("Enter the number of new sections"), "1");
    if (answer.isEmpty())
        return;
    const int count = StrToInt(answer);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<tslib::TTimeseries> series;
        if (TimeseriesGrid->Count() > 0) {
            series = NewSeries(&TimeseriesGrid->Timeseries(0));
            tslib::TTimeseries::TUpdateScope scope(*series);
            for (int position = 0; position < series->Count(); ++position)
                series->Items(position).SetNull();
        } else {
            series = NewSeries(nullptr);
            series->SetTimeStep(static_cast<tslib::TTimeStep>(TargetTimestep));
            if (TargetTimestep == 5)
                series->SetHydrologicalYear(IsHydrologicalYear);
        }
        const int current = TimeseriesGrid->ActiveIndex();
        if (insert && TimeseriesGrid->Count() > 0 && current >= 0)
            TimeseriesGrid->InsertTimeseries(current, series.release());
        else
            TimeseriesGrid->AddTimeseries(series.release());
    }
    modified_ = true;
}

void TFrmMultiTimeseries::DeleteSections() {
    const TGridRect selection = TimeseriesGrid->Selection();
    for (int column = selection.Right; column >= selection.Left; --column)
        if (column >= 1 && column - 1 < SectionColumns())
            RemoveGridSeries(column - 1);
    modified_ = true;
}

void TFrmMultiTimeseries::NewSeries() {
    while (TimeseriesGrid->Count() > 0)
        RemoveGridSeries(TimeseriesGrid->Count() - 1);
    statsShown_ = false;
    modified_ = true;
}

void TFrmMultiTimeseries::EditProperties() {
    tslib::TMultiTimeseries& multi = *MultiTimeseries;
    TTimeseriesPropertiesDialog& dialog = *TimeseriesPropertiesDialog;
    if (multi.SectionCount() > 0) {
        const tslib::TTimeseries& first = multi.Sections(1);
        dialog.TimeStep = static_cast<int>(first.TimeStep());
        dialog.StrictTimeStep = first.TimeStepStrict();
        const bool dated =
            first.TimeStep() == tslib::TTimeStep::Monthly || first.TimeStep() == tslib::TTimeStep::Annual;
        if (first.TimeStep() == tslib::TTimeStep::Annual)
            dialog.HydrologicalYear = first.GetHydrologicalYear();
        if (dated) {
            dialog.DateOffsetUnspecified = first.DateOffsetUnspecified();
            if (!first.DateOffsetUnspecified())
                dialog.DateOffset = first.GetDateOffset();
        }
        dialog.VariableType = static_cast<int>(first.VariableType());
    }
    dialog.Title = QString::fromStdString(title_);
    dialog.MUnit = QString::fromStdString(unit_);
    dialog.Precision = precision_;
    dialog.Comment = QString::fromStdString(comment_);
    if (!dialog.Execute())
        return;
    title_ = dialog.Title.toStdString();
    unit_ = dialog.MUnit.toStdString();
    comment_ = dialog.Comment.toStdString();
    precision_ = dialog.Precision;
    multi.SetTitle(title_);
    if (multi.SectionCount() > 0) {
        multi.SetMUnit(unit_);
        multi.SetPrecision(precision_);
        multi.Sections(1).SetComment(comment_);
    }
    for (int index = 0; index < TimeseriesGrid->Count(); ++index) {
        TimeseriesGrid->Timeseries(index).SetComment(comment_);
        TimeseriesGrid->Timeseries(index).SetPrecision(precision_);
    }
    TimeseriesGrid->FullInvalidate();
}

void TFrmMultiTimeseries::LoadFromFile() {
    const QString fileName = AskOpenFileName();
    if (fileName.isEmpty())
        return;
    TWaitCursor wait;
    tslib::TMultiTimeseries read(Flags);
    read.LoadFromFile(fileName.toStdString());
    LoadSections(read);
    modified_ = true;
}

void TFrmMultiTimeseries::WriteToFile() {
    const QString fileName = AskSaveFileName();
    if (fileName.isEmpty())
        return;
    if (std::filesystem::exists(fileName.toStdString()) &&
        platform::messageBoxPort().show(
            platform::MessageKind::Confirmation,
            platform::tr("File already exists. Do you want to overwrite the existing file?"), {},
            platform::MessageButton::Ok | platform::MessageButton::Cancel) != platform::MessageButton::Ok)
        return;
    TWaitCursor wait;
    tslib::TMultiTimeseries written(Flags);
    StoreSections(written);
    written.WriteToFile(fileName.toStdString());
}

void TFrmMultiTimeseries::AddToGraph() {
    if (TimeSeriesGraphForm->Visible()) {
        if (TimeSeriesGraphForm->WindowState() & Qt::WindowMinimized)
            TimeSeriesGraphForm->SetWindowState(Qt::WindowNoState);
        TimeSeriesGraphForm->BringToFront();
    } else {
        TimeSeriesGraphForm->Show();
    }
    if (TimeseriesGrid->DisplayFormat() == dfTable) {
        if (const tslib::TTimeseries* series = TimeseriesGrid->ActiveTimeseries())
            TimeSeriesGraphForm->Add(*series);
        return;
    }
    const TGridRect selection = TimeseriesGrid->Selection();
    for (int column = std::max(selection.Left, 1); column <= selection.Right; ++column)
        if (column - 1 < TimeseriesGrid->Count())
            TimeSeriesGraphForm->Add(TimeseriesGrid->Timeseries(column - 1));
}

void TFrmMultiTimeseries::RemoveFromGraph() {
    if (TimeseriesGrid->DisplayFormat() == dfTable) {
        if (const tslib::TTimeseries* series = TimeseriesGrid->ActiveTimeseries())
            TimeSeriesGraphForm->Remove(*series);
    } else {
        const TGridRect selection = TimeseriesGrid->Selection();
        for (int column = std::max(selection.Left, 1); column <= selection.Right; ++column)
            if (column - 1 < TimeseriesGrid->Count())
                TimeSeriesGraphForm->Remove(TimeseriesGrid->Timeseries(column - 1));
    }
    TimeSeriesGraphForm->BringToFront();
}

void TFrmMultiTimeseries::ClearGraph() {
    if (!TimeSeriesGraphForm->Visible())
        return;
    TimeSeriesGraphForm->Clear();
    TimeSeriesGraphForm->BringToFront();
}

void TFrmMultiTimeseries::TimeseriesStatistics() {
    const tslib::TTimeseries* series = TimeseriesGrid->ActiveTimeseries();
    if (!series)
        return;
    if (series->TimeStep() != tslib::TTimeStep::Monthly && series->TimeStep() != tslib::TTimeStep::Annual)
        throw platform::Exception(
            platform::tr("Operation permited only in time series with monthly or yearly time step"));
    StatisticsForm->Timeseries = series;
    StatisticsForm->Execute();
}

// Only the sections are data: the statistics columns beside them describe the sections already.
void TFrmMultiTimeseries::StatisticsOnSelectedDate() {
    const int sections = SectionColumns();
    if (sections == 0 || TimeseriesGrid->Timeseries(0).Count() == 0)
        return;
    const tslib::TDateTime date = TimeseriesGrid->RecordDateAtRow(TimeseriesGrid->Selection().Top);
    tslib::TTimeseries sample(Flags);
    sample.SetTimeStep(tslib::TTimeStep::Annual);
    sample.SetMUnit(TimeseriesGrid->Timeseries(0).MUnit());
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(TimeseriesGrid->Timeseries(0).First().Date(), year, month, day);
    for (int index = 0; index < sections; ++index) {
        const tslib::TTimeseries& section = TimeseriesGrid->Timeseries(index);
        const int position = section.IndexOf(date);
        const bool null = position < 0 || section.Items(position).IsNull();
        sample.Add({.Date = tslib::EncodeDate(year + index, 1, 1),
                    .Value = null ? 0 : section.Items(position).AsFloat(),
                    .IsNull = null});
    }
    StatisticsForm->Timeseries = &sample;
    StatisticsForm->Execute();
}

void TFrmMultiTimeseries::UndoGroup(bool redo) {
    const int current = TimeseriesGrid->ActiveIndex();
    if (current < 0 || !(redo ? TimeseriesGrid->CanRedo(current) : TimeseriesGrid->CanUndo(current)))
        return;
    TWaitCursor wait;
    const int group = redo ? TimeseriesGrid->RedoID(current) : TimeseriesGrid->UndoID(current);
    for (int index = 0; index < TimeseriesGrid->Count(); ++index) {
        if (redo && TimeseriesGrid->CanRedo(index) && TimeseriesGrid->RedoID(index) == group)
            TimeseriesGrid->Redo(index);
        else if (!redo && TimeseriesGrid->CanUndo(index) && TimeseriesGrid->UndoID(index) == group)
            TimeseriesGrid->Undo(index);
    }
    TimeseriesGrid->FullInvalidate();
}

void TFrmMultiTimeseries::SelectEntireTimeseries() {
    const int column = TimeseriesGrid->Col();
    const int last = TimeseriesGrid->RowCount() - 1;
    if (column < 1 || last < 1)
        return;
    TimeseriesGrid->SetCell(column, 1);
    const QModelIndex from = TimeseriesGrid->model()->index(0, column - 1);
    const QModelIndex to = TimeseriesGrid->model()->index(last - 1, column - 1);
    TimeseriesGrid->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

void TFrmMultiTimeseries::Paste() {
    TimeseriesGrid->Paste(TimeseriesGrid->Selection());
    modified_ = true;
}

} // namespace ui
