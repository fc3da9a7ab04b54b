#pragma once

#include "model/network/modelErrors.h"
#include "model/network/net.h"

#include <array>
#include <cstdint>
#include <vector>

// The linear program of a simulation step: its variables ("columns") and constraints ("rows") in the
// order both solver drivers number them, and the matrices that hold their coefficients.
namespace model {

class TNetScenario;

enum class TLpColumnKind : std::int32_t {
    lcRiverFlow = 0,
    lcRiverLeakage = 1,
    lcAqueductFlow = 2,
    lcAqueductLeakage = 3,
    lcReservoirRuleRelease = 4,
    lcReservoirToStorage = 5,
    lcReservoirStorageRelease = 6,
    lcReservoirDeadStorage = 7,
    lcReservoirStorage = 8,
    lcReservoirSpill = 9,
    lcBoreholePumping = 10,
    lcBoreholeSpare = 11,
    lcTargetConsumption = 12,
    lcTargetReturn = 13,
    lcTargetMinFlow = 14,
    lcTargetExcessFlow = 15,
    lcTargetMinVolume = 16,
    lcTargetExcessVolume = 17,
    lcTargetFirmPower = 18,
    lcPumpFlow = 19,
    lcTurbineFlow = 20,
    lcNodeOutflow = 21,
};

enum class TLpRowKind : std::int32_t {
    lrRiverNode = 0,
    lrJunction = 1,
    lrBorehole = 2,
    lrReservoirInflow = 3,
    lrReservoirStorage = 4,
    lrReservoirOutflow = 5,
    lrSystemBalance = 6,
};

class TAqueduct;
class TBoreholeGroup;
class TConduit;
class TNode;
class TPump;
class TReservoir;
class TRiver;
class TTarget;
class TTurbine;

// A variable and the network object it belongs to (a river, aqueduct, reservoir, borehole group,
// target, pump, turbine or node).
struct TLpColumn {
    TNet* Element = nullptr;
    TLpColumnKind Kind{};

    // The objects a step reads and writes for the column, as the classes its kind requires: looked up
    // once per run by ResolveLpColumn, so that the steps need no type tests. Null where the kind has
    // none.
    TConduit* Conduit = nullptr;     // whose discharge the column carries: its own, or its target's
    TRiver* River = nullptr;         // that conduit when it is a river segment, for its flow bands
    TAqueduct* Aqueduct = nullptr;   // that conduit when it is an aqueduct, for its flow bands
    TReservoir* Reservoir = nullptr; // its own, or its volume target's
    TBoreholeGroup* Group = nullptr;
    TTarget* Target = nullptr;
    TNode* Node = nullptr;       // the node of an outflow, of a group's pumping, of a target's consumption
    TNode* ReturnNode = nullptr; // a target's return column
    TPump* Pump = nullptr;
    TTurbine* Turbine = nullptr; // its own, or its firm-power target's
};

// A continuity row and its node or borehole group; no element for the system-balance row. The typed
// pointers are the element's own, set by BuildLpRows.
struct TLpRow {
    TNet* Element = nullptr;
    TLpRowKind Kind{};
    TNode* Node = nullptr; // river nodes, junctions and treatment plants
    TReservoir* Reservoir = nullptr;
    TBoreholeGroup* Group = nullptr;
};

// A zero-filled row-major matrix of reals.
class TLpDenseMatrix {
public:
    void Resize(int rows, int columns);
    void Clear() { Resize(0, 0); }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    double& operator()(int row, int column) { return values_[index(row, column)]; }
    double operator()(int row, int column) const { return values_[index(row, column)]; }

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<double> values_;
};

// The largest program the cost array (and the solver library's working arrays) can hold.
inline constexpr int kLpMaxColumns = 250;
inline constexpr int kLpMaxRows = 250;

// The layout of the current run and the coefficients of the current step. Positions in the lists are
// the numbers of the entries: 0-based here, 1-based in the solvers.
struct TLpFormulation {
    std::vector<TLpColumn> LpColumns;
    std::vector<TLpRow> LpRows; // continuity rows
    TLpDenseMatrix LpMatrix;    // continuity rows x columns, constant over a run

    // Extra rows, numbered after the continuity rows in this order; rewritten every step.
    std::int32_t LpLeakageRowCount = 0;
    TLpDenseMatrix LpLeakageMatrix;
    std::int32_t LpReturnRowCount = 0;
    TLpDenseMatrix LpReturnMatrix;
    // Per run, the only entries of the leakage and return-flow rows that a step writes: per row, in
    // column order, the columns that take the row's ratio or -1. Every other entry stays 0.
    struct TStepEntry {
        std::int32_t Column;
        bool Ratio;
    };
    std::vector<std::vector<TStepEntry>> LpLeakagePattern;
    std::vector<std::vector<TStepEntry>> LpReturnPattern;
    std::int32_t LpPairRowCount = 0;
    TLpDenseMatrix LpPairMatrix; // never written: its rows are 0 <= 1

    std::array<double, kLpMaxColumns> LpCosts{};

    int ColumnCount() const { return static_cast<int>(LpColumns.size()); }
    int RowCount() const {
        return static_cast<int>(LpRows.size()) + LpLeakageRowCount + LpReturnRowCount + LpPairRowCount;
    }
    // The coefficient of a row in solver order (0-based over the continuity rows and then the extra
    // blocks) and a column (0-based).
    double Coefficient(int row, int column) const;
};

// Once per run: the columns, the continuity rows, their matrix, the extra blocks and the pattern of
// their step rows. A network of more than kLpMaxColumns columns is refused here, before anything is
// solved.
void BuildLpStructure(const TNetScenario& scenario, TLpFormulation& lp);
void BuildLpColumns(const TNetScenario& scenario, TLpFormulation& lp);
void BuildLpRows(const TNetScenario& scenario, TLpFormulation& lp);
void SizeLpExtraBlocks(const TNetScenario& scenario, TLpFormulation& lp);

// Looks up the typed objects of a column; EInvalidCast when the element, or a target's reference, is
// not of the class the kind requires.
void ResolveLpColumn(TLpColumn& column);

// Refuses a program of more than kLpMaxColumns columns, with a message that says so.
void CheckLpColumnCount(const TLpFormulation& lp);

// The element of an entry, or a target's reference, as the class its kind requires; EInvalidCast for
// any other (or none).
template <typename T, typename Item> T& ElementAs(Item* element) {
    auto* typed = dynamic_cast<T*>(element);
    if (!typed)
        throw EInvalidCast();
    return *typed;
}

} // namespace model
