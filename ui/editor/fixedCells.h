#pragma once

#include <QString>

namespace ui {

class TKvStringGrid;

// Stored numbers shown in grid cells in fixed notation. The cell keeps the number itself, which moves
// with its row, so that a cell whose text is still as shown reads back as the stored number rather than
// as its rounded text; two numbers that round alike stay apart.
QString FixedText(double value, int decimals);
void ShowFixedCell(TKvStringGrid& grid, int column, int row, double value, int decimals);
// The stored number while the cell shows it as loaded, else the number its text reads as.
double FixedCellValue(const TKvStringGrid& grid, int column, int row);

} // namespace ui
