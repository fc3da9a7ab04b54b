#include "solver/api.h"
#include "solver/arrayMode.h"
#include "solver/handles.h"
#include "solver/messages.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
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

// The terms of the row (or objective) being read, in the order of their first mention; a repeated column's
// coefficients are summed, as LP readers commonly do, so that both passes see one entry per column.
class RowTerms {
public:
    struct Term {
        int column; // 0-based
        double coefficient;
    };

    void clear() {
        for (const Term& term : terms_) {
            position_[term.column] = -1;
        }
        terms_.clear();
    }
    // False when the sum is no longer finite.
    bool add(int column, double coefficient) {
        if (static_cast<std::size_t>(column) >= position_.size()) {
            position_.resize(column + 1, -1);
        }
        if (position_[column] < 0) {
            position_[column] = static_cast<int>(terms_.size());
            terms_.push_back({column, coefficient});
            return true;
        }
        double& sum = terms_[position_[column]].coefficient;
        sum += coefficient;
        return std::isfinite(sum);
    }
    const std::vector<Term>& terms() const { return terms_; }

private:
    std::vector<Term> terms_;
    std::vector<int> position_;
};

// Why a line could not be read.
enum class LineFault {
    None,
    // The line with its line end does not fit the buffer.
    TooLong,
    // Reading the file failed before the line was whole.
    ReadError,
};

// What the reading has met so far and, in the filling pass, the problem it fills. The file is held as one
// buffer and walked forward a line at a time, so a read needs little more memory than the file itself.
class LpReader {
public:
    // `readFailed`: reading the file failed after `content`, which then ends inside the line the failure
    // cut short; that line and what follows cannot be read.
    LpReader(std::string content, bool readFailed, ProblemRecord* problem)
        : content_(std::move(content)), readFailed_(readFailed), p_(problem) {
        if (readFailed_) {
            const std::size_t lastEnd = content_.rfind('\n');
            content_.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        }
        ProblemLimits limits{};
        problemLimits(TypeLp, limits);
        // The counting pass accepts what some linear problem could hold; the filling pass what this one
        // holds.
        maxColumns_ = p_ != nullptr ? p_->numcols : limits.columns;
        maxRows_ = p_ != nullptr ? p_->numrows : limits.rows;
        rowSeen_.assign(maxRows_, false);
    }

    // The failure message, or empty on success.
    std::string read();
    // Why a line could not be read before the failure, if one could not.
    LineFault lineFault() const { return fault_; }

    int objsen = 1;
    int numcols = 0;
    int numrows = 0;
    int numints = 0;
    std::vector<int> matcnt;
    std::vector<int> qmatcnt;
    bool quadratic = false;

private:
    // A failure: the section's message.
    using Outcome = std::optional<const char*>;
    static Outcome failure(const char* message) { return message; }
    bool unreadable() const { return fault_ != LineFault::None; }

    // The current line's remaining text.
    std::string_view rest() const { return line_.substr(at_); }
    void skipBlanks() {
        while (at_ < line_.size() && isBlank(line_[at_])) {
            ++at_;
        }
    }
    bool atLineEnd() {
        skipBlanks();
        return at_ >= line_.size();
    }
    // Makes the next line of the file current; false at the end of the file, or where reading it failed.
    bool nextLine();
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
    // A number of at most nine digits, consumed; 0 when there is none.
    long readIndex();
    // A value: a number or, where allowed, "-infinity" / "+infinity".
    bool readValue(double& value);
    // Notes a column number met anywhere; false when it lies beyond the problem being filled or beyond the
    // columns any problem can have.
    bool meetColumn(int column);

    Outcome readObjective();
    Outcome readQuadratic();
    Outcome readRows();
    Outcome readRow(int row);
    Outcome readBounds();
    Outcome readIntegers();
    void clearProblem();
    void storeCoefficient(int row, int column, double value);

    std::string content_;
    bool readFailed_;
    ProblemRecord* p_;
    int maxColumns_ = 0;
    int maxRows_ = 0;
    std::vector<bool> rowSeen_;
    RowTerms rowTerms_;
    // Where the line after the current one starts.
    std::size_t next_ = 0;
    std::string_view line_;
    std::size_t at_ = 0;
    LineFault fault_ = LineFault::None;
};

