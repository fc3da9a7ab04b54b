#include "solver/api.h"
#include "solver/arrayMode.h"
#include "solver/handles.h"
#include "solver/messages.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Reading LP text files in two passes: the counting pass learns the sizes, the filling pass fills a problem
// loaded with arrays of those sizes.
namespace lindral {
namespace {

// The reader's buffer: a line with its line end must fit in it.
constexpr std::size_t BufferSize = 250;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool startsWith(std::string_view text, std::string_view keyword) {
    return text.substr(0, keyword.size()) == keyword;
}

// A finite number filling the whole token.
bool parseNumber(std::string_view token, double& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.')) {
        return false;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) {
        return false;
    }
    if (negative) {
        value = -value;
    }
    return true;
}

// What the reading has met so far and, in the filling pass, the problem it fills.
class LpReader {
public:
    LpReader(std::vector<std::string> lines, ProblemRecord* problem)
        : lines_(std::move(lines)), p_(problem) {}

    // The failure message, or null on success.
    const char* read();
    // A line could not be read (too long for the buffer) before the failure.
    bool unreadableLine() const { return unreadable_; }

    int objsen = 1;
    int numcols = 0;
    int numrows = 0;
    int numints = 0;
    std::vector<int> matcnt;
    std::vector<int> qmatcnt;
    bool quadratic = false;

private:
    // The current line's remaining text.
    std::string_view rest() const { return std::string_view(lines_[line_]).substr(at_); }
    void skipBlanks() {
        const std::string& text = lines_[line_];
        while (at_ < text.size() && isBlank(text[at_])) {
            ++at_;
        }
    }
    bool atLineEnd() {
        skipBlanks();
        return at_ >= lines_[line_].size();
    }
    // Moves to the next line that holds something; false at the end of the file or at a line too long
    // for the buffer.
    bool advance();
    // The first non-blank text of the current line.
    std::string_view lineText() {
        at_ = 0;
        skipBlanks();
        return rest();
    }
    // The next blank-delimited token, consumed.
    std::string_view token();
    // A term at the current position: consumed and true, or false with the position unchanged.
    bool readTerm(double& coefficient, int& column);
    // A column reference "x<number>" (number not 0) at the current position, consumed.
    bool readColumn(int& column);
    // A value: a number or, where allowed, "-infinity" / "+infinity".
    bool readValue(double& value);
    // Notes a column number met anywhere; false when it lies beyond the problem being filled.
    bool meetColumn(int column);
    bool meetRow(int row);

    const char* readObjective();
    const char* readQuadratic();
    const char* readRows();
    const char* readBounds();
    const char* readIntegers();
    void clearProblem();
    void storeCoefficient(int row, int column, double value);

    std::vector<std::string> lines_;
    ProblemRecord* p_;
    std::size_t line_ = 0;
    std::size_t at_ = 0;
    bool unreadable_ = false;
};

bool LpReader::advance() {
    for (;;) {
        if (line_ + 1 >= lines_.size()) {
            line_ = lines_.size() - 1;
            at_ = lines_[line_].size();
            return false;
        }
        ++line_;
        at_ = 0;
        const std::string& text = lines_[line_];
        // The line, its line end and the buffer's terminating NUL must fit.
        if (text.size() + 3 > BufferSize) {
            unreadable_ = true;
            return false;
        }
        if (!atLineEnd()) {
            at_ = 0;
            return true;
        }
    }
}

std::string_view LpReader::token() {
    skipBlanks();
    const std::string& text = lines_[line_];
    const std::size_t start = at_;
    while (at_ < text.size() && !isBlank(text[at_])) {
        ++at_;
    }
    return std::string_view(text).substr(start, at_ - start);
}

bool LpReader::readColumn(int& column) {
    skipBlanks();
    const std::string& text = lines_[line_];
    if (at_ >= text.size() || text[at_] != 'x') {
        return false;
    }
    std::size_t end = at_ + 1;
    long long number = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && number <= 1000000000) {
        number = number * 10 + (text[end] - '0');
        ++end;
    }
    if (end == at_ + 1 || number == 0 || number > 1000000000) {
        return false;
    }
    at_ = end;
    column = static_cast<int>(number);
    return true;
}

bool LpReader::readTerm(double& coefficient, int& column) {
    const std::size_t start = at_;
    skipBlanks();
    const std::string& text = lines_[line_];
    double sign = 1.0;
    if (at_ < text.size() && (text[at_] == '-' || text[at_] == '+')) {
        sign = text[at_] == '-' ? -1.0 : 1.0;
        ++at_;
        skipBlanks();
    }
    coefficient = 1.0;
    if (at_ < text.size() && (std::isdigit(static_cast<unsigned char>(text[at_])) || text[at_] == '.')) {
        if (!parseNumber(token(), coefficient)) {
            at_ = start;
            return false;
        }
    }
    if (!readColumn(column)) {
        at_ = start;
        return false;
    }
    coefficient *= sign;
    return true;
}

