#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The text side of the grids: clipboard text, pasted text, CSV files and sort orders, kept apart from
// the widgets so that every rule can be checked on plain strings.
namespace ui {

// The text of cell (column, row).
using TCellReader = std::function<QString(int column, int row)>;

// The clipboard text of a cell rectangle: each row's cells joined by TAB, every row ended by CR LF.
// Nothing is quoted: the grids and the spreadsheets they talk to take the text as it is.
QString GridRectText(const TCellReader& cell, int left, int right, int top, int bottom);

// The clipboard text of a database grid: the header line, then one line per record, each with its fields
// joined by TAB. Lines are separated by a lone CR; the last record has no line end, the header always one.
QString DBGridText(const QStringList& header, const std::vector<QStringList>& records);

struct TPastedCell {
    int column;
    int row;
    QString text;
};

// Where pasted text lands, and how large a grid must be to take all of it.
struct TPasteLayout {
    std::vector<TPastedCell> cells; // in the order of the text
    int columnsNeeded = 0;
    int rowsNeeded = 0;
};

// Lays out clipboard text from (column, row): TAB moves to the next cell, a line end to the next row
// back at `column`. CR LF, a lone CR and a lone LF each end one line, whatever program wrote the text.
// A field ended by TAB or a line end is written even when empty, so it clears its cell; a line end at
// the very end adds no row. Empty text lays out nothing.
TPasteLayout LayOutPastedText(const QString& text, int column, int row);

// One CSV field: between double quotes, with inner quotes doubled, when the text holds a comma, a
// quote, a line break or blanks at either end; otherwise as it is.
QString CsvField(const QString& text);
// One CSV record: the fields joined by commas and ended by CR LF.
QString CsvLine(const QStringList& fields);

// The order that sorts the keys by their character codes: position i of the result is the index of
// the key that goes there. Equal keys keep their order ascending; descending is exactly the ascending
// order reversed, so that two clicks on a title give mirror images.
std::vector<int> SortedOrder(const QStringList& keys, bool ascending);
// The same over numbers, ascending.
std::vector<int> SortedOrderByNumber(const std::vector<double>& keys);

// The width of column `index` that makes the columns and their grid lines fill the client width,
// never below 30 pixels.
int StretchedColumnWidth(const std::vector<int>& widths, int index, int clientWidth, int lineWidth);

} // namespace ui