bool LpReader::nextLine() {
    if (next_ >= content_.size()) {
        at_ = line_.size();
        if (readFailed_) {
            fault_ = LineFault::ReadError;
        }
        return false;
    }
    std::size_t end = content_.find('\n', next_);
    if (end == std::string::npos) {
        end = content_.size();
    }
    line_ = std::string_view(content_).substr(next_, end - next_);
    if (!line_.empty() && line_.back() == '\r') {
        line_.remove_suffix(1);
    }
    next_ = end + 1;
    at_ = 0;
    return true;
}

bool LpReader::advance() {
    while (nextLine()) {
        // The line, its line end and the buffer's terminating NUL must fit.
        if (line_.size() + 3 > BufferSize) {
            fault_ = LineFault::TooLong;
            return false;
        }
        if (!atLineEnd()) {
            at_ = 0;
            return true;
        }
    }
    return false;
}

std::string_view LpReader::token() {
    skipBlanks();
    const std::size_t start = at_;
    while (at_ < line_.size() && !isBlank(line_[at_])) {
        ++at_;
    }
    return line_.substr(start, at_ - start);
}

long LpReader::readIndex() {
    constexpr int MostDigits = 9;
    long number = 0;
    std::size_t end = at_;
    while (end < line_.size() && std::isdigit(static_cast<unsigned char>(line_[end]))) {
        if (end - at_ == MostDigits) {
            return 0;
        }
        number = number * 10 + (line_[end] - '0');
        ++end;
    }
    at_ = end;
    return number;
}

bool LpReader::readColumn(int& column) {
    skipBlanks();
    const std::size_t start = at_;
    if (at_ >= line_.size() || line_[at_] != 'x') {
        return false;
    }
    ++at_;
    const long number = readIndex();
    if (number == 0) {
        at_ = start;
        return false;
    }
    column = static_cast<int>(number);
    return true;
}

