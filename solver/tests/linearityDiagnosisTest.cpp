#include "solver/tests/lindralTest.h"

#include <cmath>
#include <limits>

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

// Functions whose values stop being finite somewhere along the slope measurement.
enum class Blowup { RowNanWhenX2Moves, ObjectiveInfiniteEverywhere, RowInfiniteAtTheThirdStep };
Blowup blowup = Blowup::RowNanWhenX2Moves;

int blowingUp(HPROBLEM, int, int, double* objval, double* lhs, double* x, int, int) {
    const double inf = std::numeric_limits<double>::infinity();
    lhs[0] = blowup == Blowup::RowNanWhenX2Moves && x[1] != 0.0 ? std::nan("") : x[1];
    // x1 moves nothing else, and this row below the 0.01 of a measurable slope at steps 1 and 10, so the
    // step 100 is tried.
    lhs[1] = blowup == Blowup::RowInfiniteAtTheThirdStep && x[0] >= 100.0 ? -inf : 1e-4 * x[0];
    *objval = blowup == Blowup::ObjectiveInfiniteEverywhere ? inf : 2.0 * x[1];
    return 0;
}

TEST_F(LindralTest, LinearityDiagnosisRefusesSlopesThatAreNotFinite) {
    for (const Blowup kind : {Blowup::RowNanWhenX2Moves, Blowup::ObjectiveInfiniteEverywhere,
                              Blowup::RowInfiniteAtTheThirdStep}) {
        blowup = kind;
        std::vector<double> obj{0.0, 0.0}, rhs{10.0, 10.0}, matval{0.0, 0.0, 0.0, 0.0}, var{0.0, 0.0};
        std::vector<double> lb{0.0, 0.0}, ub{5.0, 5.0};
        std::vector<char> sense{'L', 'L'};
        int marker = -1;
        HPROBLEM lp =
            loadnlp("blowup", 2, 2, 1, obj.data(), rhs.data(), sense.data(), &marker, &marker, &marker,
                    matval.data(), var.data(), lb.data(), ub.data(), nullptr, 4, &blowingUp, nullptr);
        ASSERT_NE(lp, nullptr);
        int nonlinear = -1;
        EXPECT_EQ(testnltype(lp, 1, nullptr, &nonlinear, nullptr, nullptr), 1) << static_cast<int>(kind);
        EXPECT_EQ(lastMessage(), (Message{"testnltype", "funceval returned a value that is not finite"}));
        EXPECT_EQ(nonlinear, -1);
        for (const double v : obj) {
            EXPECT_TRUE(std::isfinite(v));
        }
        for (const double v : matval) {
            EXPECT_TRUE(std::isfinite(v));
        }
        unloadprob(&lp);
    }
}

} // namespace
