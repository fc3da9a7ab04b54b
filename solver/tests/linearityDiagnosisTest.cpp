#include "solver/tests/lindralTest.h"

namespace {

bool productFails = false;

// Row 1 is x1 + 2 x2, row 2 the product x1 x2, the objective 3 x1.
int productRow(HPROBLEM, int, int, double* objval, double* lhs, double* x, int, int) {
    lhs[0] = x[0] + 2.0 * x[1];
    lhs[1] = x[0] * x[1];
    *objval = 3.0 * x[0];
    return productFails ? 1 : 0;
}

class LinearityDiagnosis : public LindralTest {
protected:
    void SetUp() override {
        LindralTest::SetUp();
        productFails = false;
        lp_ =
            loadnlp("product", 2, 2, 1, obj_.data(), rhs_.data(), sense_.data(), &marker_, &marker_, &marker_,
                    matval_.data(), var_.data(), lb_.data(), ub_.data(), nullptr, 4, &productRow, nullptr);
        ASSERT_NE(lp_, nullptr);
    }
    void TearDown() override {
        unloadprob(&lp_);
        LindralTest::TearDown();
    }

    std::vector<double> obj_{0.0, 0.0}, rhs_{10.0, 10.0}, matval_{0.0, 0.0, 0.0, 0.0}, var_{0.0, 0.0};
    std::vector<double> lb_{0.0, 0.0}, ub_{5.0, 5.0};
    std::vector<char> sense_{'L', 'L'};
    int marker_ = -1;
    HPROBLEM lp_ = nullptr;
};

TEST_F(LinearityDiagnosis, MarksTheNonlinearEntriesAndLeavesTheSlopes) {
    std::vector<double> testPoints{1.0, 2.0, 3.0, 1.0};
    std::string objtype(2, '?'), matvaltype(4, '?');
    int nonlinear = -1;
    ASSERT_EQ(testnltype(lp_, 2, testPoints.data(), &nonlinear, objtype.data(), matvaltype.data()), 0);
    EXPECT_EQ(nonlinear, 1);
    EXPECT_EQ(objtype, "LL");
    // Column by column: (row 1, x1), (row 2, x1), (row 1, x2), (row 2, x2); x2's slope in row 2 was
    // measured with x1 = 1, where the product grows with x2.
    EXPECT_EQ(matvaltype, "LLLN");
    EXPECT_EQ(obj_, (std::vector<double>{3.0, 0.0}));
    EXPECT_EQ(matval_, (std::vector<double>{1.0, 0.0, 2.0, 1.0}));
}

TEST_F(LinearityDiagnosis, RandomPointsFindTheProductToo) {
    int nonlinear = -1;
    ASSERT_EQ(testnltype(lp_, 3, nullptr, &nonlinear, nullptr, nullptr), 0);
    EXPECT_EQ(nonlinear, 1);
}

TEST_F(LinearityDiagnosis, Refusals) {
    EXPECT_EQ(testnltype(lp_, 0, nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"testnltype", "numtests <= 0"}));
    productFails = true;
    EXPECT_EQ(testnltype(lp_, 1, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"testnltype", "unable to diagnose linearity"}));
    LpArrays arrays = LpArrays::fromRows(1, {1.0}, {{1.0}}, "G", {1.0}, {0.0}, {5.0});
    LoadedProblem linear(arrays.load());
    EXPECT_EQ(testnltype(linear.get(), 1, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"testnltype", "testnltype is valid only for NLP problems"}));
}

} // namespace
