// The LP text format: the writer's layout, the two-pass reader with each of its errors, the
// write-then-read of the public sample problems of coinor and GLPK, and glpsol as an oracle.
#include "solver/tests/lindralTest.h"
#include "solver/tests/lpCounting.h"
#include "solver/tests/mpsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Where the packages listed in scripts/packages.txt put the sample problems.
const char* const CoinSamples = "/usr/share/coin/Data/Sample";
const char* const GlpkExamples = "/usr/share/doc/glpk-utils/examples";

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
}

std::string tempPath(const std::string& name) {
    return (fs::path(::testing::TempDir()) / ("lindral_" + std::to_string(::getpid()) + "_" + name)).string();
}

class LpText : public LindralTest {
protected:
    std::string path = tempPath("problem.lp");
    void TearDown() override {
        std::remove(path.c_str());
        LindralTest::TearDown();
    }
};

// A small problem: obj (1, -1, 0, 2.5), a row whose first coefficient is -3,
// a binary fourth column.
struct SmallProblem {
    LpArrays a = LpArrays::fromRows(1, {1.0, -1.0, 0.0, 2.5}, {{-3.0, 1.0, 0.0, 0.0}, {1.0, 1.0, 1.0, 4.0}},
                                    "LG", {4.0, 1.0}, {0.0, -1e30, 0.0, -5.0}, {10.0, 3.0, 1e31, 7.0});
    std::vector<char> ctype = {'C', 'I', 'C', 'B'};
};

TEST_F(LpText, WritesTheLayout) {
    SmallProblem s;
    LoadedProblem lp(s.a.load());
    ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
    EXPECT_EQ(readFile(path), "Minimize LP\r\n"
                              "  obj: x1 - x2 + 2.5 x4\r\n"
                              "Subject To\r\n"
                              "  c1:   - 3.0 x1 + x2 <= 4.0\r\n"
                              "  c2:  x1 + x2 + x3 + 4.0 x4 >= 1.0\r\n"
                              "Bounds\r\n"
                              "  0.0 <= x1 <= 10.0\r\n"
                              "  -infinity <= x2 <= 3.0\r\n"
                              "  0.0 <= x3 <= +infinity\r\n"
                              "  -5.0 <= x4 <= 7.0\r\n"
                              "End\r\n");
    ASSERT_EQ(loadctype(lp.get(), s.ctype.data()), 0);
    ASSERT_EQ(lprewrite(lp.get(), path.c_str()), 0);
    const std::string mip = readFile(path);
    EXPECT_EQ(mip.substr(0, mip.find('\r')), "Minimize LP/MIP");
    EXPECT_NE(mip.find("  0.0 <= x4 <= 1.0\r\n"), std::string::npos);
    EXPECT_NE(mip.find("Integers\r\n  x2\r\n  x4\r\nEnd\r\n"), std::string::npos);
    // Parameter 2501 makes the problem continuous for the writer too.
    ASSERT_EQ(setintparam(lp.get(), 2501, 1), 0);
    ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
    EXPECT_EQ(readFile(path).find("Integers"), std::string::npos);
}

TEST_F(LpText, NegativeZerosAreWrittenAsZero) {
    LpArrays a = LpArrays::fromRows(1, {1.0, 1.0}, {{1.0, 1.0}}, "G", {-0.0}, {-0.0, -0.0}, {1.0, -0.0});
    LoadedProblem lp(a.load());
    ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
    EXPECT_EQ(readFile(path), "Minimize LP\r\n  obj: x1 + x2\r\nSubject To\r\n  c1:  x1 + x2 >= 0.0\r\n"
                              "Bounds\r\n  0.0 <= x1 <= 1.0\r\n  0.0 <= x2 <= 0.0\r\nEnd\r\n");
}

