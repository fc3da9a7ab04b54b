#pragma once

#include "db/tsDatabase.h"
#include "ui/common/placedForms.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace Ui {
class TFrmTimeseries;
}

namespace ui {
class TKvStringGrid;
class TTimeSeriesGraphForm;
} // namespace ui

namespace tslib {
class TTimeseries;
}

namespace db {

// Which series the browser lists: those of one entity, all of them, or those of one instrument. Only
// the generic listing has a master-free query in this program.
enum class TTimeseriesFormOwnerType : std::uint8_t {
    tfotGentities = 0,
    tfotGeneric = 1,
    tfotInstruments = 2
};

// The browser over the stored series' header rows: a synoptic table to pick, sort and filter, and a
// data entry page that edits the current row. Every post and delete is committed at once.
class TFrmTimeseries : public ui::TLForm {
    Q_OBJECT

public:
    struct TSortField {
        std::string name;
        bool descending = false;
    };

    explicit TFrmTimeseries(QWidget* owner = nullptr);
    ~TFrmTimeseries() override;

    TDBConnection* Connection = nullptr;
    std::int32_t InitialID = 0;
    // False: the rows are shown but not edited.
    bool Live = true;

    void Initialize();
    // What showing the window does, unless done before: fills the lookups, reads the rows and goes to
    // InitialID. A lost connection says the browser was not opened.
    void Load();
    // Reads the rows again and keeps the current id when it is still there.
    void OpenQuery();
    // Moves to the row of an id; false when there is none.
    bool Locate(std::int32_t id);
    std::int32_t CurrentID() const;
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    void SetControlStatus();
    // Progress of a series being read, in the status bar.
    void ShowProgress(int done, int total);
    // Shows or hides the first synoptic column of a field; a field without a column changes nothing.
    void SetColumnVisible(const std::string& field, bool visible);
    // The ORDER line's keys, the first one the last title clicked.
    const std::array<TSortField, 3>& SortKeys() const { return sortKeys_; }

    // The current row's controls were changed since it was shown or posted. The edits are kept: they
    // are posted when the row is left, when the window closes and when it is released.
    bool Editing() const { return editing_; }
    void PostIfEditing();

    // Commands.
    // Stores the edited controls into the current row.
    void Post();
    void Delete();
    void SortByColumn(int column);
    // 0 all, 1 real, 2 synthetic.
    void SetFilter(int filter);
    void GoTo();
    // Raises the graph window where it is open, else plots the current series.
    void GraphClick();
    void Plot();
    // The shown columns' field names, then every row, as a database grid puts them on the clipboard.
    void CopySynopticTable();
    // The current row's remarks in their own window; changed remarks are posted with the row.
    void ShowRemarks();
    // Events and parents of a series have no window in this program.
    void NotSupported();

    // The SQL the rows come from, the ORDER line last and the synth condition before it.
    const std::vector<std::string>& Sql() const { return sql_; }

    // The text the user typed, or nothing when they cancelled.
    std::function<std::optional<QString>(const QString& prompt)> AskText;

    QTabWidget* PageControl;
    ui::TKvStringGrid* DBGrid1;
    QPushButton* BtnData;
    QPushButton* BtnRemarks;
    QPushButton* BtnEvents;
    QPushButton* BtnParents;
    QPushButton* BtnGraph;
    QPushButton* BtnPost;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;
    QLineEdit* DBEdit1;
    QComboBox* DblcboType;
    QLineEdit* DBEdit2;
    QLineEdit* DBEdit9;
    QComboBox* DBLookupComboBox3;
    QComboBox* DBLookupComboBox5;
    QComboBox* DblcboTimeStep;
    QCheckBox* DbchkTimeStepStrict;
    QCheckBox* DbchkHydrologicalYear;
    QLineEdit* DbedtDateOffset;
    QComboBox* DBLookupComboBox1;
    QLineEdit* DBEdit7;
    QCheckBox* chkSynthetic;
    QCheckBox* DbchkPublic;
    QLineEdit* DBEdit3;
    QLineEdit* DBEdit4;
    QLineEdit* DBEdit5;
    QLineEdit* DBEdit6;
    QStatusBar* StatusBar;
    QAction* mnuPrint;
    // The synoptic table's column menu, one checkable item per column.
    QMenu* PopupMenu;
    ui::TTimeSeriesGraphForm* GraphForm;

signals:
    void DataClicked();
    void GridDoubleClicked();

public slots:
    // A row being edited is posted first; when that fails the window stays open with the edits.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A right-button press on the synoptic table opens the column menu at the pointer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmTimeseries> ui_;
    using TRow = TTimeseriesListRow;

    void FillLookups();
    void ShowRows();
    void ShowCurrent();
    // A change of the controls by the user, not by showing a row.
    void MarkEdited();
    // The grid moved to another row: the row being edited is posted first.
    void MoveToRow(int gridRow);
    // Fills the combo box and returns the entries it shows.
    std::vector<TLookupEntry> AddLookup(QComboBox& box, TTimeseriesLookup table);

    std::vector<std::string> sql_;
    std::array<TSortField, 3> sortKeys_;
    std::vector<TRow> rows_;
    int current_ = -1;
    // The rows were read for this showing of the window.
    bool loaded_ = false;
    bool editing_ = false;
    bool showing_ = false;
    std::unique_ptr<tslib::TTimeseries> plotted_;
    std::map<std::int32_t, QString> unitDescriptions_;
};

// Combo box helpers: the key of the chosen item, or nothing.
std::optional<std::int32_t> ComboKey(const QComboBox& box);

} // namespace db
