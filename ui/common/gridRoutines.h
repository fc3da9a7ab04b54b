#pragma once

#include <QStringList>

class QWidget;

namespace ui {

class TKvStringGrid;

// Puts the text of a cell rectangle on the clipboard: cells joined by TAB, every row ended by CR LF.
void CopyGridToClipboard(const TKvStringGrid& grid, int left, int right, int top, int bottom);

// Puts a database grid's text on the clipboard: of its shown columns, the `displayNames` (one per grid
// column) and then the cells of every row below the fixed ones.
void CopyDBGridToClipboard(const TKvStringGrid& grid, const QStringList& displayNames);

// The grid's shown columns, every row, as an HTML table; the fixed rows are its header cells.
QString GridHtmlTable(const TKvStringGrid& grid);

// Prints that table on the printer the user picks, as a print job named `title`; false when the user
// cancelled the print dialog.
bool PrintGrid(const TKvStringGrid& grid, const QString& title, QWidget* dialogOwner);

// Writes the clipboard's text into the grid from (column, row). With `noGrow` what falls outside the
// grid is dropped; otherwise the grid grows to take all of it. An empty clipboard changes nothing.
void PasteGridFromClipboard(TKvStringGrid& grid, int column, int row, bool noGrow);

// Sorts rows firstRow..lastRow by the number in `column`, ascending, moving whole rows. A key that is
// not a number raises the conversion error before any row moves; the other cells may hold anything.
void SortGridRowsByFloat(TKvStringGrid& grid, int firstRow, int lastRow, int column);

} // namespace ui
