#pragma once

#include "model/network/aqueductStructures.h"

#include <QString>
#include <functional>
#include <vector>

class QTabWidget;

namespace ui {

class TKvStringGrid;
class TShownValues;

// The text of a date as tab captions show it, and a caption's date; false when it does not convert.
QString DateCaption(model::TDateTime date);
bool CaptionDate(const QString& text, model::TDateTime& date);

// A table of dated head-value curves shown as pages: "Initial" with the designed grid, and one tab per
// date, each with a grid of its own: one row per point by ascending head, and an empty last row. Heads
// show with 2 decimals, values with `valueDecimals`; a cell whose text is still as shown reads back as
// the stored value itself.
class TCurvePages {
public:
    // `emptyTableWhenBare`: an "Initial" page alone without a point writes an empty table, not a table
    // of one empty curve.
    TCurvePages(QTabWidget& pages, TKvStringGrid& initialGrid, const char* valueHeader, int valueDecimals,
                bool emptyTableWhenBare, TShownValues& shown);

    // Only the emptied "Initial" tab remains, its grid with headers and one empty row.
    void Reset();
    void Load(const std::vector<model::TDatedCurve>& table);
    std::vector<model::TDatedCurve> Write() const;

    TKvStringGrid& InitialGrid() const { return initialGrid_; }
    TKvStringGrid& ActiveGrid() const;
    bool InitialActive() const;
    QString ActiveCaption() const;
    // The grid of the tab whose caption converts to the same date; null when none.
    TKvStringGrid* FindDatedTab(const QString& dateText) const;
    int PointCount(const TKvStringGrid& grid) const { return PointRows(grid); }

    // False, with "Head value already exists", when the target curve has a point with that head.
    bool NewPoint(bool initial, const QString& dateText, const QString& head, const QString& value);
    // The point of `row` takes the head and value; a head of another point of the curve is refused
    // as adding refuses it.
    bool EditPoint(TKvStringGrid& grid, int row, const QString& head, const QString& value);
    // The selected points of the active tab go; a dated tab left without a point goes with them.
    void DeleteSelectedPoints();

    // Whether another point of the grid than `skippedRow` has the head `value`.
    static bool HeadExists(const TKvStringGrid& grid, double value, int skippedRow = -1);

    // Runs on every grid after its points changed, and when a tab is shown.
    std::function<void(TKvStringGrid&)> OnCurveChanged;
    // Runs on every grid a dated tab gets, so that the form hooks its mouse handlers.
    std::function<void(TKvStringGrid&)> OnGridCreated;

private:
    static int PointRows(const TKvStringGrid& grid);
    void SetupCurveGrid(TKvStringGrid& grid) const;
    TKvStringGrid& AddDatedTab(const QString& dateText);
    void SortDatedTabs();
    void SortCurveGrid(TKvStringGrid& grid);
    void ShowPoint(TKvStringGrid& grid, int row, double head, double value) const;
    TKvStringGrid& GridOfTab(int index) const;
    // The date of a caption: the stored date while the caption is as loaded.
    model::TDateTime TabDate(const QString& caption) const;

    QTabWidget& pages_;
    TKvStringGrid& initialGrid_;
    const char* valueHeader_;
    int valueDecimals_;
    bool emptyTableWhenBare_;
    TShownValues& shown_;
};

} // namespace ui
