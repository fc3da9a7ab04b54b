#include "db/columnTables.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/calculation.h"
#include "model/session/morvaneScenario.h"

#include <algorithm>
#include <string>

namespace db {

namespace {

using namespace model;

// The kinds of column, for one owner class; a field of a base class serves its derived classes too.
template <typename Owner> struct TKinds {
    using Column = TDBColumn<Owner>;

    static Column Float(const char* name, double Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetFloat(column, owner.*field);
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = row.AsFloat(column);
                }};
    }
    static Column Integer(const char* name, std::int32_t Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetInteger(column, owner.*field);
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = row.AsInteger(column);
                }};
    }
    static Column Boolean(const char* name, bool Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetBoolean(column, owner.*field);
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = row.AsBoolean(column);
                }};
    }
    static Column Text(const char* name, std::string Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetString(column, owner.*field);
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = row.AsString(column);
                }};
    }
    static Column DateTime(const char* name, TDateTime Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetDateTime(column, owner.*field);
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = row.AsDateTime(column);
                }};
    }
    // An enumeration kept as its integer code.
    template <typename E> static Column Code(const char* name, E Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetInteger(column, static_cast<std::int32_t>(owner.*field));
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = static_cast<E>(row.AsInteger(column));
                }};
    }
    // A value the owner keeps behind a getter and a setter.
    template <typename Get, typename Set> static Column FloatBy(const char* name, Get get, Set set) {
        return {name,
                [get](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetFloat(column, (owner.*get)());
                },
                [set](const TDBRow& row, const char* column, Owner& owner) {
                    (owner.*set)(row.AsFloat(column));
                }};
    }
    template <typename Get, typename Set> static Column IntegerBy(const char* name, Get get, Set set) {
        return {name,
                [get](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetInteger(column, (owner.*get)());
                },
                [set](const TDBRow& row, const char* column, Owner& owner) {
                    (owner.*set)(row.AsInteger(column));
                }};
    }
    template <typename Get, typename Set> static Column BooleanBy(const char* name, Get get, Set set) {
        return {name,
                [get](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetBoolean(column, (owner.*get)());
                },
                [set](const TDBRow& row, const char* column, Owner& owner) {
                    (owner.*set)(row.AsBoolean(column));
                }};
    }
    template <typename Get, typename Set> static Column TextBy(const char* name, Get get, Set set) {
        return {name,
                [get](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetString(column, (owner.*get)());
                },
                [set](const TDBRow& row, const char* column, Owner& owner) {
                    (owner.*set)(row.AsString(column));
                }};
    }
    template <typename Get, typename Set> static Column DateTimeBy(const char* name, Get get, Set set) {
        return {name,
                [get](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetDateTime(column, (owner.*get)());
                },
                [set](const TDBRow& row, const char* column, Owner& owner) {
                    (owner.*set)(row.AsDateTime(column));
                }};
    }
    // A time that may be missing (0): NULL in the table, not 1899-12-30.
    template <typename Get, typename Set>
    static Column OptionalDateTimeBy(const char* name, Get get, Set set) {
        return {name,
                [get](TRowValues& row, const char* column, const Owner& owner) {
                    const TDateTime time = (owner.*get)();
                    if (time == 0)
                        row.SetNull(column);
                    else
                        row.SetDateTime(column, time);
                },
                [set](const TDBRow& row, const char* column, Owner& owner) {
                    (owner.*set)(row.IsNull(column) ? 0 : row.AsDateTime(column));
                }};
    }
    // An integer option the table keeps as a number.
    static Column IntegerAsFloat(const char* name, std::int32_t Owner::*field) {
        return {name,
                [field](TRowValues& row, const char* column, const Owner& owner) {
                    row.SetFloat(column, owner.*field);
                },
                [field](const TDBRow& row, const char* column, Owner& owner) {
                    owner.*field = static_cast<std::int32_t>(row.AsFloat(column));
                }};
    }
};

using Gentity = TKinds<TNetGentity>;
using Scenario = TKinds<TMorvaneScenario>;

} // namespace

const TDBColumns<TNetGentity> kGentityColumns = {
    Gentity::TextBy("NAME", &TNetGentity::NAME, &TNetGentity::SetNAME),
    Gentity::Text("NAME_EN", &TNetGentity::NAME_EN),
    Gentity::Text("DESCR", &TNetGentity::DESCR),
    Gentity::Text("DESCR_EN", &TNetGentity::DESCR_EN),
    Gentity::Text("REMARKS", &TNetGentity::REMARKS),
    Gentity::Text("REMARKS_EN", &TNetGentity::REMARKS_EN),
};

const TDBColumns<TNetGentity> kWrmGentityColumns = {
    Gentity::Integer("LABEL_X", &TNetGentity::LABEL_X),
    Gentity::Integer("LABEL_Y", &TNetGentity::LABEL_Y),
    Gentity::Boolean("ACTIVE", &TNetGentity::ACTIVE),
};

