#include "db/scenarioReader.h"

#include "db/columnTables.h"
#include "db/dbErrors.h"
#include "db/tsDatabase.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/messageDialog.h"
#include "model/network/mvTSeries.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/rules/rulesSet.h"
#include "model/run/optimisation.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"

#include <functional>
#include <limits>
#include <string>
#include <unordered_map>

namespace db {

namespace {

using namespace model;

std::string Number(std::int64_t value) {
    return platform::formatInteger(value);
}

template <typename T, typename U> T* Find(const TListNet<U>& list, std::int32_t id) {
    U* item = nullptr;
    if (!list.FindByID(id, item))
        return nullptr;
    return dynamic_cast<T*>(item);
}

// A rule value as the user would have typed it; empty for NULL.
std::string RuleText(const TDBRow& row, std::string_view column) {
    return row.IsNull(column) ? std::string() : platform::formatGeneral(row.AsFloat(column));
}

[[noreturn]] void Fail(const char* message) {
    throw platform::Exception(platform::tr(message));
}

std::size_t Season(const TDBRow& row) {
    const std::int32_t season = row.AsInteger("SEASON");
    if (season != 0 && season != 1)
        throw platform::ERangeError("Range check error");
    return static_cast<std::size_t>(season);
}

template <typename V> std::size_t Index(const TDBRow& row, const V& rows) {
    const std::int32_t num = row.AsInteger("NUM");
    if (num < 0 || static_cast<std::size_t>(num) >= rows.size())
        throw platform::ERangeError("Range check error");
    return static_cast<std::size_t>(num);
}

class TScenarioReader {
public:
    TScenarioReader(TDBConnection& connection, TMorvaneScenario& scenario, const tslib::TFlags& flags,
                    TMessageDialog& warnings)
        : db_(connection), scenario_(scenario), flags_(flags), warnings_(warnings), id_(Number(scenario.id)) {
    }

