#include "tslib/matrix.h"

#include "platform/exception.h"
#include "tslib/errors.h"

#include <gtest/gtest.h>

namespace {

using namespace tslib;

TEST(MatrixTest, TransposeMovesElements) {
    TMatrix m(2, 3);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            m.SetItem(i, j, i * 10 + j);
    m.Transpose();
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.Columns(), 2);
    EXPECT_EQ(m.GetItem(3, 1), 13);
    EXPECT_EQ(m.GetItem(1, 2), 21);
}

TEST(MatrixTest, IndexErrorsNameTheIndexes) {
    TMatrix m(2, 2);
    TVector v(3);
    try {
        m.GetItem(0, 1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Matrix index out of bounds. (0, 1)");
    }
    try {
        v.SetItem(4, 1.0);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Vector index out of bounds. (4)");
    }
}

TEST(VectorTest, TransposeAndAssignSetTheColumnMark) {
    TVector v(5);
    for (int i = 1; i <= 5; ++i)
        v.SetItem(i, 6 - i);
    v.Transpose();
    EXPECT_EQ(v.Rows(), 1);
    EXPECT_EQ(v.Columns(), 5);
    EXPECT_FALSE(v.IsColumn());
    EXPECT_EQ(v.GetItem(2), 4);
    v.Sort();
    EXPECT_EQ(v.GetItem(1), 1);
    EXPECT_EQ(v.GetItem(5), 5);

    TMatrix row(1, 4);
    TVector w(2);
    w.Assign(row);
    EXPECT_EQ(w.Rows(), 1);
    EXPECT_EQ(w.Columns(), 4);
    EXPECT_FALSE(w.IsColumn());
    w.Assign(v);
    EXPECT_FALSE(w.IsColumn());
    const TMatrix square(2, 2);
    EXPECT_THROW(w.Assign(square), platform::EConvertError);
    EXPECT_EQ(w.Count(), 5);
}

} // namespace
