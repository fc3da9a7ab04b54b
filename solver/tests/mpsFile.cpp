#include "solver/tests/mpsFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr double Inf = 1e30;

bool number(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

bool failWith(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

} // namespace

bool MpsProblem::hasIntegers() const {
    for (const char c : ctype) {
        if (c != 'C') {
            return true;
        }
    }
    return false;
}

bool readMps(const std::string& path, MpsProblem& p, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        return failWith(error, "cannot open " + path);
    }
    p = MpsProblem{};
    std::string section;
    std::string objectiveRow;
    std::map<std::string, int> rowIndex;
    std::map<std::string, int> columnIndex;
    // Entries per column in file order, as (row, value).
    std::vector<std::vector<std::pair<int, double>>> columns;
    std::vector<double> objective;
    bool integerBlock = false;
    std::vector<char> lowerSet;
    std::vector<char> markerInteger;
    std::vector<double> ranges;
    bool anyRange = false;
    // Columns of a MARKER block are binary until the BOUNDS section says otherwise (as glpsol and cbc
    // read them).
    const auto defaultBounds = [&] {
        p.lb.assign(p.numcols, 0.0);
        p.ub.assign(p.numcols, Inf);
        for (int j = 0; j < p.numcols; ++j) {
            if (markerInteger[j]) {
                p.ub[j] = 1.0;
            }
        }
    };
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '*') {
            continue;
        }
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string token; in >> token;) {
            f.push_back(token);
        }
        // A field that starts with '$' begins a comment (after the first two fields).
        for (std::size_t k = 2; k < f.size(); ++k) {
            if (f[k][0] == '$') {
                f.resize(k);
                break;
            }
        }
        if (f.empty()) {
            continue;
        }
        if (line[0] != ' ' && line[0] != '\t') {
            section = f[0];
            if (section == "NAME") {
                p.name = f.size() > 1 ? f[1] : "";
            } else if (section == "OBJSENSE" && f.size() > 1) {
                p.objsen = f[1] == "MAX" || f[1] == "MAXIMIZE" ? -1 : 1;
            } else if (section == "ENDATA") {
                break;
            } else if (section != "ROWS" && section != "COLUMNS" && section != "RHS" && section != "RANGES" &&
                       section != "BOUNDS" && section != "OBJSENSE") {
                return failWith(error, "unsupported section " + section);
            }
            continue;
        }
        if (section == "OBJSENSE") {
            p.objsen = f[0] == "MAX" || f[0] == "MAXIMIZE" ? -1 : 1;
        } else if (section == "ROWS") {
            if (f.size() < 2) {
                return failWith(error, "bad row line");
            }
            const char type = f[0][0];
            if (type == 'N') {
                if (objectiveRow.empty()) {
                    objectiveRow = f[1];
                }
                continue;
            }
            if (type != 'E' && type != 'L' && type != 'G') {
                return failWith(error, "bad row type");
            }
            rowIndex[f[1]] = p.numrows++;
            p.rowNames.push_back(f[1]);
            p.sense.push_back(type);
        } else if (section == "COLUMNS") {
            // Fixed format: an empty name field continues the previous column.
            if (f.size() % 2 == 0 && line.size() > 4 && line.compare(0, 5, "     ") == 0 &&
                !p.columnNames.empty()) {
                f.insert(f.begin(), p.columnNames.back());
            }
            if (f.size() >= 3 && f[1] == "'MARKER'") {
                integerBlock = f[2] == "'INTORG'";
                continue;
            }
            auto found = columnIndex.find(f[0]);
            int j;
            if (found == columnIndex.end()) {
                j = p.numcols++;
                columnIndex[f[0]] = j;
                p.columnNames.push_back(f[0]);
                columns.emplace_back();
                objective.push_back(0.0);
                p.ctype.push_back(integerBlock ? 'I' : 'C');
                markerInteger.push_back(integerBlock ? 1 : 0);
            } else {
                j = found->second;
            }
            for (std::size_t k = 1; k + 1 < f.size(); k += 2) {
                double value;
                if (!number(f[k + 1], value)) {
                    return failWith(error, "bad number " + f[k + 1]);
                }
                if (f[k] == objectiveRow) {
                    objective[j] += value;
                    continue;
                }
                const auto row = rowIndex.find(f[k]);
                if (row == rowIndex.end()) {
                    return failWith(error, "unknown row " + f[k]);
                }
                columns[j].emplace_back(row->second, value);
            }
        } else if (section == "RHS" || section == "RANGES") {
            if (p.rhs.empty()) {
                p.rhs.assign(p.numrows, 0.0);
            }
            if (ranges.empty()) {
                ranges.assign(p.numrows, 0.0);
            }
            const std::size_t first = f.size() % 2 == 0 ? 0 : 1;
            for (std::size_t k = first; k + 1 < f.size(); k += 2) {
                double value;
                if (!number(f[k + 1], value)) {
                    return failWith(error, "bad number " + f[k + 1]);
                }
                if (f[k] == objectiveRow) {
                    if (section == "RHS") {
                        p.objectiveRhs = value;
                    }
                    continue;
                }
                const auto row = rowIndex.find(f[k]);
                if (row == rowIndex.end()) {
                    return failWith(error, "unknown row " + f[k]);
                }
                if (section == "RHS") {
                    p.rhs[row->second] = value;
                } else {
                    ranges[row->second] = value;
                    anyRange = true;
                }
            }
        } else if (section == "BOUNDS") {
            if (p.lb.empty()) {
                defaultBounds();
                lowerSet.assign(p.numcols, 0);
            }
            const std::string& type = f[0];
            const bool valueless = type == "FR" || type == "MI" || type == "PL" || type == "BV";
            const std::size_t nameAt = f.size() >= (valueless ? 3u : 4u) ? 2 : 1;
            if (f.size() <= nameAt) {
                return failWith(error, "bad bound line");
            }
            const auto column = columnIndex.find(f[nameAt]);
            if (column == columnIndex.end()) {
                return failWith(error, "unknown column " + f[nameAt]);
            }
            const int j = column->second;
            double value = 0.0;
            if (!valueless && (f.size() <= nameAt + 1 || !number(f[nameAt + 1], value))) {
                return failWith(error, "bad bound value");
            }
            if (type == "UP" || type == "UI") {
                p.ub[j] = value;
                if (value < 0.0 && !lowerSet[j]) {
                    p.lb[j] = -Inf;
                }
                if (type == "UI") {
                    p.ctype[j] = 'I';
                }
            } else if (type == "LO" || type == "LI") {
                p.lb[j] = value;
                lowerSet[j] = 1;
                if (type == "LI") {
                    p.ctype[j] = 'I';
                }
            } else if (type == "FX") {
                p.lb[j] = p.ub[j] = value;
                lowerSet[j] = 1;
            } else if (type == "FR") {
                p.lb[j] = -Inf;
                p.ub[j] = Inf;
            } else if (type == "MI") {
                p.lb[j] = -Inf;
            } else if (type == "PL") {
                p.ub[j] = Inf;
            } else if (type == "BV") {
                p.lb[j] = 0.0;
                p.ub[j] = 1.0;
                p.ctype[j] = 'B';
            } else {
                return failWith(error, "unsupported bound type " + type);
            }
        }
    }
    if (p.rhs.empty()) {
        p.rhs.assign(p.numrows, 0.0);
    }
    if (p.lb.empty()) {
        defaultBounds();
    }
    p.obj = objective;
    for (int j = 0; j < p.numcols; ++j) {
        p.matbeg.push_back(static_cast<int>(p.matind.size()));
        for (const auto& [row, value] : columns[j]) {
            p.matind.push_back(row);
            p.matval.push_back(value);
        }
        p.matcnt.push_back(static_cast<int>(p.matind.size()) - p.matbeg.back());
    }
    // Non-empty arrays keep valid addresses.
    p.matind.push_back(0);
    p.matval.push_back(0.0);
    if (anyRange) {
        // MPS ranges: for L and G rows |R| widens the row; for E rows the sign picks the side.
        p.rngval.assign(p.numrows, 0.0);
        for (int i = 0; i < p.numrows; ++i) {
            const double r = ranges[i];
            if (r == 0.0) {
                continue;
            }
            if (p.sense[i] == 'L') {
                p.rngval[i] = -std::abs(r);
            } else if (p.sense[i] == 'G') {
                p.rngval[i] = std::abs(r);
            } else {
                p.rngval[i] = r;
            }
            p.sense[i] = 'R';
        }
    }
    return true;
}
