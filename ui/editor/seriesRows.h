#pragma once

#include "tslib/builtInFlags.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace db {
class TDBModule;
class TDbTimeseriesForm;
} // namespace db

namespace model {
class TMvTSeries;
class TNetScenario;
} // namespace model

namespace ui {

class TKvStringGrid;

// The database module the forms browse stored series through; the program sets it once.
void SetFormDatabase(db::TDBModule* database);
db::TDBModule* FormDatabase();

// How a form lays out its series rows.
struct TSeriesRowsLayout {
    int FirstRow = 1;           // grid row of the first series
    int FirstColumn = 0;        // grid column of "Code"
    int Columns = 3;            // Code, Name, Start date[, End date, Hydr.scenarios]
    std::vector<int> Variables; // variable code per row
    int SectionLimit = 0;       // sections the editor may open; 0: no limit
};

// The series rows of the reservoir and inflow forms: per row the series it shows and the one the form
// created and has not handed over yet. Series read from a file or the database are read in full before
// they replace anything, so a failure leaves the row as it was.
class TSeriesRows : public QObject {
    Q_OBJECT

public:
    TSeriesRows(QWidget& form, TKvStringGrid& grid, TSeriesRowsLayout layout);
    ~TSeriesRows() override;

    // The component's own series, one per row (null for none); the form's own are freed first.
    void Load(model::TNetScenario& scenario, const std::vector<model::TMvTSeries*>& own);
    model::TMvTSeries* Shown(int row) const { return rows_.at(row).shown; }
    int Count() const { return static_cast<int>(rows_.size()); }
    void ShowSeriesRows();

    void NewSeries(int row);
    void EditRowSeries(int row);
    void Delete(int row);
    void OpenSeriesBrowser(int row, bool readOnly);
    void SelectFromDatabase(int row, std::int32_t id);
    void Import(int row);
    void Export(int row);
    // Re-cuts the row's series into sections of `length` records.
    void Rearrange(int row, const QString& length);

    // On OK: the component takes what each row shows; `own` and `set` read and write its series.
    void HandOver(const std::function<model::TMvTSeries*(int row)>& own,
                  const std::function<void(int row, model::TMvTSeries* series)>& set);
    // The series the form made and did not hand over go.
    void FreeFormSeries();

    tslib::TBuiltInFlags Flags;
    db::TDbTimeseriesForm* DbTimeseriesForm1;
    // The editor's caption for a row's series, which a series made here has no title to give.
    std::function<QString(int row)> SeriesCaption;
    std::function<QString()> AskOpenFileName;
    std::function<QString()> AskSaveFileName;

private:
    struct TRow {
        model::TMvTSeries* shown = nullptr;
        model::TMvTSeries* created = nullptr;
    };
    void Replace(int row, model::TMvTSeries* series);
    // The multi-series editor on the series; true when the user kept the changes.
    bool EditSeries(model::TMvTSeries& series, int row);

    QWidget& form_;
    TKvStringGrid& grid_;
    TSeriesRowsLayout layout_;
    model::TNetScenario* scenario_ = nullptr;
    std::vector<TRow> rows_;
    int browsedRow_ = -1;
};

} // namespace ui
