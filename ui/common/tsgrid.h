#pragma once

#include "ui/common/kvStringGrid.h"
#include "ui/common/tsGridFont.h"
#include "ui/common/tsGridLayout.h"
#include "ui/common/tsGridPaste.h"
#include "ui/common/tsGridUndo.h"

#include <QColor>
#include <QLabel>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class TTsGridModel;

// A grid of one or more time series: side by side, one row per date, in the simple view; one series
// as a calendar table with statistics in the table view. Cells are addressed as (column, row) with the
// title row 0 and the date column 0, which the grid shows in its headers. Values and flags are edited
// in place in the simple view, with an undo history per series whose steps the owner can group.
class TTimeseriesGrid : public QTableView {
    Q_OBJECT

public:
    explicit TTimeseriesGrid(QWidget* parent = nullptr);
    ~TTimeseriesGrid() override;

    // Series.
    int AddTimeseries(tslib::TTimeseries* series);
    void InsertTimeseries(int index, tslib::TTimeseries* series);
    void RemoveTimeseries(int index);
    void MoveTimeseries(int from, int to);
    int Count() const { return static_cast<int>(series_.size()); }
    tslib::TTimeseries& Timeseries(int index) const;
    void SelectTimeseries(int index);
    int ActiveIndex() const;
    tslib::TTimeseries* ActiveTimeseries() const;
    bool OwnsTimeseries() const { return ownsTimeseries_; }
    void SetOwnsTimeseries(bool owns) { ownsTimeseries_ = owns; }

    // Switches; each takes effect at the next rebuild.
    TDisplayFormat DisplayFormat() const { return wantedView_; }
    void SetDisplayFormat(TDisplayFormat format);
    bool FlagsVisible() const { return flagsVisible_; }
    void SetFlagsVisible(bool visible);
    THighlightMode HighlightMode() const { return highlightMode_; }
    void SetHighlightMode(THighlightMode mode);
    QColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(const QColor& color);
    QColor BgColorForStatistics() const { return bgColorForStatistics_; }
    void SetBgColorForStatistics(const QColor& color);
    bool HydrologicalYear() const { return wantedHydrologicalYear_; }
    void SetHydrologicalYear(bool on);
    void ShowTableStatistics(bool on);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The fonts whose styles mark the records by status: italic, bold and plain at first.
    TTimeseriesGridFont& FontForModified() { return fontForModified_; }
    TTimeseriesGridFont& FontForNew() { return fontForNew_; }
    TTimeseriesGridFont& FontForUnmodified() { return fontForUnmodified_; }

    // Widens every value column of the simple view to show its series' title whole, with room for the
    // modified mark; the grid does so for the columns it builds, an owner that renames series calls it.
    void FitTitles();

    // Rebuilding: the views are built only when marked, at the next turn of the event loop.
    void FullInvalidate();
    void Invalidate();
    void Rebuild();
    bool RebuildNeeded() const { return rebuildNeeded_; }

    // Cells in grid coordinates.
    int ColCount() const;
    int RowCount() const;
    int Col() const;
    int Row() const;
    void SetCell(int column, int row);
    QString CellText(int column, int row) const;
    // The cell editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    TGridRect Selection() const;
    const TTableLayout& Table() const { return table_; }

    tslib::TDateTime CurrentDate() const;
    void GoToDate(tslib::TDateTime date);
    void SetBaseDate(tslib::TDateTime date);

    // Undo and redo per series; entries of one group are undone together by the owner.
    int UndoIDPointer() const { return undoIDPointer_; }
    void SetUndoIDPointer(int id) { undoIDPointer_ = id; }
    int NextUndoID();
    void BeginUndoEntry(int index, const std::string& description, int group, tslib::TDateTime firstDate,
                        tslib::TDateTime lastDate);
    void CommitUndoEntry(int index);
    void CancelUndoEntry(int index);
    void Undo(int index);
    void Redo(int index);
    bool CanUndo(int index) const;
    bool CanRedo(int index) const;
    std::string UndoDescription(int index) const;
    std::string RedoDescription(int index) const;
    int UndoID(int index) const;
    int RedoID(int index) const;
    tslib::TDateTime CurrentRecordDate() const;
    tslib::TDateTime RecordDateAtRow(int row) const;