TEST_F(LpText, MaximisingHeaderAndObjectiveAndRowWithoutTerms) {
    LpArrays a = LpArrays::fromRows(-1, {0.0, 0.0}, {{1.0, 0.0}, {0.0, 0.0}}, "EL", {2.0, 3.0}, {0.0, 0.0},
                                    {1.0, 1.0});
    LoadedProblem lp(a.load());
    ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
    // Readers of the format need a term in the objective and in every row: 0 x1 stands in, and reads back
    // as no coefficient.
    EXPECT_EQ(readFile(path), "Maximize LP\r\n  obj: 0 x1\r\nSubject To\r\n  c1:  x1 = 2.0\r\n"
                              "  c2:  0 x1 <= 3.0\r\nBounds\r\n"
                              "  0.0 <= x1 <= 1.0\r\n  0.0 <= x2 <= 1.0\r\nEnd\r\n");
    std::vector<int> matcnt(2);
    int objsen = 0, numcols = 0, numrows = 0, numints = 0;
    ASSERT_EQ(lpread(nullptr, path.c_str(), &objsen, &numcols, &numrows, &numints, matcnt.data(), nullptr),
              0);
    EXPECT_EQ(matcnt, (std::vector<int>{1, 0}));
}

TEST_F(LpText, WritesEveryNumberExactly) {
    const std::vector<double> values = {
        4294967296.0,       4294967297.0, 1e20,    123456789012345.0,
        2.9999999,          1e-7,         1.0 / 3, -0.1,
        9007199254740993.0, 1e-300,       5e-324,  1.7976931348623157e308 / 1e279};
    for (const double v : values) {
        LpArrays a = LpArrays::fromRows(1, {v}, {{v}}, "L", {v}, {-v}, {v});
        LoadedProblem lp(a.load());
        ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
        std::vector<int> matcnt(1);
        int objsen = 0, numcols = 0, numrows = 0, numints = 0;
        ASSERT_EQ(
            lpread(nullptr, path.c_str(), &objsen, &numcols, &numrows, &numints, matcnt.data(), nullptr), 0)
            << readFile(path);
        LpArrays b = LpArrays::fromRows(1, {0.0}, {{1.0}}, "L", {0.0}, {0.0}, {0.0});
        LoadedProblem back(b.load());
        ASSERT_EQ(lpread(back.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr),
                  0);
        EXPECT_EQ(b.obj[0], v) << readFile(path);
        EXPECT_EQ(b.matval[0], v);
        EXPECT_EQ(b.rhs[0], v);
        EXPECT_EQ(b.lb[0], -v);
        EXPECT_EQ(b.ub[0], v);
    }
    LpArrays a = LpArrays::fromRows(1, {1.0}, {{1.0}}, "L", {4294967296.0}, {0.0}, {1.0});
    LoadedProblem lp(a.load());
    ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
    EXPECT_NE(readFile(path).find("  c1:  x1 <= 4294967296.0\r\n"), std::string::npos);
}

TEST_F(LpText, WriteFailures) {
    SmallProblem s;
    LoadedProblem lp(s.a.load());
    EXPECT_EQ(lpwrite(lp.get(), nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"lpwrite", "filename is NULL"}));
    EXPECT_EQ(lpwrite(lp.get(), "/nonexistent-folder/problem.lp"), 2);
    EXPECT_EQ(lastMessage(), (Message{"lpwrite", "Unable to open output file"}));
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(lpwrite(lp.get(), "/dev/full"), 2);
        EXPECT_EQ(lastMessage(), (Message{"lpwrite", "Error writing to output file"}));
    }
    EXPECT_EQ(lpwrite(nullptr, path.c_str()), 1);
    EXPECT_EQ(lastMessage(), (Message{"lpwrite", "lp pointer is NULL"}));
}

TEST_F(LpText, NonlinearProblemsAreNotWrittenOrRead) {
    std::vector<double> obj = {1.0}, var = {0.0}, lb = {0.0}, ub = {1.0};
    const LindralFuncEval funceval = [](HPROBLEM, int, int, double* objval, double*, double* x, int, int) {
        *objval = x[0];
        return 0;
    };
    LoadedProblem lp(loadnlp("nlp", 1, 0, 1, obj.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             var.data(), lb.data(), ub.data(), nullptr, 0, funceval, nullptr));
    ASSERT_NE(lp.get(), nullptr);
    EXPECT_EQ(lpwrite(lp.get(), path.c_str()), 1);
    EXPECT_EQ(lastMessage(), (Message{"lpwrite", "lpwrite not supported for NLP/NSPs"}));
    writeFile(path, "Minimize LP\nSubject To\nBounds\nEnd\n");
    int objsen, numcols, numrows, numints;
    EXPECT_EQ(lpread(lp.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"lpread", "lpread not supported for NLP/NSPs"}));
}

