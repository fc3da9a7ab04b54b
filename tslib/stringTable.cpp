#include "tslib/stringTable.h"

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "tslib/errors.h"

namespace tslib {

TStringTable::TStringTable(int rows, int cols) : colCount_(cols < 0 ? 0 : cols) {
    SetRowCount(rows);
}

void TStringTable::SetRowCount(int rows) {
    rowCount_ = rows < 0 ? 0 : rows;
    cells_.resize(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
    Assert(cells_.size() == static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
}

std::size_t TStringTable::CellIndex(int col, int row) const {
    if (row < 0 || row >= rowCount_)
        throw EListError(platform::tr("Row index out of bounds") + ": " + platform::formatInteger(row));
    if (col < 0 || col >= colCount_)
        throw EListError(platform::tr("Col index out of bounds") + ": " + platform::formatInteger(col));
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) +
           static_cast<std::size_t>(col);
}

const std::string& TStringTable::GetCells(int col, int row) const {
    return cells_[CellIndex(col, row)];
}

void TStringTable::SetCells(int col, int row, const std::string& text) {
    cells_[CellIndex(col, row)] = text;
}

void TStringTable::Assign(const TStringTable& source) {
    cells_ = source.cells_;
    rowCount_ = source.rowCount_;
    colCount_ = source.colCount_;
}

int TStringTable::IndexOfInColumn(int col, const std::string& text) const {
    for (int row = 0; row < rowCount_; ++row)
        if (GetCells(col, row) == text)
            return row;
    return -1;
}

int TStringTable::IndexOfInRow(int row, const std::string& text) const {
    for (int col = 0; col < colCount_; ++col)
        if (GetCells(col, row) == text)
            return col;
    return -1;
}

TStringTableStream TStringTable::WriteStreamed() const {
    return {colCount_, cells_};
}

void TStringTable::ReadStreamed(const TStringTableStream& stream) {
    colCount_ = stream.ColCount < 0 ? 0 : stream.ColCount;
    cells_ = stream.Strings;
    rowCount_ = colCount_ == 0 ? 0 : static_cast<int>(cells_.size()) / colCount_;
    // A trailing partial row cannot be addressed; keep the table rectangular.
    cells_.resize(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
}

} // namespace tslib