    // Clipboard.
    void CopyToClipboard(const TGridRect& rect) const;
    void CopyWithDates(const TGridRect& rect) const;
    // Pastes the clipboard into the rectangle and returns the rectangle that was filled.
    TGridRect Paste(const TGridRect& rect);

signals:
    void ColumnMoved(int fromSeries, int toSeries);
    // A value or flags typed into a cell went into its series as one undo step.
    void CellEdited();

protected:
    // An edit begins its undo step when the editor opens; typing starts one only with a character
    // that can begin a value or a flag name.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TTsGridModel;
    friend class TTimeseriesGridFont;

    struct TGridSeries {
        tslib::TTimeseries* Series;
        tslib::TListenerId ChangeListener;
        tslib::TListenerId StructureListener;
        TTsGridSingleUndoBuffer UndoBuffer;
    };

    std::vector<const tslib::TTimeseries*> SeriesList() const;
    // The series of a simple-view column, -1 for the date column.
    int SeriesOfColumn(int column) const;
    bool IsFlagColumn(int column) const;
    // The record a simple-view data cell shows, null when the series has none at the row's date.
    tslib::TTsRecord* RecordAt(int column, int row) const;
    QVariant CellData(int column, int row, int role) const;
    bool CellEditable(int column, int row) const;
    QString EditText(int column, int row) const;
    bool SetEditText(int column, int row, const QString& text);
    // The "Edit value" step of the cell's series, begun when nothing is pending.
    void BeginEditStep(int column, int row);
    // Writes `text` into a record as the editor does; true when it changed nothing.
    static bool WriteCellText(tslib::TTsRecord& record, bool flagColumn, const QString& text, bool dryRun);

    void BuildSimpleLayout();
    void BuildTableLayout();
    void ApplyLayout();
    void AutoSizeColumns();
    void UpdateCorner();
    // Draws the cells again as they stand, without a rebuild.
    void RepaintCells();
    const TTimeseriesGridFont& StatusFont(tslib::TTsRecordStatus status) const;
    void Listen(TGridSeries& entry);
    void StopListening(TGridSeries& entry);
    void OnSectionMoved(int logical, int oldVisual, int newVisual);

    TGridRect PasteValues(const TGridRect& rect, const TClipboardTable& table, bool dryRun);
    TGridRect PasteWithDates(const TGridRect& rect, const TClipboardTable& table, const std::string& format,
                             bool dryRun, bool& overwrite);

    std::unique_ptr<TTsGridModel> model_;
    std::vector<std::unique_ptr<TGridSeries>> series_;
    TSimpleLayout simple_;
    TTableLayout table_;
    TDisplayFormat appliedView_ = dfSimple;
    TDisplayFormat wantedView_ = dfSimple;
    bool appliedHydrologicalYear_ = false;
    bool wantedHydrologicalYear_ = false;
    bool tableStatistics_ = false;
    int tableIndex_ = 0;
    tslib::TDateTime baseDate_ = 0;
    bool rebuildNeeded_ = false;
    bool building_ = false;
    std::vector<int> savedColumnWidths_;
    bool flagsVisible_ = false;
    bool ownsTimeseries_ = false;
    bool readOnly_ = false;
    THighlightMode highlightMode_ = hlNone;
    QColor highlightColor_;
    QColor bgColorForStatistics_;
    TTimeseriesGridFont fontForModified_{*this, fsItalic};
    TTimeseriesGridFont fontForNew_{*this, fsBold};
    TTimeseriesGridFont fontForUnmodified_{*this, {}};
    int undoIDPointer_ = 0;
    bool movingSections_ = false;
    // The open edit is being left by a navigation key.
    bool leavingByNavigation_ = false;
    // The series whose step the open editor began, -1 without one.
    int editedSeries_ = -1;
    QLabel* corner_ = nullptr;
};

} // namespace ui
