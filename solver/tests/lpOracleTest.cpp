// Random linear programs of every row sense and bound kind, checked against glpsol's answers stored in
// data/lpOracle.txt (written once by data/glpkOracle.py), and against the optimality conditions.
#include "solver/tests/lindralTest.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

namespace {

constexpr double Inf = 1e30;

struct OracleProblem {
    std::string name;
    int n = 0;
    int m = 0;
    int objsen = 1;
    std::map<std::string, std::vector<double>> vectors;
    std::vector<std::vector<double>> rows;
    std::string senses;
    std::string status;
    double objective = 0.0;

    bool has(const std::string& key) const { return vectors.count(key) != 0; }
    const std::vector<double>& at(const std::string& key) const { return vectors.at(key); }
};

double parseNumber(const std::string& text) {
    if (text == "inf" || text == "+inf") {
        return Inf;
    }
    if (text == "-inf") {
        return -Inf;
    }
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<OracleProblem> readOracle() {
    std::ifstream file(std::string(LINDRAL_TEST_DATA) + "/lpOracle.txt");
    std::vector<OracleProblem> problems;
    OracleProblem current;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "problem") {
            current = OracleProblem{};
            fields >> current.name >> current.n >> current.m >> current.objsen;
        } else if (key == "sense") {
            for (std::string s; fields >> s;) {
                current.senses += s;
            }
        } else if (key == "status") {
            fields >> current.status;
        } else if (key == "objective") {
            std::string text;
            fields >> text;
            current.objective = parseNumber(text);
        } else if (key == "end") {
            problems.push_back(current);
        } else if (!key.empty() && key[0] != '#') {
            std::vector<double> values;
            for (std::string text; fields >> text;) {
                values.push_back(parseNumber(text));
            }
            if (key == "row") {
                current.rows.push_back(values);
            } else {
                current.vectors[key] = values;
            }
        }
    }
    return problems;
}

// The results the library gave on each problem, recorded bit for bit in data/lpOracleBits.txt: per problem
// name, the rest of each keyed line (status, iterations, objective, x, pi, dj).
std::map<std::string, std::map<std::string, std::string>> readRecordedBits() {
    std::ifstream file(std::string(LINDRAL_TEST_DATA) + "/lpOracleBits.txt");
    std::map<std::string, std::map<std::string, std::string>> recorded;
    std::string name;
    for (std::string line; std::getline(file, line);) {
        const std::size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, space);
        const std::string rest = line.substr(space + 1);
        if (key == "problem") {
            name = rest;
        } else {
            recorded[name][key] = rest;
        }
    }
    return recorded;
}

std::string hexBits(const std::vector<double>& values) {
    std::string text;
    for (const double value : values) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + 16, std::bit_cast<std::uint64_t>(value), 16).ptr;
        if (!text.empty()) {
            text += ' ';
        }
        text.append(16 - (end - digits), '0');
        text.append(digits, end);
    }
    return text;
}

bool near(double ours, double theirs, double tolerance) {
    if (std::fabs(theirs) >= Inf || std::fabs(ours) >= Inf) {
        return ours == theirs;
    }
    return std::fabs(ours - theirs) <= tolerance * std::max(1.0, std::fabs(theirs));
}

struct Solved {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x, pi, slack, dj;
};

class LpOracle : public LindralTest {
protected:
    static void SetUpTestSuite() { problems_ = readOracle(); }
    static std::vector<OracleProblem> problems_;

    LpArrays arraysOf(const OracleProblem& p) {
        return LpArrays::fromRows(p.objsen, p.at("obj"), p.rows, p.senses, p.at("rhs"), p.at("lb"),
                                  p.at("ub"));
    }

    Solved solve(LpArrays& arrays, HPROBLEM* kept = nullptr) {
        Solved s;
        s.x.resize(arrays.numcols);
        s.dj.resize(arrays.numcols);
        s.pi.resize(arrays.numrows);
        s.slack.resize(arrays.numrows);
        HPROBLEM lp = arrays.load();
        EXPECT_NE(lp, nullptr);
        EXPECT_EQ(optimize(lp), 0);
        EXPECT_EQ(solution(lp, &s.status, &s.objective, s.x.data(), s.pi.data(), s.slack.data(), s.dj.data()),
                  0);
        if (kept != nullptr) {
            *kept = lp;
        } else {
            unloadprob(&lp);
        }
        return s;
    }
};

std::vector<OracleProblem> LpOracle::problems_;

