#pragma once

#include <QColor>
#include <QMenu>
#include <QString>
#include <QTableWidget>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <vector>

class QAction;
class QPainter;

namespace ui {

class TKvStringGrid;

// A cell rectangle in grid coordinates, fixed cells included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The colours a cell is painted in, and whether its text is bold; a form's cell-draw hook may change
// them.
struct TCellColors {
    QColor background;
    QColor text;
    bool bold = false;
};

// The grid's own popup menu: before it opens, "Paste" is enabled exactly when the grid takes pastes.
class TKvPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TKvPopupMenu(TKvStringGrid& grid);

    void Popup(const QPoint& globalPosition);

private:
    TKvStringGrid& grid_;
};

// The dialog grid of the program. Every cell, the fixed title rows and columns included, is a cell of
// the grid addressed as (column, row), as the forms and their tables count them; the fixed cells are
// painted in the fixed colour and can be neither selected nor edited. It brings its popup menu ("Select
// all", "Copy", "Paste", "Save to CSV-file"), its colours for selected cells, an optional column
// stretched to the client width, sorting by a column's text and paste into read-only grids.
class TKvStringGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QColor SelectedCellColor READ SelectedCellColor WRITE SetSelectedCellColor)
    Q_PROPERTY(QColor SelectedFontColor READ SelectedFontColor WRITE SetSelectedFontColor)
    Q_PROPERTY(bool goPasteNonEditable READ goPasteNonEditable WRITE SetgoPasteNonEditable)
    Q_PROPERTY(int FitColToWidth READ FitColToWidth WRITE SetFitColToWidth)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(bool Editing READ Editing WRITE SetEditing)
    Q_PROPERTY(bool RangeSelect READ RangeSelect WRITE SetRangeSelect)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE SetRowSelect)
    Q_PROPERTY(bool RowMoving READ RowMoving WRITE SetRowMoving)
    Q_PROPERTY(bool ColSizing READ ColSizing WRITE SetColSizing)

public:
    explicit TKvStringGrid(QWidget* parent = nullptr);

    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    int RowCount() const { return rowCount(); }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    int DefaultColWidth() const;
    void SetDefaultColWidth(int width);
    int ColWidth(int column) const { return columnWidth(column); }
    void SetColWidth(int column, int width) { setColumnWidth(column, width); }
    // The column width that shows `text` whole in the grid's font, the cell's insets and line included.
    int ColWidthFor(const QString& text) const;

    QString Cells(int column, int row) const;
    void SetCells(int column, int row, const QString& text);
    // The object attached to a cell (not owned), as the pointer it was attached as; empty when none.
    QVariant Objects(int column, int row) const;
    void SetObjects(int column, int row, const QVariant& object);
    // The same for an object of class T: null when the cell holds none, or an object of another class.
    template <typename T> T* Objects(int column, int row) const {
        return Objects(column, row).template value<std::remove_const_t<T>*>();
    }
    template <typename T> void SetObjects(int column, int row, T* object) {
        SetObjects(column, row, QVariant::fromValue(const_cast<std::remove_const_t<T>*>(object)));
    }
    // Empties every cell and drops the attached objects.
    void ClearCells();
    // Moves a row, texts and objects, so that it ends at `to`.
    void MoveRow(int from, int to);
    void ExchangeRows(int a, int b);
    // Rows firstRow.. take the order given: position i gets the row that was at firstRow + order[i].
    void ReorderRows(int firstRow, const std::vector<int>& order);

    bool Editing() const { return editing_; }
    void SetEditing(bool on);
    bool RangeSelect() const { return rangeSelect_; }
    void SetRangeSelect(bool on);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool on);
    // Rows are moved by dragging them by a fixed column.
    bool RowMoving() const { return rowMoving_; }
    void SetRowMoving(bool on) { rowMoving_ = on; }
    // Columns are sized by dragging their right edge in a title row.
    bool ColSizing() const { return colSizing_; }
    void SetColSizing(bool on) { colSizing_ = on; }

    const QColor& SelectedCellColor() const { return selectedCellColor_; }
    void SetSelectedCellColor(const QColor& color);
    const QColor& SelectedFontColor() const { return selectedFontColor_; }
    void SetSelectedFontColor(const QColor& color);
    bool goPasteNonEditable() const { return pasteNonEditable_; }
    void SetgoPasteNonEditable(bool on) { pasteNonEditable_ = on; }
    int FitColToWidth() const { return fitColToWidth_; }
    void SetFitColToWidth(int index);

    // The selected rectangle; "Select all" reaches into the fixed cells, a mouse selection does not.
    TGridRect Selection() const { return selection_; }
    void SetSelection(const TGridRect& rect);
    void SelectAll();
    // True when a paste may write into the cells.
    bool TakesPaste() const { return editing_ || pasteNonEditable_; }

    void CopyCells(int left, int right, int top, int bottom) const;
    void PasteCells(int column, int row);
    // Writes every cell, fixed ones included, as CSV. Shows an error and keeps an older file as it was
    // when the file cannot be written.
    void SaveToCSV(const QString& fileName) const;
    void SortByColumn(int column, bool ascending);

    TKvPopupMenu& PopupMenu() const { return *popupMenu_; }
    // The action of a popup-menu item, by its name ("mnItemCopy" ...).
    QAction* MenuItem(const QString& name) const;
    void MenuItemClick(QAction* item);

    // A form's hook that paints over the grid's colours for a cell.
    std::function<void(int column, int row, bool selected, TCellColors& colors)> OnDrawCell;
    // The colours a cell is painted in: the grid's own, then the form's hook.
    TCellColors CellColors(int column, int row, bool selected) const;

    // The fixed rows stay at the top and the fixed columns at the left however far the grid scrolls.
    QModelIndex indexAt(const QPoint& position) const override;
    QRect visualRect(const QModelIndex& index) const override;

signals:
    void MouseDown(int column, int row);
    void MouseUp(int column, int row);

protected:
    // The keys move among the cells that can be selected, never into the titles.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A title its column cuts short shows its whole text as a tooltip, where the form has set no hint
    // of its own on the grid.
    bool viewportEvent(QEvent* event) override;

private:
    QTableWidgetItem& cellItem(int column, int row);
    void shapeCell(QTableWidgetItem& item, int column, int row) const;
    void shapeCells();
    void shapeCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void stretchFitColumn();
    // True while the fixed rows (columns) are scrolled out of their place and drawn over the others.
    bool rowsPinned() const;
    bool columnsPinned() const;
    void paintPinnedCell(QPainter& painter, int column, int row) const;
    // The column whose right edge in a title row lies under the mouse; -1 when none or not sizing.
    int sizingColumnAt(const QPoint& position) const;
    void takeSelectionFromView();
    void askForCsvFile();

    TKvPopupMenu* popupMenu_;
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    bool editing_ = false;
    bool rangeSelect_ = false;
    bool rowSelect_ = false;
    bool rowMoving_ = false;
    bool colSizing_ = false;
    int sizingColumn_ = -1;
    int sizingFrom_ = 0;
    bool pasteNonEditable_ = false;
    int fitColToWidth_ = -1;
    QColor selectedCellColor_;
    QColor selectedFontColor_;
    TGridRect selection_;
    int dragRow_ = -1;
};

} // namespace ui