TEST_F(LpText, CountingPass) {
    writeFile(path, "Maximize LP/MIP\r\n"
                    "  obj: 2 x1 + 0 x3\r\n"
                    "Subject To\r\n"
                    "  c2:  x1 + 0 x2 - 4 x5 >= 1\r\n"
                    "  c7:  x1 + x2 >= 3\r\n"
                    "Bounds\r\n"
                    "  0 <= x1 <= 1\r\n"
                    "Integers\r\n"
                    "  x1\r\n"
                    "  x6\r\n"
                    "End\r\n");
    const LpCounts c = countLpFile(path);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.objsen, -1);
    EXPECT_EQ(c.numcols, 6);
    EXPECT_EQ(c.numrows, 7);
    EXPECT_EQ(c.numints, 2);
    EXPECT_EQ(std::vector<int>(c.matcnt.begin(), c.matcnt.begin() + 7),
              (std::vector<int>{2, 1, 0, 0, 1, 0, -7}));
    EXPECT_EQ(std::vector<int>(c.qmatcnt.begin(), c.qmatcnt.begin() + 6), (std::vector<int>(6, 0)));
    writeFile(path, "Minimize LP\nobj: x1\nSubject To\nc1: x1 >= 1\nBounds\n0 <= x1 <= 1\nEnd\n");
    EXPECT_EQ(countLpFile(path).numints, 0);
}