TEST_F(LpOracle, FixtureCoversEveryOutcome) {
    std::map<std::string, int> outcomes;
    int unique = 0;
    for (const OracleProblem& p : problems_) {
        ++outcomes[p.status];
        unique += p.has("x") ? 1 : 0;
    }
    EXPECT_GE(outcomes["optimal"], 50);
    EXPECT_GE(outcomes["infeasible"], 10);
    EXPECT_GE(outcomes["unbounded"], 10);
    EXPECT_GE(unique, 20);
}

TEST_F(LpOracle, StatusAndObjectiveAgreeWithGlpsol) {
    for (const OracleProblem& p : problems_) {
        LpArrays arrays = arraysOf(p);
        const Solved s = solve(arrays);
        const int expected = p.status == "optimal" ? 1 : p.status == "infeasible" ? 2 : 3;
        ASSERT_EQ(s.status, expected) << p.name;
        if (expected == 1) {
            EXPECT_TRUE(near(s.objective, p.objective, 1e-9))
                << p.name << ": " << s.objective << " vs " << p.objective;
        }
    }
    EXPECT_TRUE(takeMessages().empty());
}

// Feasibility, dual feasibility, complementary slackness and strong duality of every optimum.
TEST_F(LpOracle, OptimaMeetTheOptimalityConditions) {
    constexpr double tol = 1e-9;
    for (const OracleProblem& p : problems_) {
        if (p.status != "optimal") {
            continue;
        }
        LpArrays arrays = arraysOf(p);
        const Solved s = solve(arrays);
        const std::vector<double>& c = p.at("obj");
        const std::vector<double>& b = p.at("rhs");
        const std::vector<double>& lb = p.at("lb");
        const std::vector<double>& ub = p.at("ub");
        const double sign = p.objsen;
        double dualObjective = 0.0;
        for (int i = 0; i < p.m; ++i) {
            double activity = 0.0;
            for (int j = 0; j < p.n; ++j) {
                activity += p.rows[i][j] * s.x[j];
            }
            const char sense = p.senses[i];
            EXPECT_NEAR(s.slack[i], b[i] - activity, tol) << p.name << " row " << i;
            if (sense == 'L') {
                EXPECT_LE(activity, b[i] + tol) << p.name;
                EXPECT_LE(sign * s.pi[i], tol) << p.name;
            } else if (sense == 'G') {
                EXPECT_GE(activity, b[i] - tol) << p.name;
                EXPECT_GE(sign * s.pi[i], -tol) << p.name;
            } else {
                EXPECT_NEAR(activity, b[i], tol) << p.name;
            }
            EXPECT_NEAR(s.pi[i] * (b[i] - activity), 0.0, tol) << p.name << " row " << i;
            dualObjective += s.pi[i] * b[i];
        }
        for (int j = 0; j < p.n; ++j) {
            double reduced = c[j];
            for (int i = 0; i < p.m; ++i) {
                reduced -= p.rows[i][j] * s.pi[i];
            }
            EXPECT_NEAR(s.dj[j], reduced, tol * (1.0 + std::fabs(c[j]))) << p.name << " column " << j;
            EXPECT_GE(s.x[j], lb[j] - tol) << p.name;
            EXPECT_LE(s.x[j], ub[j] + tol) << p.name;
            const bool atLower = s.x[j] == lb[j];
            const bool atUpper = s.x[j] == ub[j];
            if (!atLower && !atUpper) {
                EXPECT_NEAR(s.dj[j], 0.0, tol) << p.name << " column " << j;
            } else if (atLower && !atUpper) {
                EXPECT_GE(sign * s.dj[j], -tol) << p.name << " column " << j;
            } else if (atUpper && !atLower) {
                EXPECT_LE(sign * s.dj[j], tol) << p.name << " column " << j;
            }
            dualObjective += s.dj[j] * s.x[j];
        }
        EXPECT_TRUE(near(dualObjective, s.objective, 1e-9)) << p.name << ": " << dualObjective;
    }
}

// Speed work on the engine must not change a single pivot or bit: the iteration counts and results are
// those the engine gave when they were recorded.
TEST_F(LpOracle, ResultsKeepTheirRecordedBits) {
    const auto recorded = readRecordedBits();
    ASSERT_EQ(recorded.size(), problems_.size());
    for (const OracleProblem& p : problems_) {
        ASSERT_EQ(recorded.count(p.name), 1u) << p.name;
        const auto& expected = recorded.at(p.name);
        LpArrays arrays = arraysOf(p);
        HPROBLEM lp = nullptr;
        const Solved s = solve(arrays, &lp);
        int iterations = -1;
        getcallbackinfo(lp, nullptr, 7, &iterations);
        unloadprob(&lp);
        EXPECT_EQ(std::to_string(s.status), expected.at("status")) << p.name;
        EXPECT_EQ(std::to_string(iterations), expected.at("iterations")) << p.name;
        EXPECT_EQ(hexBits({s.objective}), expected.at("objective")) << p.name;
        EXPECT_EQ(hexBits(s.x), expected.at("x")) << p.name;
        EXPECT_EQ(hexBits(s.pi), expected.at("pi")) << p.name;
        EXPECT_EQ(hexBits(s.dj), expected.at("dj")) << p.name;
    }
}

