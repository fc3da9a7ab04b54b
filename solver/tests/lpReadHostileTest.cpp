// The LP text reader under hostile files: numbers that would make it allocate without bound, files of
// blank lines, repeated terms and rows, and tokens it cannot read. The small files are in data/lp.
#include "solver/tests/lindralTest.h"
#include "solver/tests/lpCounting.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) {
    return std::string(LINDRAL_TEST_DATA) + "/lp/" + name;
}

class LpReadHostile : public LindralTest {
protected:
    std::string path =
        (fs::path(::testing::TempDir()) / ("lindral_hostile_" + std::to_string(::getpid()) + ".lp")).string();
    void TearDown() override {
        std::remove(path.c_str());
        LindralTest::TearDown();
    }
    void write(const std::string& content) {
        std::ofstream file(path, std::ios::binary);
        file << content;
    }
};

struct RefusedFile {
    const char* file;
    const char* message;
};

// A column or row number beyond the library's limits is refused at once, whatever the number: before,
// x1000000000 made the counting pass size its arrays for a thousand million columns.
class LpReadLimits : public LpReadHostile, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(LpReadLimits, AreRefusedAtOnce) {
    const LpCounts c = countLpFile(fixture(GetParam().file), 1000);
    EXPECT_EQ(c.code, 2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", GetParam().message}));
    EXPECT_LT(c.allocated, 64u * 1024u);
}

const RefusedFile beyondLimits[] = {
    {"hugeColumnInBounds.lp", "error reading variable bound"},
    {"hugeColumnInObjective.lp", "error reading objective"},
    {"hugeColumnInQuadratic.lp", "error reading quadratic objective"},
    {"columnBeyondLimit.lp", "error reading constraint"},
    {"rowBeyondLimit.lp", "error reading constraint"},
};

INSTANTIATE_TEST_SUITE_P(Lpread, LpReadLimits, ::testing::ValuesIn(beyondLimits),
                         [](const auto& info) { return fs::path(info.param.file).stem().string(); });

TEST_F(LpReadHostile, TheLastColumnAndRowOfTheLimitsAreAccepted) {
    write("Minimize LP\n  obj: x1\nSubject To\n  c8192:  x1000 >= 1\nBounds\nEnd\n");
    const LpCounts c = countLpFile(path, 1000);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.numcols, 1000);
    EXPECT_EQ(c.numrows, 8192);
    EXPECT_EQ(c.matcnt[999], 1);
}

// Blank lines cost no memory of their own: the read holds the file once and little else.
TEST_F(LpReadHostile, BlankLinesKeepTheMemoryNearTheFilesSize) {
    const std::string blanks(2'000'000, '\n');
    const std::string content =
        "Minimize LP\n" + blanks + "  obj: x1\r\n\r\n" + blanks + "Subject To\n  c1:  x1 >= 1\nBounds\nEnd\n";
    write(content);
    const LpCounts c = countLpFile(path, 1000);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.numcols, 1);
    EXPECT_LT(c.allocated, 2 * content.size() + 64u * 1024u);
    // Every line is still walked: a bad row after the 4,000,000 blank lines is found.
    write("Minimize LP\n" + blanks + "  obj: x1\r\n\r\n" + blanks + "Subject To\n  c1:  x1 >= junk\n");
    EXPECT_EQ(countLpFile(path, 1000).code, 2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", "error reading constraint"}));
}

// Loads a one-row problem sized by the counting pass, in the sparse or the dense layout, fills it from the
// file and solves it; the optimal objective.
double solveRead(const std::string& file, bool dense) {
    const LpCounts c = countLpFile(file, 1000);
    EXPECT_EQ(c.code, 0);
    const int numcols = c.numcols;
    const int numrows = c.numrows;
    std::vector<double> obj(numcols), rhs(numrows), lb(numcols), ub(numcols);
    std::vector<char> sense(numrows, 'E');
    std::vector<int> matbeg(numcols), matcnt(c.matcnt.begin(), c.matcnt.begin() + numcols), matind;
    std::vector<double> matval;
    if (dense) {
        matbeg = matcnt = matind = {-1};
        matval.assign(static_cast<std::size_t>(numcols) * numrows, 0.0);
    } else {
        int total = 0;
        for (int j = 0; j < numcols; ++j) {
            matbeg[j] = total;
            total += matcnt[j];
        }
        matind.assign(total, 0);
        matval.assign(total, 0.0);
    }
    LoadedProblem lp(loadlp("read", numcols, numrows, 1, obj.data(), rhs.data(), sense.data(), matbeg.data(),
                            matcnt.data(), matind.data(), matval.data(), lb.data(), ub.data(), nullptr,
                            numcols, numrows, static_cast<int>(matval.size())));
    int objsen, cols, rows, ints;
    EXPECT_EQ(lpread(lp.get(), file.c_str(), &objsen, &cols, &rows, &ints, nullptr, nullptr), 0);
    EXPECT_EQ(optimize(lp.get()), 0);
    int status = 0;
    double objective = 0.0;
    solution(lp.get(), &status, &objective, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, LINDRAL_OPTIMAL);
    return objective;
}

struct SummedCase {
    const char* file;
    int entries;      // matrix entries of column 1 in the counting pass
    double objective; // by hand, with the repeated terms summed
};

class LpReadRepeatedTerms : public LpReadHostile, public ::testing::WithParamInterface<SummedCase> {};

