#pragma once

#include <string>
#include <vector>

// A small rows-by-columns table of texts.
namespace tslib {

// What the table keeps when it is stored with its owner: the column count and every cell, row by row.
struct TStringTableStream {
    int ColCount = 0;
    std::vector<std::string> Strings;
};

class TStringTable {
public:
    TStringTable(int rows, int cols);
    virtual ~TStringTable() = default;

    int RowCount() const { return rowCount_; }
    int ColCount() const { return colCount_; }
    // Adds empty rows at the end or drops rows from the end.
    void SetRowCount(int rows);
    // The row is checked first: EListError "Row index out of bounds: r" / "Col index out of bounds: c".
    const std::string& GetCells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);
    void Assign(const TStringTable& source);
    // The first row (column) whose cell equals `text` exactly, or -1.
    virtual int IndexOfInColumn(int col, const std::string& text) const;
    virtual int IndexOfInRow(int row, const std::string& text) const;

    TStringTableStream WriteStreamed() const;
    // Replaces the cells by the streamed ones; the row count follows from the column count.
    void ReadStreamed(const TStringTableStream& stream);

private:
    std::size_t CellIndex(int col, int row) const;

    std::vector<std::string> cells_;
    int rowCount_ = 0;
    int colCount_ = 0;
};

} // namespace tslib