const TDBColumns<TGPoint> kPointColumns = {
    TKinds<TGPoint>::Integer("X_CANVAS", &TGPoint::X_CANVAS),
    TKinds<TGPoint>::Integer("Y_CANVAS", &TGPoint::Y_CANVAS),
    TKinds<TGPoint>::Float("ALT", &TGPoint::ALT),
};

const TDBColumns<TGLine> kLineColumns = {TKinds<TGLine>::Float("LENGTH_LN", &TGLine::LENGTH_LN)};

const TDBColumns<TConduit> kConduitColumns = {
    TKinds<TConduit>::Float("INLETLEVEL", &TConduit::INLETLEVEL),
    TKinds<TConduit>::Float("OUTLETLEVEL", &TConduit::OUTLETLEVEL),
    TKinds<TConduit>::Boolean("OUTLET_VAR", &TConduit::OUTLET_VAR),
};

const TDBColumns<TAqueductStructure> kAqueductStructureColumns = {
    TKinds<TAqueductStructure>::Float("ACTIVATION_COST", &TAqueductStructure::ACTIVATION_COST),
    TKinds<TAqueductStructure>::Float("DECREASE_COEFF", &TAqueductStructure::DECREASE_COEFF),
};

const TDBColumns<TAqueduct> kAqueductColumns = {
    TKinds<TAqueduct>::Float("UNIT_WATER_COST", &TAqueduct::UNIT_WATER_COST)};

const TDBColumns<TPump> kPumpColumns = {
    TKinds<TPump>::Boolean("BOOSTER", &TPump::BOOSTER),
    TKinds<TPump>::Float("UNIT_PUMP_COST", &TPump::UNIT_PUMP_COST),
};

const TDBColumns<TTurbine> kTurbineColumns = {
    TKinds<TTurbine>::Float("INST_CAPACITY", &TTurbine::INST_CAPACITY),
    TKinds<TTurbine>::Integer("UNITS", &TTurbine::UNITS),
    TKinds<TTurbine>::Float("FIRM_PROFIT", &TTurbine::FIRM_PROFIT),
    TKinds<TTurbine>::Float("SECOND_PROFIT", &TTurbine::SECOND_PROFIT),
    TKinds<TTurbine>::Float("PARAM_E", &TTurbine::PARAM_E),
};

const TDBColumns<TRiver> kRiverSegmentColumns = {
    TKinds<TRiver>::Float("SLOPE", &TRiver::SLOPE),
    TKinds<TRiver>::Float("WIDTH", &TRiver::WIDTH),
    TKinds<TRiver>::Float("BANK_SLOPE", &TRiver::BANK_SLOPE),
    TKinds<TRiver>::Float("ROUGHNESS", &TRiver::ROUGHNESS),
    TKinds<TRiver>::Float("QMAX", &TRiver::QMAX),
    TKinds<TRiver>::Float("QMIN", &TRiver::QMIN),
};

const TDBColumns<TBoreholeGroup> kBoreholeGroupColumns = {
    TKinds<TBoreholeGroup>::Float("THRESHOLD_LO", &TBoreholeGroup::THRESHOLD_LO),
    TKinds<TBoreholeGroup>::Float("THRESHOLD_UP", &TBoreholeGroup::THRESHOLD_UP),
    TKinds<TBoreholeGroup>::Float("PUMP_CAPACITY", &TBoreholeGroup::PUMP_CAPACITY),
    TKinds<TBoreholeGroup>::Float("SPEC_ENERGY", &TBoreholeGroup::SPEC_ENERGY),
    TKinds<TBoreholeGroup>::Float("ACTIVATION_COST", &TBoreholeGroup::ACTIVATION_COST),
    TKinds<TBoreholeGroup>::Float("UNIT_PUMP_COST", &TBoreholeGroup::UNIT_PUMP_COST),
};

// The level setters derive the storages from the curve, so the reader sets them again once the
// curve is read.
const TDBColumns<TReservoir> kReservoirColumns = {
    TKinds<TReservoir>::Float("SUBCAREA", &TReservoir::SUBCAREA),
    TKinds<TReservoir>::FloatBy("MIN_LEVEL", &TReservoir::MIN_LEVEL, &TReservoir::SetMIN_LEVEL),
    TKinds<TReservoir>::FloatBy("MAX_LEVEL", &TReservoir::MAX_LEVEL, &TReservoir::SetMAX_LEVEL),
    TKinds<TReservoir>::FloatBy("INIT_LEVEL", &TReservoir::INIT_LEVEL, &TReservoir::SetINIT_LEVEL),
    TKinds<TReservoir>::Code("OPER_RULE_TYPE", &TReservoir::OPER_RULE_TYPE),
};

