#pragma once

#include "db/dbResult.h"
#include "db/rowValues.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace model {
class TAqueduct;
class TAqueductStructure;
class TBoreholeGroup;
class TCalculation;
class TConduit;
class TGLine;
class TGPoint;
class TInflow;
class TJunction;
class TMorvaneScenario;
class TNetGentity;
class TPump;
class TReservoir;
class TRiver;
class TRiverNode;
class TTarget;
class TTurbine;
} // namespace model

// The columns of the scenario tables, one declarative table per model class: each column's name and
// how its kind writes and reads the value. The scenario writer and reader both go through them, so a
// column is spelled once and cannot be written without being read. What does not fit a column table
// (ids, references resolved by id, detail rows, series) the writer and reader spell out beside them.
namespace db {

template <typename Owner> struct TDBColumn {
    const char* Name;
    std::function<void(TRowValues&, const char* name, const Owner&)> Write;
    std::function<void(const TDBRow&, const char* name, Owner&)> Read;
};

template <typename Owner> using TDBColumns = std::vector<TDBColumn<Owner>>;

template <typename Owner>
void WriteColumns(TRowValues& row, const TDBColumns<Owner>& columns,
                  const std::type_identity_t<Owner>& owner) {
    for (const TDBColumn<Owner>& column : columns)
        column.Write(row, column.Name, owner);
}

template <typename Owner>
void ReadColumns(const TDBRow& row, const TDBColumns<Owner>& columns, std::type_identity_t<Owner>& owner) {
    for (const TDBColumn<Owner>& column : columns)
        column.Read(row, column.Name, owner);
}

// gentities: names and texts.
extern const TDBColumns<model::TNetGentity> kGentityColumns;
// wrm_gentities: label offset and active flag.
extern const TDBColumns<model::TNetGentity> kWrmGentityColumns;
extern const TDBColumns<model::TGPoint> kPointColumns;
extern const TDBColumns<model::TGLine> kLineColumns;
// wrm_conduits, besides the end nodes.
extern const TDBColumns<model::TConduit> kConduitColumns;
// wrm_aqueduct_structures, besides the paired structure.
extern const TDBColumns<model::TAqueductStructure> kAqueductStructureColumns;
extern const TDBColumns<model::TAqueduct> kAqueductColumns;
extern const TDBColumns<model::TPump> kPumpColumns;
extern const TDBColumns<model::TTurbine> kTurbineColumns;
extern const TDBColumns<model::TRiver> kRiverSegmentColumns;
// wrm_borehole_groups, besides the node fed.
extern const TDBColumns<model::TBoreholeGroup> kBoreholeGroupColumns;
// wrm_reservoirs, besides the spill node and the series.
extern const TDBColumns<model::TReservoir> kReservoirColumns;
// wrm_scenarios, besides the id.
extern const TDBColumns<model::TMorvaneScenario> kScenarioColumns;
// wrm_targets, besides the id, the version, the place, the canvas position and the references.
extern const TDBColumns<model::TTarget> kTargetColumns;
// wrm_calculations, besides the id and the version.
extern const TDBColumns<model::TCalculation> kCalculationColumns;

// The most specific table of a component class (gentities.TERMINAL_SUBTABLE).
template <typename T> inline constexpr const char* kTerminalSubtable = nullptr;
template <> inline constexpr const char* kTerminalSubtable<model::TBoreholeGroup> = "wrm_borehole_groups";
template <> inline constexpr const char* kTerminalSubtable<model::TInflow> = "wrm_inflows";
template <> inline constexpr const char* kTerminalSubtable<model::TReservoir> = "wrm_reservoirs";
template <> inline constexpr const char* kTerminalSubtable<model::TJunction> = "wrm_nodes";
template <> inline constexpr const char* kTerminalSubtable<model::TRiverNode> = "wrm_river_nodes";
template <> inline constexpr const char* kTerminalSubtable<model::TRiver> = "wrm_river_segments";
template <> inline constexpr const char* kTerminalSubtable<model::TAqueduct> = "wrm_aqueducts";
template <> inline constexpr const char* kTerminalSubtable<model::TPump> = "wrm_pumps";
template <> inline constexpr const char* kTerminalSubtable<model::TTurbine> = "wrm_turbines";

} // namespace db