bool LpReader::readValue(double& value) {
    skipBlanks();
    const std::string_view text = rest();
    if (startsWith(text, "-infinity") || startsWith(text, "+infinity")) {
        value = text[0] == '-' ? -Infinity : Infinity;
        at_ += 9;
        return true;
    }
    const std::size_t start = at_;
    if (!parseNumber(token(), value)) {
        at_ = start;
        return false;
    }
    return true;
}

bool LpReader::meetColumn(int column) {
    if (p_ != nullptr && column > p_->numcols) {
        return false;
    }
    numcols = std::max(numcols, column);
    if (static_cast<int>(matcnt.size()) < column) {
        matcnt.resize(column, 0);
        qmatcnt.resize(column, 0);
    }
    return true;
}

bool LpReader::meetRow(int row) {
    if (p_ != nullptr && row > p_->numrows) {
        return false;
    }
    numrows = std::max(numrows, row);
    return true;
}

void LpReader::clearProblem() {
    ProblemRecord& p = *p_;
    std::fill(p.obj, p.obj + p.numcols, 0.0);
    std::fill(p.sense, p.sense + p.numrows, 'E');
    std::fill(p.rhs, p.rhs + p.numrows, 0.0);
    if (p.dense()) {
        std::fill(p.matval, p.matval + static_cast<std::ptrdiff_t>(p.numcols) * p.numrows, 0.0);
        p.nzspace = p.numcols * p.numrows;
    } else {
        int total = 0;
        for (int j = 0; j < p.numcols; ++j) {
            const int begin = p.matbeg[j];
            for (int k = begin; k < begin + p.matcnt[j]; ++k) {
                p.matind[k] = -1;
                p.matval[k] = 0.0;
            }
            total += p.matcnt[j];
        }
        p.nzspace = total;
    }
    std::fill(p.lb, p.lb + p.numcols, -Infinity);
    std::fill(p.ub, p.ub + p.numcols, Infinity);
}

// The slots of a sparse column are those of its matbeg and matcnt, which the load checked against the
// matrix size: a coefficient never lands outside them.
void LpReader::storeCoefficient(int row, int column, double value) {
    ProblemRecord& p = *p_;
    if (p.dense()) {
        p.matval[static_cast<std::ptrdiff_t>(column) * p.numrows + row] = value;
        return;
    }
    const int begin = p.matbeg[column];
    for (int k = begin; k < begin + p.matcnt[column]; ++k) {
        if (p.matval[k] == 0.0) {
            p.matind[k] = row;
            p.matval[k] = value;
            return;
        }
    }
    // No free slot left: the coefficient is dropped.
}

const char* LpReader::readObjective() {
    if (!advance()) {
        return "error reading objective";
    }
    if (startsWith(lineText(), "obj:")) {
        at_ += 4;
    }
    for (;;) {
        double coefficient;
        int column;
        if (readTerm(coefficient, column)) {
            if (!meetColumn(column)) {
                return "error reading objective";
            }
            if (p_ != nullptr) {
                p_->obj[column - 1] = coefficient;
            }
            continue;
        }
        if (atLineEnd()) {
            if (!advance()) {
                return unreadable_ ? "error reading objective" : "missing Subject To";
            }
            continue;
        }
        break;
    }
    // The quadratic part follows "[" (" + [" after linear terms).
    skipBlanks();
    const std::size_t before = at_;
    if (startsWith(rest(), "+")) {
        ++at_;
        skipBlanks();
    }
    if (startsWith(rest(), "[")) {
        ++at_;
        return readQuadratic();
    }
    at_ = before;
    return nullptr;
}