bool LpReader::readTerm(double& coefficient, int& column) {
    const std::size_t start = at_;
    skipBlanks();
    double sign = 1.0;
    if (at_ < line_.size() && (line_[at_] == '-' || line_[at_] == '+')) {
        sign = line_[at_] == '-' ? -1.0 : 1.0;
        ++at_;
        skipBlanks();
    }
    coefficient = 1.0;
    if (at_ < line_.size() && (std::isdigit(static_cast<unsigned char>(line_[at_])) || line_[at_] == '.')) {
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
    if (column > maxColumns_) {
        return false;
    }
    numcols = std::max(numcols, column);
    if (static_cast<int>(matcnt.size()) < column) {
        matcnt.resize(column, 0);
        qmatcnt.resize(column, 0);
    }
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

LpReader::Outcome LpReader::readObjective() {
    if (!advance()) {
        return failure("error reading objective");
    }
    if (startsWith(lineText(), "obj:")) {
        at_ += 4;
    }
    // A repeated column adds to its cost, as in a row.
    rowTerms_.clear();
    for (;;) {
        double coefficient;
        int column;
        if (readTerm(coefficient, column)) {
            if (!meetColumn(column) || !rowTerms_.add(column - 1, coefficient)) {
                return failure("error reading objective");
            }
            continue;
        }
        if (atLineEnd()) {
            if (!advance()) {
                return failure(unreadable() ? "error reading objective" : "missing Subject To");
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
    if (p_ != nullptr) {
        for (const RowTerms::Term& term : rowTerms_.terms()) {
            p_->obj[term.column] = term.coefficient;
        }
    }
    // Only a line of its own ends the objective: text that is no term in the middle of a line is unreadable.
    const std::size_t here = at_;
    lineText();
    if (at_ != here) {
        return failure("error reading objective");
    }
    return std::nullopt;
}

LpReader::Outcome LpReader::readQuadratic() {
    quadratic = true;
    // No load operation gives a problem quadratic arrays to fill.
    if (p_ != nullptr) {
        return failure("error reading quadratic objective");
    }
    for (;;) {
        skipBlanks();
        if (atLineEnd()) {
            if (!advance()) {
                return failure("error reading quadratic objective");
            }
            continue;
        }
        if (startsWith(rest(), "]")) {
            if (!advance()) {
                return failure("error reading quadratic objective");
            }
            return std::nullopt;
        }
        double coefficient;
        int first;
        if (!readTerm(coefficient, first) || !meetColumn(first)) {
            return failure("error reading quadratic objective");
        }
        skipBlanks();
        const std::string_view text = rest();
        if (startsWith(text, "^")) {
            ++at_;
            skipBlanks();
            if (!startsWith(rest(), "2")) {
                return failure("error reading quadratic objective");
            }
            ++at_;
            if (coefficient != 0.0) {
                ++qmatcnt[first - 1];
            }
        } else if (startsWith(text, "*")) {
            ++at_;
            int second;
            if (!readColumn(second) || !meetColumn(second)) {
                return failure("error reading quadratic objective");
            }
            if (coefficient != 0.0) {
                ++qmatcnt[first - 1];
                ++qmatcnt[second - 1];
            }
        } else {
            return failure("error reading quadratic objective");
        }
    }
}

LpReader::Outcome LpReader::readRows() {
    if (!startsWith(lineText(), "Subject To")) {
        return failure("missing Subject To");
    }
    if (!advance()) {
        return failure("error reading input line");
    }
    for (;;) {
        const std::string_view text = lineText();
        if (text[0] == 'B' || text[0] == 'E' || text[0] == 'I') {
            return std::nullopt;
        }
        // "c" and the row number.
        if (text[0] != 'c') {
            return failure("missing constraint name");
        }
        ++at_;
        if (at_ >= line_.size() || !std::isdigit(static_cast<unsigned char>(line_[at_]))) {
            return failure("missing constraint name");
        }
        const std::size_t digits = at_;
        const long number = readIndex();
        if (at_ == digits + 1 && line_[digits] == '0') {
            return failure("missing constraint name");
        }
        // A row beyond the problem, or named twice, is refused: a second line of the same row would
        // either replace the first or be added to it, and neither is what a file means by it.
        if (number == 0 || number > maxRows_ || rowSeen_[number - 1]) {
            return failure("error reading constraint");
        }
        rowSeen_[number - 1] = true;
        numrows = std::max(numrows, static_cast<int>(number));
        // The name ends with the row number or a colon after it: anything glued to it would be lost.
        if (at_ < line_.size() && line_[at_] == ':') {
            ++at_;
        }
        if (at_ < line_.size() && !isBlank(line_[at_])) {
            return failure("error reading constraint");
        }
        if (Outcome failed = readRow(static_cast<int>(number) - 1)) {
            return failed;
        }
        if (!advance()) {
            return failure(unreadable() ? "error reading input line" : "missing Bounds");
        }
    }
}

// The terms, operator and right-hand side of a row, possibly over several lines. A row is read whole or the
// file is refused: text that is neither a term nor an operator, and a row without an operator, would
// otherwise silently change the problem.
LpReader::Outcome LpReader::readRow(int row) {
    rowTerms_.clear();
    for (;;) {
        double coefficient;
        int column;
        if (readTerm(coefficient, column)) {
            if (!meetColumn(column) || !rowTerms_.add(column - 1, coefficient)) {
                return failure("error reading constraint");
            }
            continue;
        }
        if (!atLineEnd()) {
            break;
        }
        // A line that ends without an operator continues on the next one.
        if (!advance()) {
            return failure(unreadable() ? "error reading input line" : "missing Bounds");
        }
        const char next = lineText()[0];
        if (next == 'c' || next == 'B' || next == 'E' || next == 'I') {
            return failure("error reading constraint");
        }
    }
    const std::string_view op = rest();
    char sense = 0;
    if (startsWith(op, "<")) {
        sense = 'L';
    } else if (startsWith(op, ">")) {
        sense = 'G';
    } else if (startsWith(op, "=")) {
        sense = 'E';
    } else {
        return failure("error reading constraint");
    }
    ++at_;
    if (sense != 'E' && startsWith(rest(), "=")) {
        ++at_;
    }
    double rhs;
    if (!readValue(rhs) || !atLineEnd()) {
        return failure("error reading constraint");
    }
    for (const RowTerms::Term& term : rowTerms_.terms()) {
        if (term.coefficient != 0.0) {
            ++matcnt[term.column];
            if (p_ != nullptr) {
                storeCoefficient(row, term.column, term.coefficient);
            }
        }
    }
    if (p_ != nullptr) {
        p_->sense[row] = sense;
        p_->rhs[row] = rhs;
    }
    return std::nullopt;
}

LpReader::Outcome LpReader::readBounds() {
    if (!startsWith(lineText(), "Bounds")) {
        return failure("missing Bounds");
    }
    for (;;) {
        if (!advance()) {
            return failure(unreadable() ? "error reading bound" : "missing End");
        }
        const std::string_view text = lineText();
        if (text[0] == 'I' || text[0] == 'E') {
            return std::nullopt;
        }
        double lower;
        if (!readValue(lower)) {
            return failure("error reading lower bound");
        }
        skipBlanks();
        if (!startsWith(rest(), "<=")) {
            return failure("error reading variable bound");
        }
        at_ += 2;
        int column;
        if (!readColumn(column) || !meetColumn(column)) {
            return failure("error reading variable bound");
        }
        skipBlanks();
        if (!startsWith(rest(), "<=")) {
            return failure("error reading upper bound");
        }
        at_ += 2;
        double upper;
        if (!readValue(upper)) {
            return failure("error reading upper bound");
        }
        if (!atLineEnd()) {
            return failure("error reading beyond bound");
        }
        if (p_ != nullptr) {
            p_->lb[column - 1] = lower;
            p_->ub[column - 1] = upper;
        }
    }
}

LpReader::Outcome LpReader::readIntegers() {
    if (!startsWith(lineText(), "Integers")) {
        return std::nullopt;
    }
    if (p_ != nullptr && p_->ctype != nullptr) {
        std::fill(p_->ctype, p_->ctype + p_->numcols, 'C');
    }
    int counted = 0;
    for (;;) {
        if (!advance()) {
            return failure(unreadable() ? "error reading integer" : "missing End");
        }
        const std::string_view text = lineText();
        if (text[0] == 'E') {
            numints = counted;
            return std::nullopt;
        }
        int column;
        if (!readColumn(column) || !meetColumn(column)) {
            return failure("error reading integer variable");
        }
        if (!atLineEnd()) {
            return failure("error reading beyond integer");
        }
        ++counted;
        if (p_ != nullptr && p_->ctype != nullptr) {
            p_->ctype[column - 1] = 'I';
        }
    }
}

std::string LpReader::read() {
    if (!nextLine()) {
        return "error reading first input line";
    }
    if (line_.size() + 3 > BufferSize) {
        fault_ = LineFault::TooLong;
        return "error reading first input line";
    }
    Outcome failed;
    const std::string_view header = lineText();
    if (startsWith(header, "Maximize")) {
        objsen = -1;
    } else if (startsWith(header, "Minimize")) {
        objsen = 1;
    } else {
        failed = failure("missing Maximize/Minimize");
    }
    if (!failed && p_ != nullptr) {
        clearProblem();
        p_->objsen = objsen;
    }
    for (const auto section :
         {&LpReader::readObjective, &LpReader::readRows, &LpReader::readBounds, &LpReader::readIntegers}) {
        if (!failed) {
            failed = (this->*section)();
        }
    }
    if (!failed && !startsWith(lineText(), "End")) {
        failed = failure("missing End");
    }
    if (!failed) {
        return std::string();
    }
    return *failed;
}

enum class FileRead { Whole, Failed, Unopened };

// The file's whole text, or the text before a read error.
FileRead readFile(const char* filename, std::string& content) {
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
        return FileRead::Unopened;
    }
    // Room for a regular file's length at once, so the text is held once and never regrown. Only a regular
    // file's length is taken: a directory, which opens but cannot be read, reports a length of 2^63 - 1.
    std::error_code unsized;
    const std::uintmax_t size = std::filesystem::file_size(filename, unsized);
    if (!unsized) {
        content.reserve(static_cast<std::size_t>(size));
    }
    // On the stack: the read allocates no more than the text it holds.
    std::array<char, 8192> chunk;
    while (file.read(chunk.data(), chunk.size()), file.gcount() > 0) {
        content.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    return file.bad() ? FileRead::Failed : FileRead::Whole;
}

} // namespace

int lpread(HPROBLEM lp, const char* filename, int* objsen_p, int* numcols_p, int* numrows_p, int* numints_p,
           int* matcnt, int* qmatcnt) {
    constexpr const char* caption = "lpread";
    ProblemRecord* problem = nullptr;
    if (!isAllProblems(lp)) {
        problem = checkIdleHandle(caption, lp);
        if (problem == nullptr) {
            return 1;
        }
        if (!isLinearType(problem->type)) {
            return fail(caption, 1, "lpread not supported for NLP/NSPs");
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
    std::string content;
    const FileRead fileRead = readFile(filename, content);
    if (fileRead == FileRead::Unopened) {
        return fail(caption, 2, "Unable to open input file");
    }
    LpReader reader(std::move(content), fileRead == FileRead::Failed, problem);
    if (const std::string failure = reader.read(); !failure.empty()) {
        if (reader.lineFault() == LineFault::TooLong) {
            fail(caption, 0, "Error reading input line");
        } else if (reader.lineFault() == LineFault::ReadError) {
            fail(caption, 0, "Error reading input file");
        }
        return fail(caption, 2, failure.c_str());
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
