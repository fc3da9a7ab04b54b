#pragma once

#include <array>
#include <climits>
#include <limits>

// The integer and real parameter tables, in the order in which their defaults are applied.
namespace lindral {

// The parameter ids of the C interface by name; the library itself writes only the names.
namespace param {
inline constexpr int MessageBoxes = 990;
inline constexpr int ArrayMode = 995;
inline constexpr int HeldProcessValue = 997;
inline constexpr int IisMethod = 999;
inline constexpr int IterationLimit = 1020;
inline constexpr int NodeLimit = 2017;
inline constexpr int SolutionLimit = 2015;
inline constexpr int PopulationSize = 6001;
inline constexpr int StallTime = 6002;
inline constexpr int ScalingOption = 1033;
inline constexpr int EngineOption1007 = 1007;
inline constexpr int IgnoreColumnTypes = 2501;
inline constexpr int Held2502 = 2502;
inline constexpr int Held2503 = 2503;
inline constexpr int Held2504 = 2504;
inline constexpr int Held2505 = 2505;
inline constexpr int Held5010 = 5010;
inline constexpr int DerivativeOptions = 5011;
inline constexpr int EngineFlag4 = 5012;
inline constexpr int EngineFlag8 = 5013;
inline constexpr int RequireFiniteBounds = 6003;
inline constexpr int TimeLimit = 1038;
inline constexpr int PricingTolerance = 1014;
inline constexpr int PivotTolerance = 1091;
inline constexpr int Tolerance1092 = 1092;
inline constexpr int LinearTolerance = 1016;
inline constexpr int IntegralityGap = 2009;
inline constexpr int MaximiseCutoff = 2006;
inline constexpr int MinimiseCutoff = 2007;
inline constexpr int NonlinearTolerance = 5001;
inline constexpr int FractionalChange = 5002;
inline constexpr int MutationProbability = 6010;
} // namespace param

struct IntParameterInfo {
    int id;
    int defaultValue;
    int minimum;
    int maximum;

    bool admits(int value) const { return value >= minimum && value <= maximum; }
};

struct RealParameterInfo {
    int id;
    double defaultValue;
    double minimum;
    double maximum;

    // Written so that a NaN is out of range too.
    bool admits(double value) const { return value >= minimum && value <= maximum; }
};

// The first three integer parameters are process-wide; all others belong to one problem.
inline constexpr int ProcessParameterCount = 3;

inline constexpr std::array<IntParameterInfo, 21> IntParameters = {{
    {param::MessageBoxes, 0, 0, 1},
    {param::ArrayMode, 0, 0, 1},
    {param::HeldProcessValue, 0, 0, 2},
    {param::IisMethod, 0, 0, 1},
    {param::IterationLimit, INT_MAX, 0, INT_MAX},
    {param::NodeLimit, INT_MAX, 0, INT_MAX},
    {param::SolutionLimit, INT_MAX, 0, INT_MAX},
    {param::PopulationSize, 0, 0, INT_MAX},
    {param::StallTime, 30, 0, INT_MAX},
    {param::ScalingOption, 0, -1, 1},
    {param::EngineOption1007, 0, 0, 1},
    {param::IgnoreColumnTypes, 0, 0, 1},
    {param::Held2502, 0, 0, 1},
    {param::Held2503, 0, 0, 1},
    {param::Held2504, 0, 0, 1},
    {param::Held2505, 0, 0, 1},
    {param::Held5010, 0, 0, 1},
    {param::DerivativeOptions, 0, 0, 3},
    {param::EngineFlag4, 0, 0, 1},
    {param::EngineFlag8, 0, 0, 1},
    {param::RequireFiniteBounds, 1, 0, 1},
}};

inline constexpr std::array<RealParameterInfo, 11> RealParameters = {{
    {param::TimeLimit, 2147483647.0, 0.0, 2147483647.0},
    {param::PricingTolerance, 1e-5, 1e-9, 1e-4},
    {param::PivotTolerance, 1e-6, 1e-9, 1e-4},
    {param::Tolerance1092, 1e-4, 1e-9, 1e-4},
    {param::LinearTolerance, 1e-8, 1e-9, 1e-4},
    {param::IntegralityGap, 0.0, 0.0, 1.0},
    {param::MaximiseCutoff, -2e30, -2e30, 2e30},
    {param::MinimiseCutoff, 2e30, -2e30, 2e30},
    {param::NonlinearTolerance, 1e-6, 1e-9, 1e-4},
    // The NLP engine needs it strictly between 0 and 1 and the population search divides by it, so its
    // range, as kept and as reported, runs from the least normal double to the last one below 1.
    {param::FractionalChange, 1e-4, std::numeric_limits<double>::min(), 0x1.fffffffffffffp-1},
    {param::MutationProbability, 0.075, 0.0, 1.0},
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
    return processParameter(intParameterIndex(param::MessageBoxes)) == 1;
}
inline bool arrayModeOn() {
    return processParameter(intParameterIndex(param::ArrayMode)) == 1;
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
