#include "tslib/matrix.h"

#include "platform/exception.h"
#include "platform/textFormat.h"
#include "tslib/arrayRoutines.h"
#include "tslib/errors.h"

namespace tslib {

TMatrix::TMatrix(int rows, int columns) : rows_(0), columns_(0) {
    if (rows < 0 || columns < 0)
        throw platform::ERangeError();
    SetShape(rows, columns);
}

void TMatrix::SetShape(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    data_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
}

double TMatrix::GetItem(int i, int j) const {
    if (i < 1 || i > rows_ || j < 1 || j > columns_)
        throw EListError(platform::formatText("Matrix index out of bounds. (%d, %d)", i, j));
    return data_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(columns_) +
                 static_cast<std::size_t>(j - 1)];
}

void TMatrix::SetItem(int i, int j, double value) {
    if (i < 1 || i > rows_ || j < 1 || j > columns_)
        throw EListError(platform::formatText("Matrix index out of bounds. (%d, %d)", i, j));
    data_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(columns_) +
          static_cast<std::size_t>(j - 1)] = value;
}

void TMatrix::Assign(const TMatrix& source) {
    if (&source == this)
        return;
    rows_ = source.rows_;
    columns_ = source.columns_;
    data_ = source.data_;
}

void TMatrix::Transpose() {
    TMatrix transposed(columns_, rows_);
    for (int i = 1; i <= rows_; ++i)
        for (int j = 1; j <= columns_; ++j)
            transposed.SetItem(j, i, GetItem(i, j));
    Assign(transposed);
}

TVector::TVector(int n) : TMatrix(n, 1) {}

double TVector::GetItem(int i) const {
    if (i < 1 || i > Count())
        throw EListError(platform::formatText("Vector index out of bounds. (%d)", i));
    return Data()[static_cast<std::size_t>(i - 1)];
}

void TVector::SetItem(int i, double value) {
    if (i < 1 || i > Count())
        throw EListError(platform::formatText("Vector index out of bounds. (%d)", i));
    Data()[static_cast<std::size_t>(i - 1)] = value;
}

void TVector::Assign(const TMatrix& source) {
    if (source.Rows() != 1 && source.Columns() != 1)
        throw platform::EConvertError(
            "Cannot assign a TMatrix to a TVector unless one of its dimensions is 1.");
    TMatrix::Assign(source);
    const auto* vector = dynamic_cast<const TVector*>(&source);
    column_ = vector ? vector->column_ : source.Rows() != 1;
}

void TVector::Transpose() {
    SetShape(Columns(), Rows());
    column_ = !column_;
}

void TVector::Sort() {
    SortDoubleArray(Data(), Count());
}

} // namespace tslib