const char* LpReader::readQuadratic() {
    quadratic = true;
    // No load operation gives a problem quadratic arrays to fill.
    if (p_ != nullptr) {
        return "error reading quadratic objective";
    }
    for (;;) {
        skipBlanks();
        if (atLineEnd()) {
            if (!advance()) {
                return "error reading quadratic objective";
            }
            continue;
        }
        if (startsWith(rest(), "]")) {
            if (!advance()) {
                return "error reading quadratic objective";
            }
            return nullptr;
        }
        double coefficient;
        int first;
        if (!readTerm(coefficient, first) || !meetColumn(first)) {
            return "error reading quadratic objective";
        }
        skipBlanks();
        const std::string_view text = rest();
        if (startsWith(text, "^")) {
            ++at_;
            skipBlanks();
            if (!startsWith(rest(), "2")) {
                return "error reading quadratic objective";
            }
            ++at_;
            if (coefficient != 0.0) {
                ++qmatcnt[first - 1];
            }
        } else if (startsWith(text, "*")) {
            ++at_;
            int second;
            if (!readColumn(second) || !meetColumn(second)) {
                return "error reading quadratic objective";
            }
            if (coefficient != 0.0) {
                ++qmatcnt[first - 1];
                ++qmatcnt[second - 1];
            }
        } else {
            return "error reading quadratic objective";
        }
    }
}

const char* LpReader::readRows() {
    if (!startsWith(lineText(), "Subject To")) {
        return "missing Subject To";
    }
    if (!advance()) {
        return "error reading input line";
    }
    for (;;) {
        const std::string_view text = lineText();
        if (text[0] == 'B' || text[0] == 'E' || text[0] == 'I') {
            return nullptr;
        }
        // "c", the row number, then the rest of the first token.
        if (text[0] != 'c') {
            return "missing constraint name";
        }
        std::size_t digits = 1;
        long long number = 0;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) &&
               number <= 100000000) {
            number = number * 10 + (text[digits] - '0');
            ++digits;
        }
        if (digits == 1 || number == 0) {
            return "missing constraint name";
        }
        if (number > 100000000 || !meetRow(static_cast<int>(number))) {
            return "error reading constraint";
        }
        const int row = static_cast<int>(number) - 1;
        token();
        const std::size_t rowLine = line_;
        bool ended = false;
        for (;;) {
            double coefficient;
            int column;
            if (readTerm(coefficient, column)) {
                if (!meetColumn(column)) {
                    return "error reading constraint";
                }
                if (coefficient != 0.0) {
                    ++matcnt[column - 1];
                    if (p_ != nullptr) {
                        storeCoefficient(row, column - 1, coefficient);
                    }
                }
                continue;
            }
            if (!atLineEnd()) {
                break;
            }
            // A line that ends without an operator continues on the next one.
            if (!advance()) {
                return unreadable_ ? "error reading input line" : "missing Bounds";
            }
            const std::string_view next = lineText();
            if (next[0] == 'c' || next[0] == 'B' || next[0] == 'E' || next[0] == 'I') {
                ended = true;
                break;
            }
        }
        if (ended) {
            continue;
        }
        skipBlanks();
        const std::string_view op = rest();
        char sense = 0;
        if (startsWith(op, "<")) {
            sense = 'L';
        } else if (startsWith(op, ">")) {
            sense = 'G';
        } else if (startsWith(op, "=")) {
            sense = 'E';
        }
        if (sense == 0) {
            // Other text before an operator ends the row without a sense or a value; at the start of a
            // continuation line it is read as the next row line.
            const std::size_t here = at_;
            lineText();
            const bool lineStart = here == at_;
            at_ = here;
            if (line_ != rowLine && lineStart) {
                continue;
            }
        } else {
            ++at_;
            if (sense != 'E' && startsWith(rest(), "=")) {
                ++at_;
            }
            double rhs;
            if (!readValue(rhs)) {
                return "error reading constraint";
            }
            if (p_ != nullptr) {
                p_->sense[row] = sense;
                p_->rhs[row] = rhs;
            }
        }
        if (!advance()) {
            return unreadable_ ? "error reading input line" : "missing Bounds";
        }
    }
}

const char* LpReader::readBounds() {
    if (!startsWith(lineText(), "Bounds")) {
        return "missing Bounds";
    }
    for (;;) {
        if (!advance()) {
            return unreadable_ ? "error reading bound" : "missing End";
        }
        const std::string_view text = lineText();
        if (text[0] == 'I' || text[0] == 'E') {
            return nullptr;
        }
        double lower;
        if (!readValue(lower)) {
            return "error reading lower bound";
        }
        skipBlanks();
        if (!startsWith(rest(), "<=")) {
            return "error reading variable bound";
        }
        at_ += 2;
        int column;
        if (!readColumn(column) || !meetColumn(column)) {
            return "error reading variable bound";
        }
        skipBlanks();
        if (!startsWith(rest(), "<=")) {
            return "error reading upper bound";
        }
        at_ += 2;
        double upper;
        if (!readValue(upper)) {
            return "error reading upper bound";
        }
        if (!atLineEnd()) {
            return "error reading beyond bound";
        }
        if (p_ != nullptr) {
            p_->lb[column - 1] = lower;
            p_->ub[column - 1] = upper;
        }
    }
}