    void Read() {
        ReadScenarioRow();
        ReadPoints<TJunction>("", "wrm_nodes", {});
        ReadPoints<TRiverNode>("INNER JOIN wrm_river_nodes ON wrm_nodes.ID=wrm_river_nodes.ID\n",
                               "wrm_river_nodes", {});
        ReadPoints<TReservoir>("INNER JOIN wrm_reservoirs ON gentities.ID=wrm_reservoirs.ID\n", "",
                               [this](const TDBRow& row, TReservoir& item) { ReadReservoir(row, item); });
        ReadPoints<TBoreholeGroup>("INNER JOIN wrm_borehole_groups ON gentities.ID=wrm_borehole_groups.ID\n",
                                   "", [this](const TDBRow& row, TBoreholeGroup& group) {
                                       ReadColumns(row, kBoreholeGroupColumns, group);
                                       group.NODE = Find<TNode>(scenario_.Nodes(), row.AsInteger("NODE"));
                                   });
        ReadPoints<TInflow>("INNER JOIN wrm_inflows ON gentities.ID=wrm_inflows.ID\n", "",
                            [this](const TDBRow& row, TInflow& inflow) {
                                inflow.NODE = Find<TNode>(scenario_.Nodes(), row.AsInteger("NODE"));
                                ReadSeries(row, "TS", inflow, [&inflow](TMvTSeries* s) { inflow.SetTS(s); });
                            });
        ReadLines<TAqueduct>(
            kStructureJoin + "INNER JOIN wrm_aqueducts ON wrm_aqueduct_structures.ID=wrm_aqueducts.ID\n",
            [this](const TDBRow& row, TAqueduct& aqueduct) {
                ReadStructure(row, aqueduct);
                ReadColumns(row, kAqueductColumns, aqueduct);
                const TDBResult leakage =
                    Query("SELECT * FROM wrm_leakage_conduits\nWHERE CONDUIT= " + Number(aqueduct.ID()) +
                          "\nORDER BY DATE_LEAK");
                for (int r = 0; r < leakage.RecordCount(); ++r)
                    aqueduct.leakage_conduit.push_back({.DATE_LEAK = leakage.Row(r).AsDateTime("DATE_LEAK"),
                                                        .VAL = leakage.Row(r).AsFloat("VAL")});
            });
        ReadLines<TPump>(kStructureJoin + kEnergyJoin +
                             "INNER JOIN wrm_pumps ON wrm_energy_transformators.ID=wrm_pumps.ID\n",
                         [this](const TDBRow& row, TPump& pump) {
                             ReadEnergyTransformator(row, pump);
                             ReadColumns(row, kPumpColumns, pump);
                         });
        ReadLines<TTurbine>(kStructureJoin + kEnergyJoin +
                                "INNER JOIN wrm_Turbines ON wrm_energy_transformators.ID=wrm_Turbines.ID\n",
                            [this](const TDBRow& row, TTurbine& turbine) {
                                ReadEnergyTransformator(row, turbine);
                                ReadColumns(row, kTurbineColumns, turbine);
                            });
        ReadLines<TRiver>("INNER JOIN wrm_river_segments ON gentities.ID=wrm_river_segments.ID\n",
                          [this](const TDBRow& row, TRiver& river) {
                              ReadColumns(row, kRiverSegmentColumns, river);
                              const TDBResult leakage = Query(
                                  "SELECT * FROM wrm_leakage_conduits\nWHERE CONDUIT= " + Number(river.ID()) +
                                  "\nORDER BY DATE_LEAK");
                              river.LeakageCoefficient =
                                  leakage.IsEmpty() ? 0 : leakage.Row(0).AsFloat("VAL");
                          });
        ReadTargets();
        ReadMultiObjectiveFunctions();
        ReadControlVarSets();
        ReadCalculations();
        ReadRuleSets();
        RestoreElementOrder();
        ConnectSpillNodes();
    }

private:
    inline static const std::string kStructureJoin =
        "INNER JOIN wrm_aqueduct_structures ON wrm_conduits.ID=wrm_aqueduct_structures.ID\n";
    inline static const std::string kEnergyJoin =
        "INNER JOIN wrm_energy_transformators ON wrm_aqueduct_structures.ID=wrm_energy_transformators.ID\n";

    TDBResult Query(const std::string& sql) { return db_.Execute(sql); }

    std::string ComponentQuery(const std::string& joins, const std::string& subtable) {
        std::string sql = "SELECT * FROM gentities\n"
                          "INNER JOIN gentities_scenarios ON gentities.ID=gentities_scenarios.GENTITY\n"
                          "INNER JOIN wrm_gentities ON gentities.ID=wrm_gentities.ID\n" +
                          joins + "WHERE gentities_scenarios.SCENARIO= " + id_;
        if (!subtable.empty())
            sql += "\n  AND subtable('gentities', gentities.id, -1)='" + subtable + "'";
        // The order of the save, so that a scenario comes back as it was.
        return sql + "\nORDER BY gentities_scenarios.NUM";
    }

    void ReadScenarioRow() {
        const TDBResult rows = Query("SELECT * FROM wrm_scenarios\nWHERE id= " + id_);
        // Opening it would give an empty network without a word.
        if (rows.IsEmpty())
            throw ENoRecordError(platform::formatText(
                platform::tr("The scenario version %d has no content: a later save replaced it, or it was "
                             "deleted."),
                scenario_.id));
        const TDBRow row = rows.Row(0);
        scenario_.id = row.AsInteger("ID");
        ReadColumns(row, kScenarioColumns, scenario_);
    }

    static void ReadGentity(const TDBRow& row, TNetGentity& item) {
        item.SetID(row.AsInteger("ID"));
        ReadColumns(row, kGentityColumns, item);
        ReadColumns(row, kWrmGentityColumns, item);
    }

