#include "solver/api.h"
#include "solver/handles.h"
#include "solver/lptext/lpText.h"
#include "solver/messages.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Writing problems as LP text files.
namespace lindral {
namespace {

// Past this length the plain decimal form gives way to the exponent form.
constexpr std::size_t LongestPlainNumber = 22;

// A line is written when it reaches this length after a term; the next one starts with six blanks.
constexpr std::size_t WrapLength = 200;
constexpr const char* ContinuationIndent = "      ";

std::string shortest(double value, std::chars_format format) {
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The shortest text that reads back to the value: plain decimal with a point, or with an exponent where
// the plain form would be long.
std::string exactNumber(double value) {
    // A negative zero (the engine's or the caller's) is written as zero.
    if (value == 0.0) {
        return "0.0";
    }
    std::string text = shortest(value, std::chars_format::fixed);
    if (text.size() > LongestPlainNumber) {
        return shortest(value, std::chars_format::scientific);
    }
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

class LpWriter {
public:
    LpWriter(const ProblemRecord& problem, std::FILE* file) : p_(problem), file_(file) {}

    // False when a write failed.
    bool write();

private:
    void put(std::string_view text) { line_.append(text); }
    void endLine() {
        line_.append("\r\n");
        if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) {
            failed_ = true;
        }
        line_.clear();
    }
    // One term of an item; `first` tells whether it is the first term written in the item.
    void term(double coefficient, const std::string& variable, bool& first);
    void wrap() {
        if (line_.size() >= WrapLength) {
            endLine();
            put(ContinuationIndent);
        }
    }
    void objective();
    void quadratic(bool linearTerms);
    void rows();
    void bounds();
    void integers();
    // Row-wise copy of the matrix: per row, its (column, coefficient) pairs in column order.
    void gatherRows();

    bool rowWanted(int i) const;

    const ProblemRecord& p_;
    std::FILE* file_;
    std::string line_;
    bool failed_ = false;
    std::vector<int> rowStart_;
    std::vector<int> entryColumn_;
    std::vector<double> entryValue_;
};

void LpWriter::term(double coefficient, const std::string& variable, bool& first) {
    if (coefficient == 0.0) {
        return;
    }
    if (coefficient < 0.0) {
        put(" - ");
    } else if (!first) {
        put(" + ");
    }
    first = false;
    const double magnitude = std::fabs(coefficient);
    if (magnitude != 1.0) {
        // A coefficient is written exactly: the infinity words are no coefficients.
        put(exactNumber(magnitude));
        put(" ");
    }
    put(variable);
    wrap();
}

void LpWriter::objective() {
    put("  obj: ");
    bool first = true;
    for (int j = 0; j < p_.numcols; ++j) {
        term(p_.obj[j], "x" + std::to_string(j + 1), first);
    }
    if (p_.control.classification != 0) {
        quadratic(!first);
        return;
    }
    // An objective without a nonzero coefficient gets the term 0 x1, which readers of the format need
    // (glpsol refuses an objective without terms) and which reads back as a zero cost.
    if (first) {
        put("0 x1");
    }
    if (line_.size() > 7) {
        endLine();
    } else {
        line_.clear();
    }
}

// No load operation gives a problem a quadratic matrix (loadquad refuses), so its part holds no terms.
void LpWriter::quadratic(bool linearTerms) {
    if (line_.size() > 7) {
        endLine();
    } else {
        line_.clear();
    }
    put(linearTerms ? " + [ " : "[ ");
    put(" ]");
    endLine();
}

void LpWriter::gatherRows() {
    const int m = p_.numrows;
    const int n = p_.numcols;
    rowStart_.assign(m + 2, 0);
    std::vector<int> seenInColumn(m, -1);
    std::vector<int> rows;
    std::vector<int> columns;
    std::vector<double> values;
    for (int j = 0; j < n; ++j) {
        if (p_.dense()) {
            const double* column = p_.matval + static_cast<std::ptrdiff_t>(j) * m;
            for (int i = 0; i < m; ++i) {
                rows.push_back(i);
                columns.push_back(j);
                values.push_back(column[i]);
            }
            continue;
        }
        const int begin = p_.matbeg[j];
        const int end = begin + p_.matcnt[j];
        for (int k = begin; k < end; ++k) {
            const int i = p_.matind[k];
            // The first entry with the row's index gives the coefficient.
            if (i < 0 || i >= m || seenInColumn[i] == j) {
                continue;
            }
            seenInColumn[i] = j;
            rows.push_back(i);
            columns.push_back(j);
            values.push_back(p_.matval[k]);
        }
    }
    for (const int i : rows) {
        ++rowStart_[i + 2];
    }
    for (int i = 2; i <= m + 1; ++i) {
        rowStart_[i] += rowStart_[i - 1];
    }
    entryColumn_.resize(rows.size());
    entryValue_.resize(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int at = rowStart_[rows[k] + 1]++;
        entryColumn_[at] = columns[k];
        entryValue_[at] = values[k];
    }
}

bool LpWriter::rowWanted(int i) const {
    if (!p_.iis.writeOnly) {
        return true;
    }
    return std::find(p_.iis.rows.begin(), p_.iis.rows.end(), i) != p_.iis.rows.end();
}

void LpWriter::rows() {
    put("Subject To");
    endLine();
    gatherRows();
    for (int i = 0; i < p_.numrows; ++i) {
        if (!rowWanted(i)) {
            continue;
        }
        const char sense = p_.sense[i];
        const double rhs = p_.rhs[i];
        double lower = rhs;
        double upper = rhs;
        if (sense == 'R' && p_.rngval != nullptr) {
            (p_.rngval[i] >= 0.0 ? upper : lower) = rhs + p_.rngval[i];
        }
        put("  c" + std::to_string(i + 1) + ":  ");
        if (sense == 'R') {
            put(formatNumber(lower));
            put(" <= ");
        }
        bool first = true;
        for (int k = rowStart_[i]; k < rowStart_[i + 1]; ++k) {
            term(entryValue_[k], "x" + std::to_string(entryColumn_[k] + 1), first);
        }
        // A row without a nonzero coefficient gets the term 0 x1, which readers of the format need (glpsol
        // refuses a row without terms) and which reads back as no coefficient.
        if (first) {
            put("0 x1");
        }
        put(sense == 'E' ? " = " : sense == 'G' ? " >= " : " <= ");
        put(formatNumber(sense == 'R' ? upper : rhs));
        endLine();
    }
}

void LpWriter::bounds() {
    put("Bounds");
    endLine();
    const IisResult& iis = p_.iis;
    for (int j = 0; j < p_.numcols; ++j) {
        if (iis.writeOnly && std::find(iis.columns.begin(), iis.columns.end(), j) == iis.columns.end()) {
            continue;
        }
        const bool binary = p_.ctype != nullptr && p_.ctype[j] == 'B';
        put("  ");
        put(formatNumber(binary ? 0.0 : p_.lb[j]));
        put(" <= x" + std::to_string(j + 1) + " <= ");
        put(formatNumber(binary ? 1.0 : p_.ub[j]));
        endLine();
    }
}

void LpWriter::integers() {
    if (p_.iis.writeOnly || !p_.isInteger()) {
        return;
    }
    put("Integers");
    endLine();
    for (int j = 0; j < p_.numcols; ++j) {
        if (p_.ctype[j] != 'C') {
            put("  x" + std::to_string(j + 1));
            endLine();
        }
    }
}

bool LpWriter::write() {
    put(p_.maximises() ? "Maximize " : "Minimize ");
    put(p_.control.classification != 0 ? "QP" : "LP");
    if (p_.isInteger()) {
        put("/MIP");
    }
    endLine();
    objective();
    rows();
    bounds();
    integers();
    put("End");
    endLine();
    return !failed_;
}

int writeProblem(const char* caption, HPROBLEM lp, const char* filename) {
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (filename == nullptr) {
        return fail(caption, 2, "filename is NULL");
    }
    if (!isLinearType(problem->type)) {
        return fail(caption, 1, "lpwrite not supported for NLP/NSPs");
    }
    std::FILE* file = std::fopen(filename, "wb");
    if (file == nullptr) {
        return fail(caption, 2, "Unable to open output file");
    }
    LpWriter writer(*problem, file);
    bool written = writer.write();
    written = std::fclose(file) == 0 && written;
    if (!written) {
        return fail(caption, 2, "Error writing to output file");
    }
    return 0;
}

} // namespace

std::string formatNumber(double value) {
    if (value <= -Infinity) {
        return "-infinity";
    }
    if (value >= Infinity) {
        return "+infinity";
    }
    return exactNumber(value);
}

int lpwrite(HPROBLEM lp, const char* filename) {
    return writeProblem("lpwrite", lp, filename);
}

int lprewrite(HPROBLEM lp, const char* filename) {
    return writeProblem("lpwrite", lp, filename);
}

} // namespace lindral