const char* LpReader::readIntegers() {
    if (!startsWith(lineText(), "Integers")) {
        return nullptr;
    }
    if (p_ != nullptr && p_->ctype != nullptr) {
        std::fill(p_->ctype, p_->ctype + p_->numcols, 'C');
    }
    int counted = 0;
    for (;;) {
        if (!advance()) {
            return unreadable_ ? "error reading integer" : "missing End";
        }
        const std::string_view text = lineText();
        if (text[0] == 'E') {
            numints = counted;
            return nullptr;
        }
        int column;
        if (!readColumn(column) || !meetColumn(column)) {
            return "error reading integer variable";
        }
        if (!atLineEnd()) {
            return "error reading beyond integer";
        }
        ++counted;
        if (p_ != nullptr && p_->ctype != nullptr) {
            p_->ctype[column - 1] = 'I';
        }
    }
}

const char* LpReader::read() {
    if (lines_.empty()) {
        return "error reading first input line";
    }
    line_ = 0;
    if (lines_[0].size() + 3 > BufferSize) {
        unreadable_ = true;
        return "error reading first input line";
    }
    const std::string_view header = lineText();
    if (startsWith(header, "Maximize")) {
        objsen = -1;
    } else if (startsWith(header, "Minimize")) {
        objsen = 1;
    } else {
        return "missing Maximize/Minimize";
    }
    if (p_ != nullptr) {
        clearProblem();
        p_->objsen = objsen;
    }
    for (const auto section :
         {&LpReader::readObjective, &LpReader::readRows, &LpReader::readBounds, &LpReader::readIntegers}) {
        if (const char* failure = (this->*section)()) {
            return failure;
        }
    }
    if (!startsWith(lineText(), "End")) {
        return "missing End";
    }
    return nullptr;
}

// The file's lines without their line ends; false when it cannot be opened.
bool readLines(const char* filename, std::vector<std::string>& lines) {
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

} // namespace

int lpread(HPROBLEM lp, const char* filename, int* objsen_p, int* numcols_p, int* numrows_p, int* numints_p,
           int* matcnt, int* qmatcnt) {
    constexpr const char* caption = "lpread";
    ProblemRecord* problem = nullptr;
    if (!isAllProblems(lp)) {
        problem = checkHandle(caption, lp);
        if (problem == nullptr) {
            return 1;
        }
        if (!isLinearType(problem->type)) {
            return fail(caption, 1, "lpread not supported for NLP/NSPs");
        }
        if (problem->busy != 0) {
            return fail(caption, 1, "problem is being optimized");
        }
    }
    if (arrayModeOn()) {
        const std::int64_t columns = problem != nullptr ? problem->numcols : 1;
        if (!takeArray(matcnt, columns, Presence::Optional)) {
            return fail(caption, 7, "matcnt is not a valid OLE array");
        }
        if (!takeArray(qmatcnt, columns, Presence::Optional)) {
            return fail(caption, 8, "qmatcnt is not a valid OLE array");
        }
    }
    if (filename == nullptr || filename[0] == '\0') {
        return fail(caption, 2, "filename is NULL or empty");
    }
    std::vector<std::string> lines;
    if (!readLines(filename, lines)) {
        return fail(caption, 2, "Unable to open input file");
    }
    LpReader reader(std::move(lines), problem);
    if (const char* failure = reader.read()) {
        if (reader.unreadableLine()) {
            fail(caption, 0, "Error reading input line");
        }
        return fail(caption, 2, failure);
    }
    if (objsen_p != nullptr) {
        *objsen_p = reader.objsen;
    }
    if (numcols_p != nullptr) {
        *numcols_p = reader.numcols;
    }
    if (numrows_p != nullptr) {
        *numrows_p = reader.numrows;
    }
    if (numints_p != nullptr) {
        *numints_p = reader.numints;
    }
    const auto writeCounts = [&](int* out, const std::vector<int>& counts) {
        if (out == nullptr || (arrayModeOn() && out[0] == -1)) {
            return;
        }
        const int columns = problem != nullptr ? problem->numcols : reader.numcols;
        for (int j = 0; j < columns; ++j) {
            out[j] = j < static_cast<int>(counts.size()) ? counts[j] : 0;
        }
    };
    // The counts are outputs of the counting pass; the filling pass leaves the caller's arrays (which may
    // be the problem's own matcnt) alone.
    if (problem == nullptr) {
        writeCounts(matcnt, reader.matcnt);
        writeCounts(qmatcnt, reader.qmatcnt);
    }
    return 0;
}

} // namespace lindral