    template <typename T>
    void ReadPoints(const std::string& joins, const std::string& subtable,
                    const std::function<void(const TDBRow&, T&)>& readOwn) {
        const TDBResult rows = Query(ComponentQuery("INNER JOIN wrm_points ON gentities.ID=wrm_points.ID\n"
                                                    "INNER JOIN wrm_nodes ON gentities.ID=wrm_nodes.ID\n" +
                                                        joins,
                                                    subtable));
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            T& item = *new T(scenario_);
            ReadGentity(row, item);
            ReadColumns<TGPoint>(row, kPointColumns, item);
            if constexpr (std::is_base_of_v<TNode, T>)
                item.ALLOW_DOWNSTREAM_FLOW = row.AsBoolean("ALLOW_DOWNSTREAM_FLOW");
            if (readOwn)
                readOwn(row, item);
        }
    }

    template <typename T>
    void ReadLines(const std::string& joins, const std::function<void(const TDBRow&, T&)>& readOwn) {
        const TDBResult rows =
            Query(ComponentQuery("INNER JOIN wrm_lines ON gentities.ID=wrm_lines.ID\n"
                                 "INNER JOIN wrm_conduits ON gentities.ID=wrm_conduits.ID\n" +
                                     joins,
                                 ""));
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            T& item = *new T(scenario_);
            ReadGentity(row, item);
            ReadColumns<TConduit>(row, kConduitColumns, item);
            ReadColumns<TGLine>(row, kLineColumns, item);
            item.NODE_UP = Find<TNode>(scenario_.Nodes(), row.AsInteger("NODE_UP"));
            item.NODE_DOWN = Find<TNode>(scenario_.Nodes(), row.AsInteger("NODE_DOWN"));
            readOwn(row, item);
        }
    }

    void ReadSeries(const TDBRow& row, std::string_view column, TNet& owner,
                    const std::function<void(TMvTSeries*)>& assign) {
        if (row.IsNull(column))
            return;
        auto* series = new TMvTSeries(scenario_, flags_, &owner);
        assign(series);
        std::vector<TLeftOutRecord> leftOut;
        try {
            ReadMultiTimeseriesFromDb(db_, row.AsInteger(column), *series, {}, &leftOut);
        } catch (...) {
            assign(nullptr);
            delete series;
            throw;
        }
        if (leftOut.empty())
            return;
        std::string records;
        for (const TLeftOutRecord& record : leftOut)
            records += (records.empty() ? "" : ", ") +
                       platform::formatText(platform::tr("section %d at %s"), record.Section,
                                            tslib::FormatDateTime("yyyy-mm-dd hh:nn", record.Date));
        warnings_.Add(
            platform::formatText(platform::tr("%s '%s': the stored time series %d holds values that are "
                                              "not finite numbers; their records were left out: %s"),
                                 series->ObjectType(), owner.NAME(), series->ID(), records),
            TMessageKind::Warning);
    }