// The sign of a zero is no result: the library hands every zero back as +0, whatever the order of the
// tableau's operations made of it.
TEST_F(LpOracle, EveryZeroComesBackAsPositiveZero) {
    for (const OracleProblem& p : problems_) {
        LpArrays arrays = arraysOf(p);
        const Solved s = solve(arrays);
        for (const std::vector<double>* values : {&s.x, &s.pi, &s.dj}) {
            for (const double v : *values) {
                EXPECT_FALSE(v == 0.0 && std::signbit(v)) << p.name;
            }
        }
    }
}

// A run after another of the same shape on the same thread reuses that run's storage, cleared only where
// the run may have left a nonzero: every problem gives the bits it gives on a thread of its own.
TEST_F(LpOracle, ARunAfterAnotherOfTheSameShapeGivesWhatAFreshRunGives) {
    std::map<std::pair<int, int>, std::vector<const OracleProblem*>> shapes;
    for (const OracleProblem& p : problems_) {
        shapes[{p.n, p.m}].push_back(&p);
    }
    const auto bitsOf = [](const Solved& s) {
        return std::to_string(s.status) + hexBits({s.objective}) + hexBits(s.x) + hexBits(s.pi) +
               hexBits(s.dj);
    };
    int reused = 0;
    for (const auto& [shape, group] : shapes) {
        std::vector<std::string> inTurn;
        std::thread([&] {
            for (const OracleProblem* p : group) {
                LpArrays arrays = arraysOf(*p);
                inTurn.push_back(bitsOf(solve(arrays)));
            }
        }).join();
        for (std::size_t k = 0; k < group.size(); ++k) {
            std::string alone;
            std::thread([&] {
                LpArrays arrays = arraysOf(*group[k]);
                alone = bitsOf(solve(arrays));
            }).join();
            EXPECT_EQ(inTurn[k], alone) << group[k]->name;
        }
        reused += static_cast<int>(group.size()) - 1;
    }
    EXPECT_GT(reused, 50);
}

TEST_F(LpOracle, UniqueOptimaGiveGlpsolsPointDualsAndRanges) {
    for (const OracleProblem& p : problems_) {
        if (!p.has("x")) {
            continue;
        }
        LpArrays arrays = arraysOf(p);
        HPROBLEM lp = nullptr;
        const Solved s = solve(arrays, &lp);
        for (int j = 0; j < p.n; ++j) {
            EXPECT_TRUE(near(s.x[j], p.at("x")[j], 1e-9)) << p.name << " x" << j;
            EXPECT_TRUE(near(s.dj[j], p.at("dj")[j], 1e-9)) << p.name << " dj" << j;
        }
        for (int i = 0; i < p.m; ++i) {
            EXPECT_TRUE(near(s.pi[i], p.at("pi")[i], 1e-9)) << p.name << " pi" << i;
        }
        if (p.has("objlo")) {
            std::vector<double> lower(p.n), upper(p.n), rowLower(p.m), rowUpper(p.m);
            ASSERT_EQ(objsa(lp, 0, p.n - 1, lower.data(), upper.data()), 0);
            ASSERT_EQ(rhssa(lp, 0, p.m - 1, rowLower.data(), rowUpper.data()), 0);
            // glpsol prints its ranges with five decimals.
            for (int j = 0; j < p.n; ++j) {
                EXPECT_TRUE(near(lower[j], p.at("objlo")[j], 1e-5))
                    << p.name << " objlo" << j << " " << lower[j];
                EXPECT_TRUE(near(upper[j], p.at("objhi")[j], 1e-5))
                    << p.name << " objhi" << j << " " << upper[j];
            }
            for (int i = 0; i < p.m; ++i) {
                if (p.at("rhslo")[i] > -Inf) {
                    EXPECT_TRUE(near(rowLower[i], p.at("rhslo")[i], 1e-5)) << p.name << " rhslo" << i;
                    EXPECT_TRUE(near(rowUpper[i], p.at("rhshi")[i], 1e-5)) << p.name << " rhshi" << i;
                }
            }
        }
        unloadprob(&lp);
    }
}

} // namespace