TEST_F(LpText, QuadraticSectionIsCountedButNotFilled) {
    writeFile(path, "Minimize QP\n  obj: x1 + [ 2 x1 ^ 2 + 3 x1 * x3\n  x2^2 ]\nSubject To\n  c1:  x1 >= 1\n"
                    "Bounds\n  0.0 <= x1 <= 1.0\nEnd\n");
    const LpCounts c = countLpFile(path);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.numcols, 3);
    EXPECT_EQ(std::vector<int>(c.qmatcnt.begin(), c.qmatcnt.begin() + 3), (std::vector<int>{2, 1, 1}));
    LpArrays a = LpArrays::fromRows(1, {0, 0, 0}, {{1, 0, 0}}, "L", {0}, {0, 0, 0}, {1, 1, 1});
    LoadedProblem lp(a.load());
    int objsen, numcols, numrows, numints;
    EXPECT_EQ(lpread(lp.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", "error reading quadratic objective"}));
}

TEST_F(LpText, FillingPassClearsThenFills) {
    writeFile(path, "Maximize LP\r\n"
                    "  obj: 2 x1 + 0 x3\r\n"
                    "Subject To\r\n"
                    "  c2:  x1\r\n"
                    "      + 0 x2 - 4 x3 >= 1\r\n"
                    "  c3:  x1 + x2 >= 3\r\n"
                    "Bounds\r\n"
                    "  -infinity <= x2 <= 5\r\n"
                    "Integers\r\n"
                    "  x3\r\n"
                    "End\r\n");
    LpArrays a = LpArrays::fromRows(1, {9, 9, 9}, {{1, 1, 0}, {1, 0, 1}, {1, 1, 0}}, "LLL", {9, 9, 9},
                                    {1, 1, 1}, {2, 2, 2});
    std::vector<char> ctype = {'I', 'B', 'C'};
    LoadedProblem lp(a.load());
    ASSERT_EQ(loadctype(lp.get(), ctype.data()), 0);
    int objsen = 0, numcols = 0, numrows = 0, numints = 0;
    ASSERT_EQ(lpread(lp.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 0);
    EXPECT_EQ(objsen, -1);
    EXPECT_EQ(a.obj, (std::vector<double>{2, 0, 0}));
    EXPECT_EQ(a.sense, (std::vector<char>{'E', 'G', 'G'}));
    EXPECT_EQ(a.rhs, (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(a.lb, (std::vector<double>{-1e30, -1e30, -1e30}));
    EXPECT_EQ(a.ub, (std::vector<double>{1e30, 5, 1e30}));
    EXPECT_EQ(ctype, (std::vector<char>{'C', 'C', 'I'}));
    // Column 1 has three slots (rows 1, 2, 3 read in order), column 2 two, column 3 one.
    EXPECT_EQ(std::vector<int>(a.matind.begin(), a.matind.begin() + 6),
              (std::vector<int>{1, 2, -1, 2, -1, 1}));
    EXPECT_EQ(std::vector<double>(a.matval.begin(), a.matval.begin() + 6),
              (std::vector<double>{1, 1, 0, 1, 0, -4}));
    // The problem solves as read, its unused slot (row -1) left out: max 2 x1 with x1 free is unbounded.
    ASSERT_EQ(optimize(lp.get()), 0);
    int status = 0;
    solution(lp.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, LINDRAL_UNBOUNDED);
}

struct ErrorCase {
    const char* name;
    const char* content;
    const char* message;
};

class LpReadErrors : public LpText, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LpReadErrors, GiveTheirCodeAndMessageInBothPasses) {
    writeFile(path, GetParam().content);
    const LpCounts c = countLpFile(path);
    EXPECT_EQ(c.code, 2);
    std::vector<Message> messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (Message{"lpread", GetParam().message}));
    LpArrays a = LpArrays::fromRows(1, {0, 0}, {{1, 1}, {1, 1}}, "LL", {0, 0}, {0, 0}, {1, 1});
    LoadedProblem lp(a.load());
    int objsen, numcols, numrows, numints;
    EXPECT_EQ(lpread(lp.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 2);
    messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (Message{"lpread", GetParam().message}));
}

const ErrorCase errorCases[] = {
    {"EmptyFile", "", "error reading first input line"},
    {"NoHeader", "Optimize LP\nobj: x1\nSubject To\nBounds\nEnd\n", "missing Maximize/Minimize"},
    {"HeaderOnly", "Minimize LP\n", "error reading objective"},
    {"NoSubjectTo", "Minimize LP\n  obj: x1\nBounds\n0 <= x1 <= 1\nEnd\n", "missing Subject To"},
    {"ObjectiveToTheEnd", "Minimize LP\n  obj: x1\n", "missing Subject To"},
    {"QuadraticJunk", "Minimize QP\n  obj: x1 + [ 2 x1 / 3 ]\nSubject To\nBounds\nEnd\n",
     "error reading quadratic objective"},
    {"QuadraticUnclosed", "Minimize QP\n  obj: [ 2 x1 ^ 2\n", "error reading quadratic objective"},
    {"RowWithoutName", "Minimize LP\nobj: x1\nSubject To\n  r1: x1 >= 1\nBounds\nEnd\n",
     "missing constraint name"},
    {"RowZero", "Minimize LP\nobj: x1\nSubject To\n  c0: x1 >= 1\nBounds\nEnd\n", "missing constraint name"},
    {"RowWithoutValue", "Minimize LP\nobj: x1\nSubject To\n  c1: x1 >= abc\nBounds\nEnd\n",
     "error reading constraint"},
    {"RowWithNaN", "Minimize LP\nobj: x1\nSubject To\n  c1: x1 >= nan\nBounds\nEnd\n",
     "error reading constraint"},
    {"RowWithInf", "Minimize LP\nobj: x1\nSubject To\n  c1: x1 >= inf\nBounds\nEnd\n",
     "error reading constraint"},
    {"RowsToTheEnd", "Minimize LP\nobj: x1\nSubject To\n  c1: x1 >= 1\n", "missing Bounds"},
    {"NoBounds", "Minimize LP\nobj: x1\nSubject To\n  c1: x1 >= 1\nEnd\n", "missing Bounds"},
    {"NoLowerBound", "Minimize LP\nobj: x1\nSubject To\nBounds\n  <= x1 <= 1\nEnd\n",
     "error reading lower bound"},
    {"NaNLowerBound", "Minimize LP\nobj: x1\nSubject To\nBounds\n  nan <= x1 <= 1\nEnd\n",
     "error reading lower bound"},
    {"NoBoundVariable", "Minimize LP\nobj: x1\nSubject To\nBounds\n  0 <= y1 <= 1\nEnd\n",
     "error reading variable bound"},
    {"NoUpperBound", "Minimize LP\nobj: x1\nSubject To\nBounds\n  0 <= x2\nEnd\n",
     "error reading upper bound"},
    {"BeyondBound", "Minimize LP\nobj: x1\nSubject To\nBounds\n  0 <= x1 <= 1 x2\nEnd\n",
     "error reading beyond bound"},
    {"BadInteger", "Minimize LP\nobj: x1\nSubject To\nBounds\nIntegers\n  y1\nEnd\n",
     "error reading integer variable"},
    {"BeyondInteger", "Minimize LP\nobj: x1\nSubject To\nBounds\nIntegers\n  x1 x2\nEnd\n",
     "error reading beyond integer"},
    {"NoEnd", "Minimize LP\nobj: x1\nSubject To\nBounds\n  0 <= x1 <= 1\n", "missing End"},
    {"NoEndAfterIntegers", "Minimize LP\nobj: x1\nSubject To\nBounds\nIntegers\n  x1\n", "missing End"},
    {"WrongEnd", "Minimize LP\nobj: x1\nSubject To\nBounds\nIntegers\n  x1\nExit\n", "missing End"},
};

INSTANTIATE_TEST_SUITE_P(Lpread, LpReadErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LpText, ALineTooLongForTheBufferIsReportedWithTheSectionsMessage) {
    const std::string longLine = "  x1" + std::string(300, ' ') + "\n";
    const std::pair<std::string, std::string> cases[] = {
        {"Minimize LP\n" + longLine + "Subject To\nBounds\nEnd\n", "error reading objective"},
        {"Minimize LP\n  obj: x1\nSubject To\n" + longLine + "Bounds\nEnd\n", "error reading input line"},
        {"Minimize LP\n  obj: x1\nSubject To\nBounds\n" + longLine + "End\n", "error reading bound"},
        {"Minimize LP\n  obj: x1\nSubject To\nBounds\nIntegers\n" + longLine + "End\n",
         "error reading integer"},
    };
    for (const auto& [content, message] : cases) {
        writeFile(path, content);
        EXPECT_EQ(countLpFile(path).code, 2);
        EXPECT_EQ(takeMessages(),
                  (std::vector<Message>{{"lpread", "Error reading input line"}, {"lpread", message}}));
    }
}

TEST_F(LpText, FileAndNameFailures) {
    int objsen, numcols, numrows, numints;
    EXPECT_EQ(lpread(nullptr, nullptr, &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", "filename is NULL or empty"}));
    EXPECT_EQ(lpread(nullptr, "", &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", "filename is NULL or empty"}));
    EXPECT_EQ(
        lpread(nullptr, "/nonexistent-folder/x.lp", &objsen, &numcols, &numrows, &numints, nullptr, nullptr),
        2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", "Unable to open input file"}));
}

// A directory opens like a file, but every read of it fails: the read error comes first, then the message
// of the line it left unread, in both passes.
TEST_F(LpText, AReadErrorIsReportedBeforeTheSectionsMessage) {
    const std::string directory = ::testing::TempDir();
    const std::vector<Message> expected = {{"lpread", "Error reading input file"},
                                           {"lpread", "error reading first input line"}};
    int objsen, numcols, numrows, numints;
    std::vector<int> matcnt(8, -7);
    EXPECT_EQ(
        lpread(nullptr, directory.c_str(), &objsen, &numcols, &numrows, &numints, matcnt.data(), nullptr), 2);
    EXPECT_EQ(takeMessages(), expected);
    EXPECT_EQ(matcnt, std::vector<int>(8, -7));
    LpArrays a = LpArrays::fromRows(1, {0, 0}, {{1, 1}, {1, 1}}, "LL", {0, 0}, {0, 0}, {1, 1});
    LoadedProblem lp(a.load());
    EXPECT_EQ(lpread(lp.get(), directory.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr),
              2);
    EXPECT_EQ(takeMessages(), expected);
}

// References beyond the loaded problem are refused before anything is written outside its arrays.
struct RangeCase {
    const char* name;
    const char* content;
    const char* message;
};

class LpReadOutOfRange : public LpText, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(LpReadOutOfRange, IsRefused) {
    writeFile(path, GetParam().content);
    // Exactly sized arrays: a write past them is caught by the address sanitizer.
    std::vector<double> obj(2, 0.0), rhs(2, 0.0), lb(2, 0.0), ub(2, 1.0);
    std::vector<char> sense(2, 'L');
    std::vector<int> matbeg = {0, 1}, matcnt = {1, 1}, matind = {0, 1};
    std::vector<double> matval = {1.0, 1.0};
    LoadedProblem lp(loadlp("range", 2, 2, 1, obj.data(), rhs.data(), sense.data(), matbeg.data(),
                            matcnt.data(), matind.data(), matval.data(), lb.data(), ub.data(), nullptr, 2, 2,
                            2));
    ASSERT_NE(lp.get(), nullptr);
    int objsen, numcols, numrows, numints;
    EXPECT_EQ(lpread(lp.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"lpread", GetParam().message}));
}

const RangeCase rangeCases[] = {
    {"ObjectiveColumn", "Minimize LP\n  obj: x1 + x3\nSubject To\nBounds\nEnd\n", "error reading objective"},
    {"RowColumn", "Minimize LP\n  obj: x1\nSubject To\n  c1:  x1 + x9 >= 1\nBounds\nEnd\n",
     "error reading constraint"},
    {"RowNumber", "Minimize LP\n  obj: x1\nSubject To\n  c3:  x1 >= 1\nBounds\nEnd\n",
     "error reading constraint"},
    {"HugeRowNumber", "Minimize LP\n  obj: x1\nSubject To\n  c99999999999:  x1 >= 1\nBounds\nEnd\n",
     "error reading constraint"},
    {"BoundColumn", "Minimize LP\n  obj: x1\nSubject To\nBounds\n  0 <= x4 <= 1\nEnd\n",
     "error reading variable bound"},
    {"IntegerColumn", "Minimize LP\n  obj: x1\nSubject To\nBounds\nIntegers\n  x3\nEnd\n",
     "error reading integer variable"},
};

INSTANTIATE_TEST_SUITE_P(Lpread, LpReadOutOfRange, ::testing::ValuesIn(rangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LpText, ACoefficientWithoutAFreeSlotIsDropped) {
    writeFile(path, "Minimize LP\n  obj: x1\nSubject To\n  c1:  x1 + x2 >= 1\n  c2:  x1 + x2 >= 2\n"
                    "Bounds\nEnd\n");
    std::vector<double> obj(2), rhs(2), lb(2), ub(2, 1.0);
    std::vector<char> sense(2, 'L');
    std::vector<int> matbeg = {0, 1}, matcnt = {1, 1}, matind = {0, 1};
    std::vector<double> matval = {1.0, 1.0};
    LoadedProblem lp(loadlp("slots", 2, 2, 1, obj.data(), rhs.data(), sense.data(), matbeg.data(),
                            matcnt.data(), matind.data(), matval.data(), lb.data(), ub.data(), nullptr, 2, 2,
                            2));
    int objsen, numcols, numrows, numints;
    ASSERT_EQ(lpread(lp.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr), 0);
    EXPECT_EQ(matind, (std::vector<int>{0, 0}));
    EXPECT_EQ(matval, (std::vector<double>{1.0, 1.0}));
}

// ---------------------------------------------------------------------------------------------------
// Write then read of the public sample problems.

std::vector<std::string> sampleFiles() {
    std::vector<std::string> files;
    for (const char* folder : {CoinSamples, GlpkExamples}) {
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".mps") {
                files.push_back(entry.path().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A sample that loadlp takes: readable, within the limits and without ranged rows.
bool loadable(const std::string& file, MpsProblem& p) {
    return readMps(file, p) && !p.hasRanges() && p.numcols <= 1000 && p.numrows <= 8192 && p.numrows > 0;
}

HPROBLEM loadMps(MpsProblem& p) {
    HPROBLEM lp =
        loadlp(p.name.c_str(), p.numcols, p.numrows, p.objsen, p.obj.data(), p.rhs.data(), p.sense.data(),
               p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(), p.lb.data(), p.ub.data(),
               nullptr, p.numcols, p.numrows, static_cast<int>(p.matval.size()));
    if (lp != nullptr && p.hasIntegers()) {
        loadctype(lp, p.ctype.data());
    }
    return lp;
}

// Per column its nonzero (row, value) pairs, sorted.
std::vector<std::vector<std::pair<int, double>>> columnsOf(int numcols, const std::vector<int>& matbeg,
                                                           const std::vector<int>& matcnt,
                                                           const std::vector<int>& matind,
                                                           const std::vector<double>& matval) {
    std::vector<std::vector<std::pair<int, double>>> columns(numcols);
    for (int j = 0; j < numcols; ++j) {
        for (int k = matbeg[j]; k < matbeg[j] + matcnt[j]; ++k) {
            if (matval[k] != 0.0) {
                columns[j].emplace_back(matind[k], matval[k]);
            }
        }
        std::sort(columns[j].begin(), columns[j].end());
    }
    return columns;
}

TEST_F(LpText, WriteThenReadGivesTheSameProblemForEverySample) {
    int tested = 0;
    for (const std::string& file : sampleFiles()) {
        SCOPED_TRACE(file);
        MpsProblem p;
        if (!loadable(file, p)) {
            continue;
        }
        LoadedProblem original(loadMps(p));
        ASSERT_NE(original.get(), nullptr);
        ASSERT_EQ(lpwrite(original.get(), path.c_str()), 0);
        // Long rows are wrapped so that every line fits the reader's buffer of 250 characters.
        std::istringstream lines(readFile(path));
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LT(line.size(), 248u) << line.substr(0, 40);
        }
        std::vector<int> matcnt(p.numcols + 1, -1);
        int objsen = 0, numcols = 0, numrows = 0, numints = 0;
        ASSERT_EQ(
            lpread(nullptr, path.c_str(), &objsen, &numcols, &numrows, &numints, matcnt.data(), nullptr), 0);
        ASSERT_EQ(numcols, p.numcols);
        ASSERT_EQ(numrows, p.numrows);
        EXPECT_EQ(objsen, p.objsen);
        const int integers =
            static_cast<int>(std::count_if(p.ctype.begin(), p.ctype.end(), [](char c) { return c != 'C'; }));
        EXPECT_EQ(numints, integers);

        // A problem of the counted sizes, filled by the second pass.
        std::vector<int> matbeg(numcols);
        int total = 0;
        for (int j = 0; j < numcols; ++j) {
            matbeg[j] = total;
            total += matcnt[j];
        }
        std::vector<double> obj(numcols, 0.0), rhs(numrows, 0.0), lb(numcols, 0.0), ub(numcols, 0.0);
        std::vector<char> sense(numrows, 'L'), ctype(numcols, 'C');
        std::vector<int> matind(std::max(total, 1), 0);
        std::vector<double> matval(std::max(total, 1), 0.0);
        LoadedProblem back(loadlp("back", numcols, numrows, 1, obj.data(), rhs.data(), sense.data(),
                                  matbeg.data(), matcnt.data(), matind.data(), matval.data(), lb.data(),
                                  ub.data(), nullptr, numcols, numrows, std::max(total, 1)));
        ASSERT_NE(back.get(), nullptr);
        if (numints > 0) {
            ASSERT_EQ(loadctype(back.get(), ctype.data()), 0);
        }
        ASSERT_EQ(lpread(back.get(), path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr),
                  0);
        EXPECT_EQ(obj, p.obj);
        EXPECT_EQ(rhs, p.rhs);
        EXPECT_EQ(sense, p.sense);
        std::vector<double> expectedLb = p.lb, expectedUb = p.ub;
        std::vector<char> expectedType = p.ctype;
        for (int j = 0; j < p.numcols; ++j) {
            if (p.ctype[j] == 'B') {
                expectedLb[j] = 0.0;
                expectedUb[j] = 1.0;
                expectedType[j] = 'I';
            }
        }
        EXPECT_EQ(lb, expectedLb);
        EXPECT_EQ(ub, expectedUb);
        if (numints > 0) {
            EXPECT_EQ(ctype, expectedType);
        }
        EXPECT_EQ(columnsOf(numcols, matbeg, matcnt, matind, matval),
                  columnsOf(p.numcols, p.matbeg, p.matcnt, p.matind, p.matval));
        ++tested;
    }
    if (tested == 0) {
        GTEST_SKIP() << "no sample problems: install coinor-libcoinutils-dev and glpk-utils";
    }
    EXPECT_GE(tested, 20);
}

// glpsol's status and objective of an LP or MPS file; the status is empty when glpsol could not read it.
struct GlpsolAnswer {
    std::string status;
    double objective = 0.0;
};

GlpsolAnswer glpsol(const std::string& format, const std::string& file) {
    const std::string output = tempPath("glpsol.out");
    std::remove(output.c_str());
    const std::string command =
        "glpsol " + format + " '" + file + "' --tmlim 20 -o '" + output + "' > /dev/null 2>&1";
    GlpsolAnswer answer;
    if (std::system(command.c_str()) != 0) {
        return answer;
    }
    const std::string text = readFile(output);
    std::remove(output.c_str());
    std::smatch match;
    if (std::regex_search(text, match, std::regex("Status:\\s+([A-Z -]+)\n"))) {
        answer.status = match[1];
    }
    if (std::regex_search(text, match, std::regex("Objective:\\s+\\S+ = (\\S+)"))) {
        answer.objective = std::stod(match[1]);
    }
    return answer;
}

TEST_F(LpText, GlpsolReadsTheWrittenFilesAndFindsTheSameOptimum) {
    if (std::system("glpsol --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "glpsol is not installed (glpk-utils)";
    }
    // p0548's branch and bound takes glpsol too long for a unit test.
    const std::vector<std::string> slow = {"p0548.mps"};
    int compared = 0;
    for (const std::string& file : sampleFiles()) {
        SCOPED_TRACE(file);
        MpsProblem p;
        if (!loadable(file, p) ||
            std::find(slow.begin(), slow.end(), fs::path(file).filename().string()) != slow.end()) {
            continue;
        }
        const GlpsolAnswer reference = glpsol("--mps", file);
        if (reference.status.empty()) {
            continue;
        }
        LoadedProblem lp(loadMps(p));
        ASSERT_EQ(lpwrite(lp.get(), path.c_str()), 0);
        // glpsol takes the header's word "LP" for the objective's first term: it reads the file with the
        // rest of the header line made a comment, every other byte as written.
        std::string text = readFile(path);
        text.insert(text.find(' ') + 1, "\\ ");
        const std::string forGlpsol = tempPath("glpsol.lp");
        writeFile(forGlpsol, text);
        const GlpsolAnswer answer = glpsol("--lp", forGlpsol);
        std::remove(forGlpsol.c_str());
        ASSERT_FALSE(answer.status.empty()) << "glpsol could not read the written file";
        EXPECT_EQ(answer.status, reference.status);
        if (reference.status.find("OPTIMAL") != std::string::npos) {
            // The format has no objective constant; glpsol adds the objective row's RHS of the MPS file.
            const double expected = reference.objective - p.objectiveRhs;
            EXPECT_NEAR(answer.objective, expected, 1e-6 * (1.0 + std::fabs(expected)));
        }
        ++compared;
    }
    if (compared == 0) {
        GTEST_SKIP() << "no sample problems that glpsol reads";
    }
    EXPECT_GE(compared, 10);
}

} // namespace