    void ReadReservoir(const TDBRow& row, TReservoir& reservoir) {
        ReadSeries(row, "RAIN", reservoir, [&reservoir](TMvTSeries* s) { reservoir.SetRainTS(s); });
        ReadSeries(row, "EVAPORATION", reservoir,
                   [&reservoir](TMvTSeries* s) { reservoir.SetEvaporationTS(s); });
        ReadSeries(row, "UP_BASIN", reservoir, [&reservoir](TMvTSeries* s) { reservoir.SetRunoffTS(s); });
        ReadColumns(row, kReservoirColumns, reservoir);
        const std::string where = "\nWHERE RESERVOIR= " + Number(reservoir.ID());

        const TDBResult leakage = Query("SELECT * FROM wrm_reservoir_leakage" + where + "\nORDER BY NUM");
        reservoir.reservoir_leakage.assign(static_cast<std::size_t>(leakage.RecordCount()), {});
        for (int r = 0; r < leakage.RecordCount(); ++r) {
            const TDBRow l = leakage.Row(r);
            reservoir.reservoir_leakage[Index(l, reservoir.reservoir_leakage)] = {
                .a = l.AsFloat("VALUE_A"),
                .b = l.AsFloat("VALUE_B"),
                .c = l.AsFloat("VALUE_C"),
                .d = l.AsFloat("VALUE_D"),
                .sigma = l.AsFloat("VALUE_SIGMA")};
        }

        const TDBResult curve = Query("SELECT * FROM wrm_reservoir_hsvb" + where + "\nORDER BY NUM");
        THsvCurve& hsv = reservoir.reservoir_hsvb;
        const auto points = static_cast<std::size_t>(curve.RecordCount());
        hsv.H.assign(points, 0);
        hsv.S.assign(points, 0);
        hsv.V.assign(points, 0);
        for (int r = 0; r < curve.RecordCount(); ++r) {
            const TDBRow p = curve.Row(r);
            const std::size_t i = Index(p, hsv.H);
            hsv.H[i] = p.AsFloat("H");
            hsv.S[i] = p.AsFloat("S");
            hsv.V[i] = p.AsFloat("V");
        }

        const TDBResult targets =
            Query("SELECT * FROM wrm_target_rules" + where + "\nORDER BY NUM, YEAR, SEASON");
        for (int r = 0; r < targets.RecordCount(); ++r)
            reservoir.TargetVolumes[Season(targets.Row(r))] = targets.Row(r).AsFloat("VAL");

        const TDBResult seasons = Query("SELECT * FROM wrm_reservoir_parameters" + where +
                                        "\n  AND TYPE=0\nORDER BY NUM, YEAR, SEASON");
        for (int r = 0; r < seasons.RecordCount(); ++r)
            reservoir.SeasonParameters[Season(seasons.Row(r))] = {.A = seasons.Row(r).AsFloat("A"),
                                                                  .B = seasons.Row(r).AsFloat("B")};
        const TDBResult extra = Query("SELECT * FROM wrm_reservoir_parameters" + where +
                                      "\n  AND TYPE=1\nORDER BY NUM, YEAR, SEASON");
        if (!extra.IsEmpty())
            reservoir.OptimisationResults.assign(
                static_cast<std::size_t>(extra.Row(extra.RecordCount() - 1).AsInteger("NUM") + 1), {});
        for (int r = 0; r < extra.RecordCount(); ++r) {
            const TDBRow p = extra.Row(r);
            reservoir.OptimisationResults[Index(p, reservoir.OptimisationResults)][Season(p)] = {
                .A = p.AsFloat("A"), .B = p.AsFloat("B")};
        }
        // The storages follow from the curve, which is loaded only now.
        reservoir.SetMIN_LEVEL(reservoir.MIN_LEVEL());
        reservoir.SetMAX_LEVEL(reservoir.MAX_LEVEL());
        reservoir.SetINIT_LEVEL(reservoir.INIT_LEVEL());
    }

