#pragma once

#include <array>
#include <climits>

// The integer and real parameter tables, in the order in which their defaults are applied.
namespace lindral {

struct IntParameterInfo {
    int id;
    int defaultValue;
    int minimum;
    int maximum;
};

struct RealParameterInfo {
    int id;
    double defaultValue;
    double minimum;
    double maximum;
};

// The first three integer parameters are process-wide; all others belong to one problem.
inline constexpr int ProcessParameterCount = 3;

inline constexpr std::array<IntParameterInfo, 21> IntParameters = {{
    {990, 0, 0, 1},
    {995, 0, 0, 1},
    {997, 0, 0, 2},
    {999, 0, 0, 1},
    {1020, INT_MAX, 0, INT_MAX},
    {2017, INT_MAX, 0, INT_MAX},
    {2015, INT_MAX, 0, INT_MAX},
    {6001, 0, 0, INT_MAX},
    {6002, 30, 0, INT_MAX},
    {1033, 0, -1, 1},
    {1007, 0, 0, 1},
    {2501, 0, 0, 1},
    {2502, 0, 0, 1},
    {2503, 0, 0, 1},
    {2504, 0, 0, 1},
    {2505, 0, 0, 1},
    {5010, 0, 0, 1},
    {5011, 0, 0, 3},
    {5012, 0, 0, 1},
    {5013, 0, 0, 1},
    {6003, 1, 0, 1},
}};

inline constexpr std::array<RealParameterInfo, 11> RealParameters = {{
    {1038, 2147483647.0, 0.0, 2147483647.0},
    {1014, 1e-5, 1e-9, 1e-4},
    {1091, 1e-6, 1e-9, 1e-4},
    {1092, 1e-4, 1e-9, 1e-4},
    {1016, 1e-8, 1e-9, 1e-4},
    {2009, 0.0, 0.0, 1.0},
    {2006, -2e30, -2e30, 2e30},
    {2007, 2e30, -2e30, 2e30},
    {5001, 1e-6, 1e-9, 1e-4},
    {5002, 1e-4, 0.0, 1.0},
    {6010, 0.075, 0.0, 1.0},
}};

// Position of an id in its table, or -1.
template <typename Table> constexpr int parameterIndex(const Table& table, int id) {
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (table[i].id == id) {
            return i;
        }
    }
    return -1;
}
constexpr int intParameterIndex(int id) {
    return parameterIndex(IntParameters, id);
}
constexpr int realParameterIndex(int id) {
    return parameterIndex(RealParameters, id);
}

// A parameter id written in the code, found in its table when the code is compiled: the library reads
// some parameters at every iteration or node. An id missing from the table does not compile.
template <const auto& Table> struct ParameterId {
    consteval ParameterId(int id) : index(parameterIndex(Table, id)) {
        if (index < 0) {
            throw "no such parameter";
        }
    }
    int index;
};
using IntParameterId = ParameterId<IntParameters>;
using RealParameterId = ParameterId<RealParameters>;

constexpr bool isProcessParameter(int index) {
    return index >= 0 && index < ProcessParameterCount;
}

// The process-wide parameters 990 (message boxes), 995 (array mode) and 997, by table index.
int processParameter(int index);
void setProcessParameter(int index, int value);

inline bool messageBoxesOn() {
    return processParameter(0) == 1;
}
inline bool arrayModeOn() {
    return processParameter(1) == 1;
}

// Per-problem values, indexed like the tables (the process-wide slots stay unused).
struct ParameterValues {
    std::array<int, IntParameters.size()> ints{};
    std::array<double, RealParameters.size()> reals{};

    void setDefaults();
    int intValue(IntParameterId id) const { return ints[id.index]; }
    double realValue(RealParameterId id) const { return reals[id.index]; }
};

} // namespace lindral
