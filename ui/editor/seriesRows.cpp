#include "ui/editor/seriesRows.h"

#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/tsDatabase.h"
#include "model/network/modelUtils.h"
#include "model/network/mvTSeries.h"
#include "model/network/netScenario.h"
#include "model/run/windowPorts.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/userPorts.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/tsDialogs.h"
#include "ui/common/waitCursor.h"
#include "ui/dbdialogs/dbTimeseriesForm.h"
#include "ui/dbdialogs/loginDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace ui {

namespace {

db::TDBModule* formDatabase = nullptr;

QString Tr(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

QString FileFilter() {
    return Tr("Time series files (*.txt)") + ";;" + Tr("All files (*)");
}

} // namespace

void SetFormDatabase(db::TDBModule* database) {
    formDatabase = database;
}

db::TDBModule* FormDatabase() {
    return formDatabase;
}

TSeriesRows::TSeriesRows(QWidget& form, TKvStringGrid& grid, TSeriesRowsLayout layout)
    : QObject(&form), DbTimeseriesForm1(new db::TDbTimeseriesForm(&form)), form_(form), grid_(grid),
      layout_(std::move(layout)), rows_(layout_.Variables.size()) {
    DbTimeseriesForm1->setObjectName("DbTimeseriesForm1");
    DbTimeseriesForm1->DataButton = true;
    DbTimeseriesForm1->DataButtonCaption = Tr("Select");
    DbTimeseriesForm1->OnDataClick = [this](db::TDbTimeseriesForm& sender, std::int32_t id) {
        // The browser closes whatever the reading gives.
        const auto close = [&sender] {
            if (sender.Form())
                sender.Form()->close();
        };
        try {
            SelectFromDatabase(browsedRow_, id);
        } catch (...) {
            close();
            throw;
        }
        close();
    };
    // The browser has no printing of its own: "Print synoptic table" prints its table here.
    DbTimeseriesForm1->OnPrintClick = [](db::TDbTimeseriesForm& sender) {
        if (db::TFrmTimeseries* window = sender.Form())
            PrintGrid(*window->DBGrid1, window->windowTitle(), window);
    };
    AskOpenFileName = [this] { return QFileDialog::getOpenFileName(&form_, {}, {}, FileFilter()); };
    AskSaveFileName = [this] {
        QFileDialog dialog(&form_, {}, {}, FileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("txt");
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

TSeriesRows::~TSeriesRows() {
    FreeFormSeries();
}

void TSeriesRows::Load(model::TNetScenario& scenario, const std::vector<model::TMvTSeries*>& own) {
    FreeFormSeries();
    scenario_ = &scenario;
    for (int row = 0; row < Count(); ++row)
        rows_[row].shown = row < static_cast<int>(own.size()) ? own[row] : nullptr;
    ShowSeriesRows();
}

void TSeriesRows::ShowSeriesRows() {
    for (int row = 0; row < Count(); ++row) {
        const model::TMvTSeries* series = rows_[row].shown;
        QString cells[5];
        if (series) {
            cells[0] = QString::number(series->ID());
            cells[1] = QString::fromStdString(series->Sections(1).Name());
            if (series->Sections(1).Count() > 0) {
                cells[2] = QString::fromStdString(series->StartDate());
                cells[3] = QString::fromStdString(series->EndDate());
            }
            cells[4] = QString::fromStdString(series->NrSections());
        }
        for (int column = 0; column < layout_.Columns; ++column)
            grid_.SetCells(layout_.FirstColumn + column, layout_.FirstRow + row, cells[column]);
    }
    // Dates, names and the row titles are wider than a default column: each column takes its texts.
    grid_.resizeColumnsToContents();
}

void TSeriesRows::Replace(int row, model::TMvTSeries* series) {
    TRow& entry = rows_.at(row);
    if (entry.created && entry.created != series)
        delete entry.created;
    entry.created = series;
    entry.shown = series;
}

void TSeriesRows::NewSeries(int row) {
    const model::TNetScenario& scenario = *scenario_;
    auto series = std::make_unique<model::TMvTSeries>(*scenario_, Flags, nullptr);
    const auto step = static_cast<tslib::TTimeStep>(TargetTimestepOf(static_cast<int>(scenario.TimeStep())));
    series->SetTimeStep(step);
    series->SetSectionCount(scenario.nr_hydr_scenarios());
    for (int section = 1; section <= series->SectionCount(); ++section) {
        tslib::TTimeseries& records = series->Sections(section);
        tslib::TTimeseries::TUpdateScope scope(records);
        records.SetVariable(layout_.Variables.at(row));
        for (tslib::TDateTime date = scenario.sim_start_date(); date <= scenario.sim_end_date() + 1e-6;
             date = tslib::TTimeseries::AdvanceByTimeStep(step, 1, date))
            records.Add({.Date = date, .IsNull = true});
    }
    if (!EditSeries(*series, row))
        return;
    Replace(row, series.release());
    ShowSeriesRows();
}

void TSeriesRows::EditRowSeries(int row) {
    model::TMvTSeries* series = rows_.at(row).shown;
    if (!series) {
        platform::showMessage(platform::MessageKind::Error, platform::tr("No time series selected"));
        return;
    }
    if (EditSeries(*series, row))
        ShowSeriesRows();
}

bool TSeriesRows::EditSeries(model::TMvTSeries& series, int row) {
    if (layout_.SectionLimit > 0 && series.SectionCount() > layout_.SectionLimit) {
        std::string message =
            platform::tr("Only time series with maximum %s sections (hydr. scenarios) can be shown");
        message.replace(message.find("%s"), 2, std::to_string(layout_.SectionLimit));
        throw platform::Exception(message);
    }
    TMultiTimeseriesDialog dialog(&form_);
    dialog.TargetTimestep = TargetTimestepOf(static_cast<int>(scenario_->TimeStep()));
    dialog.MultiTimeseries = &series;
    if (SeriesCaption)
        dialog.Caption = SeriesCaption(row);
    return dialog.Execute();
}

void TSeriesRows::Delete(int row) {
    Replace(row, nullptr);
    ShowSeriesRows();
}

void TSeriesRows::OpenSeriesBrowser(int row, bool readOnly) {
    db::TDBModule* database = FormDatabase();
    if (!database)
        throw platform::Exception(platform::tr("No database"));
    DbTimeseriesForm1->Connection = &database->ZConnectionMv;
    if (!database->ZConnectionMv.Connected()) {
        db::TLoginDialog login;
        login.Session = &database->ZConnectionMv;
        if (!login.Execute(&form_))
            return;
    }
    model::mainWindowPort().SetStatusText(model::kFileNamePanel, model::DatabaseStatusText());
    browsedRow_ = row;
    const model::TMvTSeries* shown = rows_.at(row).shown;
    try {
        DbTimeseriesForm1->CreateForm();
        DbTimeseriesForm1->SetReadOnly(readOnly);
        DbTimeseriesForm1->InitialID = shown ? shown->ID() : 0;
        DbTimeseriesForm1->Execute();
    } catch (...) {
        DbTimeseriesForm1->ReleaseForm();
        throw;
    }
    DbTimeseriesForm1->ReleaseForm();
}

// Read first, replace after: a failed read leaves the row's series as it was.
void TSeriesRows::SelectFromDatabase(int row, std::int32_t id) {
    if (row < 0 || row >= Count())
        return;
    TWaitCursor wait;
    auto series = std::make_unique<model::TMvTSeries>(*scenario_, Flags, nullptr);
    db::TDBConnection& connection = FormDatabase()->ZConnectionMv;
    // The commit ends the read: a loss there is the read's too.
    db::TellingLoss(db::SeriesNotRead(id), [&] {
        const db::TRollbackOnFailure rollback(connection);
        db::ReadMultiTimeseriesFromDb(connection, id, *series);
        connection.Commit();
    });
    Replace(row, series.release());
    ShowSeriesRows();
}

// Read first, replace after, as the database pick does.
void TSeriesRows::Import(int row) {
    const QString fileName = AskOpenFileName();
    if (fileName.isEmpty())
        return;
    TWaitCursor wait;
    auto series = std::make_unique<model::TMvTSeries>(*scenario_, Flags, nullptr);
    series->LoadFromFile(fileName.toStdString());
    series->Sections(1).SetName(QFileInfo(fileName).fileName().toStdString());
    for (int section = 1; section <= series->SectionCount(); ++section)
        series->Sections(section).SetVariable(layout_.Variables.at(row));
    Replace(row, series.release());
    ShowSeriesRows();
}

void TSeriesRows::Export(int row) {
    const model::TMvTSeries* series = rows_.at(row).shown;
    if (!series)
        return;
    const QString fileName = AskSaveFileName();
    if (fileName.isEmpty())
        return;
    TWaitCursor wait;
    series->WriteToFile(fileName.toStdString());
}

void TSeriesRows::Rearrange(int row, const QString& length) {
    bool ok = false;
    const int records = length.trimmed().toInt(&ok);
    if (!ok || records <= 0) {
        platform::showMessage(
            platform::MessageKind::Error,
            platform::tr("The hydrologic scenario length should have a positive integer number"));
        return;
    }
    if (model::TMvTSeries* series = rows_.at(row).shown)
        series->Resection(records);
    ShowSeriesRows();
}

void TSeriesRows::HandOver(const std::function<model::TMvTSeries*(int row)>& own,
                           const std::function<void(int row, model::TMvTSeries* series)>& set) {
    for (int row = 0; row < Count(); ++row) {
        model::TMvTSeries* old = own(row);
        model::TMvTSeries* shown = rows_[row].shown;
        if (shown == old)
            continue;
        set(row, shown);
        delete old;
        if (rows_[row].created == shown)
            rows_[row].created = nullptr;
    }
}

void TSeriesRows::FreeFormSeries() {
    for (TRow& row : rows_) {
        if (row.created && row.shown == row.created)
            row.shown = nullptr;
        delete row.created;
        row.created = nullptr;
    }
}

} // namespace ui