    void ReadDatedCurves(const std::string& sql, const char* dateColumn, std::vector<TDatedCurve>& curves) {
        const TDBResult rows = Query(sql);
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            const TDateTime date = row.AsDateTime(dateColumn);
            if (curves.empty() || curves.back().Date != date)
                curves.push_back({.Date = date, .HEAD = {}, .VAL = {}});
            curves.back().HEAD.push_back(row.AsFloat("HEAD"));
            curves.back().VAL.push_back(row.AsFloat("VAL"));
        }
    }

    void ReadStructure(const TDBRow& row, TAqueductStructure& structure) {
        ReadColumns(row, kAqueductStructureColumns, structure);
        // A partner not read yet makes the link when it is read.
        if (!row.IsNull("REVERSE_AQ"))
            if (auto* partner =
                    Find<TAqueductStructure>(scenario_.AqueductStructures(), row.AsInteger("REVERSE_AQ")))
                structure.SetPairedStructure(partner);
        ReadDatedCurves("SELECT * FROM wrm_conduit_discharge_capacity\nWHERE CONDUIT= " +
                            Number(structure.ID()) + "\nORDER BY DATE_DC, HEAD",
                        "DATE_DC", structure.discharge_capacity);
    }

    void ReadEnergyTransformator(const TDBRow& row, TETrans& unit) {
        ReadStructure(row, unit);
        ReadDatedCurves("SELECT * FROM wrm_psi_curves\nWHERE ETRANS= " + Number(unit.ID()) +
                            "\nORDER BY DATE_PSI, HEAD",
                        "DATE_PSI", unit.psi_curve);
    }

    void ReadTargets() {
        const TDBResult rows = Query("SELECT * FROM wrm_targets\n"
                                     "INNER JOIN wrm_scenarios ON wrm_targets.SCENARIO=wrm_scenarios.ID\n"
                                     "WHERE wrm_scenarios.ID= " +
                                     id_ + "\nORDER BY wrm_targets.NUM, PRIORITY, wrm_targets.ID");
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            auto& target = *new TTarget(scenario_);
            target.SetID(row.AsInteger("ID"));
            ReadColumns(row, kTargetColumns, target);
            for (const auto& [column, field] :
                 {std::pair{"X_CANVAS", &target.X_CANVAS}, std::pair{"Y_CANVAS", &target.Y_CANVAS},
                  std::pair{"LABEL_X", &target.LABEL_X}, std::pair{"LABEL_Y", &target.LABEL_Y}})
                if (row.HasField(column) && !row.IsNull(column))
                    *field = row.AsInteger(column);
            target.ConnectReference(row.AsInteger("REF"), warnings_);
            const int category = static_cast<int>(target.CATEGORY);
            if ((category == 1 || category == 2) && !row.IsNull("RETURN_NODE"))
                target.RETURN_NODE = Find<TNode>(scenario_.Nodes(), row.AsInteger("RETURN_NODE"));
            const TDBResult values =
                Query("SELECT * FROM wrm_curves_targets\nWHERE TARGET= " + Number(target.ID()) +
                      "\nORDER BY YEAR, NUM");
            for (int v = 0; v < values.RecordCount(); ++v) {
                const TDBRow value = values.Row(v);
                const std::int32_t year = value.AsInteger("YEAR");
                if (year < 1) {
                    target.PatternValues.push_back(value.AsFloat("VALUE"));
                    continue;
                }
                if (target.curve_target.empty() || target.curve_target.back().YEAR != year)
                    target.curve_target.push_back({.YEAR = year, .Values = {}});
                target.curve_target.back().Values.push_back(value.AsFloat("VALUE"));
            }
        }
    }

    TNet* Reference(const TDBRow& row) {
        if (!row.IsNull("REF_GENTITY")) {
            TNet* entity = Find<TNetGentity>(scenario_.Entities(), row.AsInteger("REF_GENTITY"));
            if (!entity)
                Fail("Objective function could not connect to geographical entity");
            return entity;
        }
        if (!row.IsNull("REF_TARGET")) {
            TNet* target = Find<TTarget>(scenario_.Targets(), row.AsInteger("REF_TARGET"));
            if (!target)
                Fail("Objective function could not connect to target");
            return target;
        }
        return nullptr;
    }

    void ReadMultiObjectiveFunctions() {
        const TDBResult rows = Query("SELECT * FROM wrm_multiobjective_functions\n"
                                     "WHERE wrm_multiobjective_functions.SCENARIO= " +
                                     id_ + "\nORDER BY ID");
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            auto& function = *new TMultiObjectiveFunction(scenario_);
            function.SetID(row.AsInteger("ID"));
            function.SetNAME(row.AsString("NAME"));
            function.DESCR = row.AsString("DESCR");
            const std::string id = Number(function.ID());
            const TDBResult objectives =
                Query("SELECT * FROM wrm_objective_functions\nWHERE mobj_function= " + id + "\nORDER BY NUM");
            for (int k = 1; k <= objectives.RecordCount(); ++k) {
                TObjectiveFunction* objective =
                    k == 1 ? function.GetObjectiveFunction(0) : function.AddObjectiveFunction();
                const TDBResult criteria = Query("SELECT * FROM wrm_of_criteria\nWHERE mobj_function= " + id +
                                                 " and num_obj_fctn = " + Number(k) + "\nORDER BY NUM");
                for (int c = 0; c < criteria.RecordCount(); ++c) {
                    const TDBRow criterion = criteria.Row(c);
                    objective
                        ->AddCriterion(static_cast<std::uint8_t>(criterion.AsInteger("TYPE")),
                                       Reference(criterion), criterion.AsFloat("WEIGHT"))
                        ->Number = criterion.AsInteger("NUM");
                }
            }
        }
    }

    void ReadControlVarSets() {
        const TDBResult rows =
            Query("SELECT * FROM wrm_control_var_sets\nWHERE wrm_control_var_sets.SCENARIO= " + id_ +
                  "\nORDER BY ID");
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            auto& set = *new TControlVariablesSet(scenario_);
            set.SetID(row.AsInteger("ID"));
            set.SetNAME(row.AsString("NAME"));
            set.DESCR = row.AsString("DESCR");
            const TDBResult variables =
                Query("SELECT * FROM wrm_control_vars\nWHERE control_var_set= " + Number(set.ID()) +
                      "\nORDER BY NUM");
            for (int v = 0; v < variables.RecordCount(); ++v) {
                const TDBRow values = variables.Row(v);
                auto* variable = new TControlVariable(&set);
                set.Add(variable);
                variable->Type = static_cast<TControlVariableType>(values.AsInteger("TYPE"));
                variable->Distribution = static_cast<std::uint8_t>(values.AsInteger("DISTRIBUTION"));
                variable->Reference = Reference(values);
                variable->Minimum = values.AsFloat("MINVAL");
                variable->Maximum = values.AsFloat("MAXVAL");
                variable->Number = values.AsInteger("NUM");
            }
        }
    }

    // Runs come back with their times, abort marks and stored values; a simulation that an optimisation
    // kept rejoins it, and an optimisation its objective function and control variables.
    void ReadCalculations() {
        const std::string joins = "INNER JOIN wrm_scenarios ON wrm_scenarios.ID=wrm_calculations.SCENARIO\n"
                                  "WHERE wrm_calculations.SCENARIO= " +
                                  id_ + "\nORDER BY wrm_calculations.ID";
        const TDBResult simulations = Query("SELECT * FROM wrm_simulations\nINNER JOIN wrm_calculations ON "
                                            "wrm_simulations.ID=wrm_calculations.ID\n" +
                                            joins);
        for (int r = 0; r < simulations.RecordCount(); ++r) {
            auto& simulation = *new TSimulation(scenario_);
            ReadCalculation(simulations.Row(r), simulation);
            ReadCriterionData(simulation);
            ReadControlVarData(simulation);
        }
        const TDBResult optimisations =
            Query("SELECT * FROM wrm_optimisations\nINNER JOIN wrm_calculations ON "
                  "wrm_optimisations.ID=wrm_calculations.ID\n" +
                  joins);
        for (int r = 0; r < optimisations.RecordCount(); ++r) {
            const TDBRow row = optimisations.Row(r);
            auto& optimisation = *new TOptimisation(
                scenario_,
                Optional<TControlVariablesSet>(scenario_.ControlVariablesSets(), row, "CTRL_VAR_SET"),
                Optional<TMultiObjectiveFunction>(scenario_.MultiObjectiveFunctions(), row, "MOBJ_FUNCTION"));
            ReadCalculation(row, optimisation);
        }
        for (int r = 0; r < simulations.RecordCount(); ++r) {
            const TDBRow row = simulations.Row(r);
            if (auto* optimisation = Optional<TOptimisation>(scenario_.Optimisations(), row, "OPTIMISATION"))
                optimisation->AdoptCandidate(
                    *Find<TSimulation>(scenario_.Simulations(), row.AsInteger("ID")));
        }
    }

    // The item a nullable column names; none for NULL or an id that is not there.
    template <typename T, typename U>
    static T* Optional(const TListNet<U>& list, const TDBRow& row, std::string_view column) {
        return row.IsNull(column) ? nullptr : Find<T>(list, row.AsInteger(column));
    }

    static void ReadCalculation(const TDBRow& row, TCalculation& calculation) {
        calculation.SetID(row.AsInteger("ID"));
        ReadColumns(row, kCalculationColumns, calculation);
    }

    void ReadCriterionData(TSimulation& simulation) {
        const TDBResult rows =
            Query("SELECT * FROM wrm_criterion_data\nWHERE SIMULATION= " + Number(simulation.ID()) +
                  "\nORDER BY mobj_function, num_obj_fctn, num_crit");
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            const auto* function = Find<TMultiObjectiveFunction>(scenario_.MultiObjectiveFunctions(),
                                                                 row.AsInteger("mobj_function"));
            const std::int32_t objective = row.AsInteger("num_obj_fctn");
            const TObjFktCriterion* criterion = nullptr;
            if (function && objective >= 1 && objective <= function->Count()) {
                const TObjectiveFunction& owner = *function->GetObjectiveFunction(objective - 1);
                for (int c = 0; c < owner.Count() && !criterion; ++c)
                    if (owner.GetCriterion(c)->Number == row.AsInteger("num_crit"))
                        criterion = owner.GetCriterion(c);
            }
            if (!criterion)
                Fail("Multiobjective function data could not connect to criterion object");
            auto data = std::make_unique<TObjFktCriterionData>(criterion);
            data->DataValue = row.AsFloat("VALUE");
            simulation.AddCriterionData(std::move(data));
        }
    }

    void ReadControlVarData(TSimulation& simulation) {
        const TDBResult rows =
            Query("SELECT * FROM wrm_control_var_data\nWHERE SIMULATION= " + Number(simulation.ID()) +
                  "\nORDER BY control_var_set, num_contr_var, num");
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            const auto* set = Find<TControlVariablesSet>(scenario_.ControlVariablesSets(),
                                                         row.AsInteger("control_var_set"));
            const TControlVariable* variable = nullptr;
            for (int v = 0; set && v < set->Count() && !variable; ++v)
                if (set->GetItem(v)->Number == row.AsInteger("num_contr_var"))
                    variable = set->GetItem(v);
            if (!variable)
                Fail("Control variable data could not connect to object");
            auto data = std::make_unique<TControlVarData>(variable, row.AsInteger("num"));
            data->Value = row.AsFloat("VALUE");
            simulation.AddControlVarData(std::move(data));
        }
    }

    void ReadRuleSets() {
        const TDBResult rows =
            Query("SELECT * FROM wrm_rule_sets\nWHERE wrm_rule_sets.SCENARIO= " + id_ + "\nORDER BY ID");
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            auto& set = *new TRulesSet(scenario_);
            set.SetID(row.AsInteger("ID"));
            set.SetNAME(row.AsString("NAME"));
            set.NAME_EN = row.AsString("NAME_EN");
            set.DESCR = row.AsString("DESCR");
            set.DESCR_EN = row.AsString("DESCR_EN");
            set.PERF_INDEX = row.AsFloat("PERF_INDEX");
            if (!row.IsNull("SIMULATION")) {
                auto* simulation = Find<TSimulation>(scenario_.Simulations(), row.AsInteger("SIMULATION"));
                if (!simulation)
                    Fail("Rule could not connect to Simulation");
                set.Simulation = simulation;
                simulation->RulesSet = &set;
            }
            const std::string where = "\nWHERE RULE_SET= " + Number(set.ID());
            const TDBResult reservoirs = Query("SELECT * FROM wrm_rule_sets_reservoirs" + where +
                                               "\nORDER BY RESERVOIR, YEAR, SEASON");
            std::int32_t previous = -1;
            for (int v = 0; v < reservoirs.RecordCount(); ++v) {
                const TDBRow values = reservoirs.Row(v);
                const std::int32_t reservoir = values.AsInteger("RESERVOIR");
                if (set.ReservoirRules.empty() || reservoir != previous)
                    set.ReservoirRules.emplace_back();
                previous = reservoir;
                TReservoirRule& rule = set.ReservoirRules.back()[Season(values)];
                rule.Parametric = values.AsBoolean("PARAMETRIC");
                rule.A = RuleText(values, "A");
                rule.B = RuleText(values, "B");
                rule.TargetVolume = RuleText(values, "VOLUME");
                rule.Reservoir = Find<TReservoir>(scenario_.Reservoirs(), reservoir);
            }
            const TDBResult groups =
                Query("SELECT * FROM wrm_rule_sets_borehole_groups" + where + "\nORDER BY BH_GROUP");
            for (int v = 0; v < groups.RecordCount(); ++v) {
                const TDBRow values = groups.Row(v);
                set.BHGroupRules.push_back({.BoreholeGroup = Find<TBoreholeGroup>(
                                                scenario_.BoreholeGroups(), values.AsInteger("BH_GROUP")),
                                            .UpperThreshold = RuleText(values, "THRESHOLD_UP"),
                                            .LowerThreshold = RuleText(values, "THRESHOLD_LO")});
            }
        }
    }

    // The mixed lists (all elements, nodes, conduits, structures) take the order they were saved in,
    // for the simulation adds up flows in that order. Versions that numbered each kind on its own
    // (numbers repeat) keep the reading order.
    void RestoreElementOrder() {
        const TDBResult rows =
            Query("SELECT gentity, num FROM gentities_scenarios\nWHERE scenario= " + id_ + "\nORDER BY num");
        std::unordered_map<std::int32_t, std::int32_t> places;
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            if (r > 0 && rows.Row(r - 1).AsInteger("num") == row.AsInteger("num"))
                return;
            places[row.AsInteger("gentity")] = row.AsInteger("num");
        }
        SortByPlace(scenario_.Entities(), places);
        SortByPlace(scenario_.Nodes(), places);
        SortByPlace(scenario_.Conduits(), places);
        SortByPlace(scenario_.AqueductStructures(), places);
        SortByPlace(scenario_.EnergyTransformers(), places);
    }

    // Stable: the lists are nearly in order already.
    template <typename T>
    static void SortByPlace(TListNet<T>& list, const std::unordered_map<std::int32_t, std::int32_t>& places) {
        const auto place = [&places](const T* item) {
            const auto found = places.find(item->ID());
            return found == places.end() ? std::numeric_limits<std::int32_t>::max() : found->second;
        };
        for (int i = 1; i < list.Count(); ++i)
            for (int j = i; j > 0 && place(list.Get(j - 1)) > place(list.Get(j)); --j)
                list.Exchange(j - 1, j);
    }

    void ConnectSpillNodes() {
        const TDBResult rows =
            Query("SELECT gentities.id, spill_node FROM gentities\n"
                  "INNER JOIN gentities_scenarios ON gentities.ID=gentities_scenarios.GENTITY\n"
                  "INNER JOIN wrm_reservoirs ON gentities.ID=wrm_reservoirs.ID\n"
                  "WHERE gentities_scenarios.SCENARIO= " +
                  id_);
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const TDBRow row = rows.Row(r);
            if (row.IsNull("spill_node"))
                continue;
            auto* reservoir = Find<TReservoir>(scenario_.Reservoirs(), row.AsInteger("id"));
            auto* node = Find<TNode>(scenario_.Nodes(), row.AsInteger("spill_node"));
            if (!reservoir || !node)
                Fail("Reservoir could not be connected to spill node");
            reservoir->SPILL_NODE = node;
        }
    }

    TDBConnection& db_;
    TMorvaneScenario& scenario_;
    const tslib::TFlags& flags_;
    TMessageDialog& warnings_;
    const std::string id_;
};

} // namespace

void ReadScenarioFromDb(TDBConnection& connection, TMorvaneScenario& scenario, const tslib::TFlags& flags,
                        TMessageDialog& warnings) {
    // The component queries join up to nine tables on their ids; weighing every order of the joins took
    // the server longer than running them. The order they are written in is a good one.
    connection.Execute("SET LOCAL join_collapse_limit = 1");
    TScenarioReader(connection, scenario, flags, warnings).Read();
}

} // namespace db
