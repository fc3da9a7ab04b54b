// The refined evidence: the enclosure of a basis's solutions checked against inverses computed by hand, and
// the statuses it proves without the exact stage, counted by the engine's own stage counts.
#include "solver/api.h"
#include "solver/linear/basisEnclosure.h"
#include "solver/linear/linearSolve.h"
#include "solver/tests/hardFamilies.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace lindral {
namespace {

using Entries = std::vector<BasisEnclosure::Entry>;

// B = [[2, 1], [0, 4]]: B^-1 = [[1/2, -1/8], [0, 1/4]], so |B^-1| (1, 1) = (5/8, 1/4) and
// |B^-T| (1, 1) = (1/2, 3/8). The bounds must hold them and not be far above.
TEST(BasisEnclosure, BoundsTheInverseComputedByHand) {
    BasisEnclosure enclosure;
    ASSERT_TRUE(enclosure.factor(2, Entries{{0, 0, 2.0}, {0, 1, 1.0}, {1, 1, 4.0}}));
    const std::vector<double> solved = enclosure.apply({1.0, 1.0});
    EXPECT_DOUBLE_EQ(solved[0], 0.375);
    EXPECT_DOUBLE_EQ(solved[1], 0.25);
    const std::vector<double> bound = enclosure.errorBound({1.0, 1.0}, false);
    const std::vector<double> transposed = enclosure.errorBound({1.0, 1.0}, true);
    const std::vector<double> exact{0.625, 0.25};
    const std::vector<double> exactTransposed{0.5, 0.375};
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(bound[i], exact[i]);
        EXPECT_LE(bound[i], exact[i] * (1.0 + 1e-12));
        EXPECT_GE(transposed[i], exactTransposed[i]);
        EXPECT_LE(transposed[i], exactTransposed[i] * (1.0 + 1e-12));
    }
}

struct Refusal {
    const char* name;
    Entries entries;
};

// Singular, or so near it that the rounding of R B, bounded rigorously, leaves I - R B no contraction (the
// second row is the first plus 2^-52 of a unit, exactly).
TEST(BasisEnclosure, RefusesASingularOrNearlySingularBasis) {
    const std::vector<Refusal> refusals{
        {"singular", {{0, 0, 1.0}, {0, 1, 2.0}, {1, 0, 2.0}, {1, 1, 4.0}}},
        {"near singular", {{0, 0, 1.0}, {0, 1, 1.0}, {1, 0, 1.0}, {1, 1, 1.0 + 0x1p-52}}},
        {"empty column", {{0, 0, 1.0}, {1, 0, 1.0}}},
    };
    for (const Refusal& refusal : refusals) {
        BasisEnclosure enclosure;
        EXPECT_FALSE(enclosure.factor(2, refusal.entries)) << refusal.name;
    }
}

// Repeated entries add up, and a basis without columns is factored (nothing to enclose).
TEST(BasisEnclosure, AddsRepeatedEntriesAndTakesAnEmptyBasis) {
    BasisEnclosure enclosure;
    ASSERT_TRUE(enclosure.factor(2, Entries{{0, 0, 1.0}, {0, 0, 1.0}, {1, 1, 1.0}}));
    EXPECT_EQ(enclosure.apply({2.0, 1.0}), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(enclosure.errorBound({0.0, 0.0}, false), (std::vector<double>{0.0, 0.0}));
    BasisEnclosure empty;
    EXPECT_TRUE(empty.factor(0, {}));
}

// The factoring of a large basis hears its poll at every step of about k^2 operations, so that a limit is
// heard during its cubic work, and what the poll throws ends it. A diagonally dominant basis of k = 40.
TEST(BasisEnclosure, HearsItsPollAtEveryStepAndStopsWhereItThrows) {
    constexpr int k = 40;
    Entries entries;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            entries.push_back({i, j, i == j ? 2.0 * k : 1.0 / (1 + i + j)});
        }
    }
    int polls = 0;
    BasisEnclosure enclosure;
    enclosure.setPoll([&polls] { ++polls; });
    ASSERT_TRUE(enclosure.factor(k, entries));
    // the elimination's k columns, the inverse's k columns, R B's k columns of entries and the two sums
    EXPECT_GE(polls, 3 * k);
    struct Stop {};
    int left = k + 5;
    enclosure.setPoll([&left] {
        if (--left == 0) {
            throw Stop{};
        }
    });
    EXPECT_THROW(enclosure.factor(k, entries), Stop);
}

// The status of a problem solved through the interface.
int statusOf(const HardLp& lp) {
    std::vector<int> begin, count, index;
    std::vector<double> value;
    for (std::size_t j = 0; j < lp.cost.size(); ++j) {
        begin.push_back(static_cast<int>(index.size()));
        for (std::size_t i = 0; i < lp.rows.size(); ++i) {
            if (lp.rows[i][j] != 0.0) {
                index.push_back(static_cast<int>(i));
                value.push_back(lp.rows[i][j]);
            }
        }
        count.push_back(static_cast<int>(index.size()) - begin.back());
    }
    HardLp copy = lp;
    const int n = static_cast<int>(lp.cost.size());
    const int m = static_cast<int>(lp.rows.size());
    HPROBLEM handle =
        loadlp("refined", n, m, lp.objsen, copy.cost.data(), copy.rhs.data(), copy.senses.data(),
               begin.data(), count.data(), index.data(), value.data(), copy.lower.data(), copy.upper.data(),
               nullptr, n, m, static_cast<int>(value.size()));
    EXPECT_NE(handle, nullptr);
    int status = -1;
    EXPECT_EQ(lindral::optimize(handle), 0);
    EXPECT_EQ(lindral::solution(handle, &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    lindral::unloadprob(&handle);
    return status;
}

// m equality rows over m free columns and a free ray column: every basic column is free, so the refined
// point and ray prove it unbounded (its twin, the ray column boxed, optimal) without the exact stage, at
// 60 columns as at 400.
TEST(RefinedEvidence, ProvesTheDenseRayWithoutTheExactStage) {
    for (const int m : {59, 399}) {
        for (const bool bounded : {false, true}) {
            const StageCounts before = stageCounts();
            EXPECT_EQ(statusOf(denseRayLp(m, bounded, 7)), bounded ? LINDRAL_OPTIMAL : LINDRAL_UNBOUNDED)
                << m;
            const StageCounts after = stageCounts();
            EXPECT_EQ(after.exact, before.exact) << m << (bounded ? " bounded" : "");
        }
    }
}

} // namespace
} // namespace lindral