const TDBColumns<TMorvaneScenario> kScenarioColumns = {
    Scenario::DateTimeBy("SIM_START_DATE", &TMorvaneScenario::sim_start_date,
                         &TMorvaneScenario::SetStartDate),
    Scenario::DateTimeBy("SIM_END_DATE", &TMorvaneScenario::sim_end_date, &TMorvaneScenario::SetEndDate),
    Scenario::IntegerBy("NR_HYDR_SCENARIOS", &TMorvaneScenario::nr_hydr_scenarios,
                        &TMorvaneScenario::SetHydroScenarioCount),
    Scenario::Boolean("ACTUAL_DISCHARGE_CAPACITY", &TMorvaneScenario::actual_discharge_capacity),
    Scenario::Boolean("COMMON_BH_THRESHOLD", &TMorvaneScenario::common_bh_threshold),
    Scenario::Float("BH_LO_THRESHOLD", &TMorvaneScenario::bh_lo_threshold),
    Scenario::Float("BH_UP_THRESHOLD", &TMorvaneScenario::bh_up_threshold),
    // Read back as 1 when below 1.
    {"SEASONS",
     [](TRowValues& row, const char* column, const TMorvaneScenario& s) {
         row.SetInteger(column, s.seasons);
     },
     [](const TDBRow& row, const char* column, TMorvaneScenario& s) {
         s.seasons = std::max(row.AsInteger(column), 1);
     }},
    Scenario::DateTime("WET_SEASON_START_DATE", &TMorvaneScenario::wet_season_start_date),
    Scenario::DateTime("DRY_SEASON_START_DATE", &TMorvaneScenario::dry_season_start_date),
    Scenario::Integer("NR_STEPS_RULES", &TMorvaneScenario::nr_steps_rules),
    Scenario::Boolean("CALC_A_AND_B_COEFF", &TMorvaneScenario::calc_a_and_b_coeff),
    Scenario::Boolean("CALC_BH_THRESHOLD", &TMorvaneScenario::calc_bh_threshold),
    Scenario::Integer("OPT_MAXN", &TMorvaneScenario::opt_maxn),
    Scenario::Integer("OPT_POPULATION", &TMorvaneScenario::opt_population),
    Scenario::Float("OPT_CONVERGENCE", &TMorvaneScenario::opt_convergence),
    Scenario::IntegerAsFloat("LAMBDA", &TMorvaneScenario::lambda),
    Scenario::IntegerAsFloat("PARAM_P", &TMorvaneScenario::param_p),
    Scenario::Float("PRICE_BUY_DAY_ENERGY", &TMorvaneScenario::price_buy_day_energy),
    Scenario::Float("PRICE_BUY_NIGHT_ENERGY", &TMorvaneScenario::price_buy_night_energy),
    Scenario::Float("PRICE_SELL_DAY_ENERGY", &TMorvaneScenario::price_sell_day_energy),
    Scenario::Float("PRICE_SELL_NIGHT_ENERGY", &TMorvaneScenario::price_sell_night_energy),
    Scenario::Float("PRICE_SELL_WATER", &TMorvaneScenario::price_sell_water),
};

const TDBColumns<TTarget> kTargetColumns = {
    TKinds<TTarget>::TextBy("NAME", &TTarget::NAME, &TTarget::SetNAME),
    TKinds<TTarget>::Text("NAME_EN", &TTarget::NAME_EN),
    TKinds<TTarget>::Text("DESCR", &TTarget::DESCR),
    TKinds<TTarget>::Text("DESCR_EN", &TTarget::DESCR_EN),
    TKinds<TTarget>::Float("RETURN_RATIO", &TTarget::RETURN_RATIO),
    TKinds<TTarget>::Code("CATEGORY", &TTarget::CATEGORY),
    TKinds<TTarget>::Integer("PRIORITY", &TTarget::PRIORITY),
    TKinds<TTarget>::Boolean("ACTIVE", &TTarget::ACTIVE),
    TKinds<TTarget>::Float("WEIGHT", &TTarget::WEIGHT),
    TKinds<TTarget>::Float("FAILURE", &TTarget::FAILURE),
    TKinds<TTarget>::Boolean("USE_CONST_VAL", &TTarget::USE_CONST_VAL),
    TKinds<TTarget>::Float("CONST_DATA_VAL", &TTarget::CONST_DATA_VAL),
};

const TDBColumns<TCalculation> kCalculationColumns = {
    TKinds<TCalculation>::TextBy("name", &TCalculation::NAME, &TCalculation::SetNAME),
    TKinds<TCalculation>::OptionalDateTimeBy("start_time", &TCalculation::StartCalculation,
                                             &TCalculation::SetStartCalculation),
    TKinds<TCalculation>::OptionalDateTimeBy("end_time", &TCalculation::EndCalculation,
                                             &TCalculation::SetEndCalculation),
    TKinds<TCalculation>::BooleanBy("abort", &TCalculation::ABORT, &TCalculation::SetABORT),
};

} // namespace db