TEST_P(LpReadRepeatedTerms, AreSummedAlikeInBothLayouts) {
    const std::string file = fixture(GetParam().file);
    EXPECT_EQ(countLpFile(file, 1000).matcnt[0], GetParam().entries);
    EXPECT_DOUBLE_EQ(solveRead(file, false), GetParam().objective);
    EXPECT_DOUBLE_EQ(solveRead(file, true), GetParam().objective);
    EXPECT_TRUE(takeMessages().empty());
}

const SummedCase summedCases[] = {
    {"repeatedTerm.lp", 1, 2.0},           // max x1, 2 x1 <= 4
    {"repeatedTermCancelling.lp", 1, 4.0}, // max x1, x1 <= 4
    {"repeatedObjectiveTerm.lp", 1, 8.0},  // max 2 x1, x1 <= 4
};

INSTANTIATE_TEST_SUITE_P(Lpread, LpReadRepeatedTerms, ::testing::ValuesIn(summedCases),
                         [](const auto& info) { return fs::path(info.param.file).stem().string(); });

TEST_F(LpReadHostile, TermsThatCancelLeaveNoEntry) {
    write("Minimize LP\n  obj: x1\nSubject To\n  c1:  x1 - x1 + x2 >= 1\nBounds\nEnd\n");
    const LpCounts c = countLpFile(path, 1000);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.matcnt[0], 0);
    EXPECT_EQ(c.matcnt[1], 1);
}

// Files that the filling pass cannot read as they are meant: refused in both passes, never cut short.
class LpReadRefused : public LpReadHostile, public ::testing::WithParamInterface<RefusedFile> {};

void expectRefusedInBothPasses(LindralTest::Message expected, const std::string& file,
                               const std::function<std::vector<LindralTest::Message>()>& take) {
    int objsen, numcols, numrows, numints;
    std::vector<int> matcnt(1000);
    EXPECT_EQ(lpread(nullptr, file.c_str(), &objsen, &numcols, &numrows, &numints, matcnt.data(), nullptr),
              2);
    EXPECT_EQ(take(), std::vector<LindralTest::Message>{expected});
    LpArrays a = LpArrays::fromRows(1, {0, 0}, {{1, 1}, {1, 1}}, "LL", {0, 0}, {0, 0}, {1, 1});
    LoadedProblem lp(a.load());
    EXPECT_EQ(lpread(lp.get(), file.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 2);
    EXPECT_EQ(take(), std::vector<LindralTest::Message>{expected});
}

TEST_P(LpReadRefused, InBothPasses) {
    expectRefusedInBothPasses({"lpread", GetParam().message}, fixture(GetParam().file),
                              [this] { return takeMessages(); });
}

const RefusedFile refusedFiles[] = {
    {"repeatedRow.lp", "error reading constraint"},
    {"garbageInRow.lp", "error reading constraint"},
    {"rowWithoutOperator.lp", "error reading constraint"},
    {"textAfterRightHandSide.lp", "error reading constraint"},
    {"unreadableObjective.lp", "error reading objective"},
};

INSTANTIATE_TEST_SUITE_P(Lpread, LpReadRefused, ::testing::ValuesIn(refusedFiles),
                         [](const auto& info) { return fs::path(info.param.file).stem().string(); });

TEST_F(LpReadHostile, ARowNameEndsAtItsNumberOrColon) {
    write("Minimize LP\n  obj: x1\nSubject To\n  c1 x1 + x2 >= 1\n  c2:  x2 >= 1\nBounds\nEnd\n");
    const LpCounts c = countLpFile(path, 1000);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(std::vector<int>(c.matcnt.begin(), c.matcnt.begin() + 3), (std::vector<int>{1, 2, -7}));
    for (const char* glued : {"c1:x1 + x2 >= 1", "c1x1 + x2 >= 1", "c1:: x1 >= 1"}) {
        write(std::string("Minimize LP\n  obj: x1\nSubject To\n  ") + glued + "\nBounds\nEnd\n");
        expectRefusedInBothPasses({"lpread", "error reading constraint"}, path,
                                  [this] { return takeMessages(); });
    }
}

TEST_F(LpReadHostile, ASumBeyondTheDoublesIsRefusedInBothPasses) {
    write("Maximize LP\n  obj: 1e308 x1 + 1e308 x1\nSubject To\n  c1:  x1 + x2 <= 4\nBounds\nEnd\n");
    expectRefusedInBothPasses({"lpread", "error reading objective"}, path, [this] { return takeMessages(); });
    write("Maximize LP\n  obj: x1\nSubject To\n  c1:  -1e308 x2 - 1e308 x2 <= 4\nBounds\nEnd\n");
    expectRefusedInBothPasses({"lpread", "error reading constraint"}, path,
                              [this] { return takeMessages(); });
}

// Every spelling that is no number (a number beyond the doubles, below the smallest one, or no number at
// all) refuses the file where a coefficient stands.
class LpReadUnreadableToken : public LpReadHostile, public ::testing::WithParamInterface<const char*> {};

TEST_P(LpReadUnreadableToken, RefusesTheFile) {
    write(std::string("Maximize LP\n  obj: x1 + x2\nSubject To\n  c1:  x1 + ") + GetParam() +
          " x2 <= 4\nBounds\nEnd\n");
    expectRefusedInBothPasses({"lpread", "error reading constraint"}, path,
                              [this] { return takeMessages(); });
}

INSTANTIATE_TEST_SUITE_P(Lpread, LpReadUnreadableToken,
                         ::testing::Values("1e-400", "1e400", "-1e400", "0x10", "nan", "NaN", "inf",
                                           "infinity", ".", "..", "--3", "+-3", "1e", "garbage"));

} // namespace
