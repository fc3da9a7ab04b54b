#pragma once

#include <vector>

// Small dense matrices of reals with 1-based indices, and vectors that can be sorted.
namespace tslib {

class TMatrix {
public:
    // Elements start at 0.
    TMatrix(int rows, int columns);
    virtual ~TMatrix() = default;

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    int Count() const { return rows_ * columns_; }
    // 1 <= i <= Rows, 1 <= j <= Columns; else EListError "Matrix index out of bounds. (i, j)".
    double GetItem(int i, int j) const;
    void SetItem(int i, int j, double value);
    virtual void Assign(const TMatrix& source);
    virtual void Transpose();

protected:
    std::vector<double>& Data() { return data_; }
    const std::vector<double>& Data() const { return data_; }
    void SetShape(int rows, int columns);

private:
    int rows_;
    int columns_;
    std::vector<double> data_;
};

class TVector : public TMatrix {
public:
    // A column vector of n elements.
    explicit TVector(int n);

    bool IsColumn() const { return column_; }
    using TMatrix::GetItem;
    using TMatrix::SetItem;
    // 1 <= i <= Count; else EListError "Vector index out of bounds. (i)".
    double GetItem(int i) const;
    void SetItem(int i, double value);
    // A matrix source must have one dimension of 1 (platform::EConvertError otherwise).
    void Assign(const TMatrix& source) override;
    // Turns a column into a row and back; the elements keep their positions.
    void Transpose() override;
    void Sort();

private:
    bool column_ = true;
};

} // namespace tslib
