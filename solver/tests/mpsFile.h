#pragma once

#include <string>
#include <vector>

// A problem read from a fixed or free MPS file (names without blanks), in loadlp's column-wise sparse
// layout. Integer columns come from MARKER INTORG / INTEND pairs (bounds 0 and 1 unless the BOUNDS
// section says otherwise, as glpsol and cbc read them) and from BV, LI and UI bounds.
struct MpsProblem {
    std::string name;
    int numcols = 0;
    int numrows = 0;
    int objsen = 1;
    std::vector<double> obj;
    // The RHS entry of the objective row (glpsol adds it to the objective as a constant); 0 without one.
    double objectiveRhs = 0.0;
    std::vector<double> rhs;
    std::vector<char> sense;
    std::vector<double> rngval; // empty when the file has no RANGES
    std::vector<int> matbeg;
    std::vector<int> matcnt;
    std::vector<int> matind;
    std::vector<double> matval;
    std::vector<double> lb;
    std::vector<double> ub;
    std::vector<char> ctype;
    std::vector<std::string> columnNames;
    std::vector<std::string> rowNames;

    bool hasIntegers() const;
    bool hasRanges() const { return !rngval.empty(); }
};

// False (with the reason in *error) when the file cannot be read or uses what this reader lacks.
bool readMps(const std::string& path, MpsProblem& problem, std::string* error = nullptr);
