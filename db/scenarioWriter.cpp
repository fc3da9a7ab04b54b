#include "db/scenarioWriter.h"

#include "db/columnTables.h"
#include "db/dbErrors.h"
#include "db/rowBatch.h"
#include "db/rowValues.h"
#include "db/sqlOperations.h"
#include "db/tsDatabase.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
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
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"

#include <string>

namespace db {

namespace {

using namespace model;

std::optional<std::int32_t> IdOf(const TNet* item) {
    return item ? std::optional<std::int32_t>(item->ID()) : std::nullopt;
}

std::string Number(std::int64_t value) {
    return platform::formatInteger(value);
}

// A rule value as the user typed it, in the locale's format; NULL when empty.
void SetRuleValue(TRowValues& row, std::string_view column, const std::string& text) {
    if (text.empty())
        row.SetNull(column);
    else
        row.SetFloat(column, platform::toDouble(text));
}

void SetReference(TRowValues& row, const TNet* reference) {
    if (dynamic_cast<const TGentity*>(reference))
        row.SetInteger("ref_gentity", reference->ID());
    else if (dynamic_cast<const TTarget*>(reference))
        row.SetInteger("ref_target", reference->ID());
}

class TScenarioWriter {
public:
    TScenarioWriter(TDBConnection& connection, TMorvaneScenario& scenario)
        : db_(connection), rows_(connection), scenario_(scenario), newIds_(scenario.NeedsNewIds) {}

    void Write() {
        WriteScenarioRow();
        WritePoints(scenario_.Junctions());
        WritePoints(scenario_.RiverNodes());
        for (const TRiverNode* node : scenario_.RiverNodes())
            rows_.Add("wrm_river_nodes", Row("ID", node->ID()));
        WriteReservoirs();
        WriteBoreholeGroups();
        WriteInflows();
        WriteAqueducts();
        WriteEnergyTransformators(scenario_.Pumps());
        WriteKindRows(scenario_.Pumps(), kPumpColumns, "wrm_pumps");
        WriteEnergyTransformators(scenario_.Turbines());
        WriteKindRows(scenario_.Turbines(), kTurbineColumns, "wrm_turbines");
        WriteRivers();
        WriteTargets();
        WriteMultiObjectiveFunctions();
        WriteControlVarSets();
        WriteCalculations(scenario_.Optimisations());
        for (const TOptimisation* optimisation : scenario_.Optimisations()) {
            TRowValues row = Row("id", optimisation->ID());
            row.SetInteger("mobj_function", IdOf(optimisation->MultiObjectiveFunction));
            row.SetInteger("ctrl_var_set", IdOf(optimisation->ControlVariablesSet));
            rows_.Add("wrm_optimisations", row);
        }
        WriteSimulations();
        WriteRuleSets();
        rows_.Flush();
        WriteMultiTimeseriesListToDb(db_, series_);
        WritePairedStructures();
    }

private:
    static TRowValues Row(std::string_view idColumn, std::int32_t id) {
        TRowValues row;
        row.SetInteger(idColumn, id);
        return row;
    }

    // One row per item: its id and the columns of its class.
    template <typename T, typename Owner>
    void WriteKindRows(TListNet<T>& list, const TDBColumns<Owner>& columns, const char* table) {
        for (const T* item : list) {
            TRowValues row = Row("ID", item->ID());
            WriteColumns<Owner>(row, columns, *item);
            rows_.Add(table, row);
        }
    }

    // New ids for every item of the list, drawn in one statement.
    template <typename List> void Renew(List& list, std::string_view sequence) {
        if (!newIds_ || list.Count() == 0)
            return;
        const std::vector<std::int32_t> ids = NextSequenceValues(db_, sequence, list.Count());
        for (int i = 0; i < list.Count(); ++i)
            list.Get(i)->SetID(ids[static_cast<std::size_t>(i)]);
    }

    void WriteScenarioRow() {
        TRowValues row = Row("ID", scenario_.id);
        WriteColumns(row, kScenarioColumns, scenario_);
        rows_.Add("wrm_scenarios", row);
    }

    template <typename T> void WriteGentities(TListNet<T>& list) {
        Renew(list, kGentitiesSequence);
        for (T* item : list) {
            TRowValues row = Row("ID", item->ID());
            WriteColumns<TNetGentity>(row, kGentityColumns, *item);
            row.SetString("TERMINAL_SUBTABLE", kTerminalSubtable<T>);
            rows_.Add("gentities", row);
        }
        // The place in the scenario's list of all elements, not only in this kind's: the simulation adds
        // up flows in the order of the mixed lists (nodes, conduits), so that order must come back too.
        for (T* item : list) {
            TRowValues row = Row("GENTITY", item->ID());
            row.SetInteger("SCENARIO", scenario_.id);
            row.SetInteger("NUM", scenario_.Entities().IndexOf(item) + 1);
            rows_.Add("gentities_scenarios", row);
        }
        WriteKindRows(list, kWrmGentityColumns, "wrm_gentities");
    }

    // Borehole groups and inflows get node rows too; they have no downstream flow of their own.
    template <typename T> void WritePoints(TListNet<T>& list) {
        WriteGentities(list);
        WriteKindRows(list, kPointColumns, "wrm_points");
        for (T* item : list) {
            TRowValues row = Row("ID", item->ID());
            if constexpr (std::is_base_of_v<TNode, T>)
                row.SetBoolean("ALLOW_DOWNSTREAM_FLOW", item->ALLOW_DOWNSTREAM_FLOW);
            else
                row.SetBoolean("ALLOW_DOWNSTREAM_FLOW", false);
            rows_.Add("wrm_nodes", row);
        }
    }

    template <typename T> void WriteConduits(TListNet<T>& list) {
        WriteGentities(list);
        WriteKindRows(list, kLineColumns, "wrm_lines");
        for (T* item : list) {
            TRowValues row = Row("ID", item->ID());
            row.SetInteger("NODE_UP", IdOf(item->NODE_UP));
            row.SetInteger("NODE_DOWN", IdOf(item->NODE_DOWN));
            WriteColumns<TConduit>(row, kConduitColumns, *item);
            rows_.Add("wrm_conduits", row);
        }
    }

    void WriteDatedCurves(const std::vector<TDatedCurve>& curves, std::int32_t id, const char* table,
                          const char* idColumn, const char* dateColumn) {
        for (const TDatedCurve& curve : curves)
            for (std::size_t i = 0; i < curve.HEAD.size() && i < curve.VAL.size(); ++i) {
                TRowValues row = Row(idColumn, id);
                row.SetDateTime(dateColumn, curve.Date);
                row.SetFloat("HEAD", curve.HEAD[i]);
                row.SetFloat("VAL", curve.VAL[i]);
                rows_.Add(table, row);
            }
    }

    template <typename T> void WriteAqueductStructures(TListNet<T>& list) {
        WriteConduits(list);
        for (T* item : list)
            WriteDatedCurves(item->discharge_capacity, item->ID(), "wrm_conduit_discharge_capacity",
                             "CONDUIT", "DATE_DC");
        WriteKindRows(list, kAqueductStructureColumns, "wrm_aqueduct_structures");
    }

    template <typename T> void WriteEnergyTransformators(TListNet<T>& list) {
        WriteAqueductStructures(list);
        for (T* item : list)
            rows_.Add("wrm_energy_transformators", Row("ID", item->ID()));
        for (T* item : list)
            WriteDatedCurves(item->psi_curve, item->ID(), "wrm_psi_curves", "ETRANS", "DATE_PSI");
    }

    std::optional<std::int32_t> WriteSeries(TMvTSeries* series, std::int32_t owner) {
        if (!series)
            return std::nullopt;
        const std::int32_t id = InsertTimeseriesRow(db_, owner, *series);
        series_.emplace_back(id, series);
        return id;
    }

    void WriteReservoirs() {
        WritePoints(scenario_.Reservoirs());
        // A series header takes texts from its owner's row, which must be in first.
        rows_.Flush();
        for (TReservoir* reservoir : scenario_.Reservoirs()) {
            const std::int32_t id = reservoir->ID();
            TRowValues row = Row("ID", id);
            if (reservoir->SPILL_NODE)
                row.SetInteger("SPILL_NODE", reservoir->SPILL_NODE->ID());
            WriteColumns(row, kReservoirColumns, *reservoir);
            row.SetInteger("UP_BASIN", WriteSeries(reservoir->runoff(), id));
            row.SetInteger("RAIN", WriteSeries(reservoir->rain(), id));
            row.SetInteger("EVAPORATION", WriteSeries(reservoir->evaporation(), id));
            rows_.Add("wrm_reservoirs", row);
            for (std::size_t k = 0; k < reservoir->reservoir_leakage.size(); ++k) {
                const TLeakageRow& values = reservoir->reservoir_leakage[k];
                TRowValues leakage = Row("RESERVOIR", id);
                leakage.SetInteger("NUM", static_cast<std::int32_t>(k));
                leakage.SetFloat("VALUE_A", values.a);
                leakage.SetFloat("VALUE_B", values.b);
                leakage.SetFloat("VALUE_C", values.c);
                leakage.SetFloat("VALUE_D", values.d);
                leakage.SetFloat("VALUE_SIGMA", values.sigma);
                rows_.Add("wrm_reservoir_leakage", leakage);
            }
            const THsvCurve& curve = reservoir->reservoir_hsvb;
            for (std::size_t k = 0; k < curve.H.size(); ++k) {
                TRowValues point = Row("RESERVOIR", id);
                point.SetInteger("NUM", static_cast<std::int32_t>(k));
                point.SetFloat("H", curve.H[k]);
                point.SetFloat("V", k < curve.V.size() ? curve.V[k] : kMissingValue);
                point.SetFloat("S", k < curve.S.size() ? curve.S[k] : kMissingValue);
                rows_.Add("wrm_reservoir_hsvb", point);
            }
            for (int season = 0; season < 2; ++season) {
                TRowValues target = Row("RESERVOIR", id);
                target.SetInteger("NUM", 0);
                target.SetInteger("SEASON", season);
                target.SetInteger("YEAR", 0);
                target.SetFloat("VAL", reservoir->TargetVolumes[static_cast<std::size_t>(season)]);
                rows_.Add("wrm_target_rules", target);
            }
            WriteRuleParameters(id, 0, 0, reservoir->SeasonParameters);
            for (std::size_t k = 0; k < reservoir->OptimisationResults.size(); ++k)
                WriteRuleParameters(id, 1, static_cast<std::int32_t>(k), reservoir->OptimisationResults[k]);
        }
    }

    void WriteRuleParameters(std::int32_t reservoir, std::int32_t type, std::int32_t num,
                             const TSeasonRuleParameters& seasons) {
        for (int season = 0; season < 2; ++season) {
            TRowValues row = Row("RESERVOIR", reservoir);
            row.SetInteger("TYPE", type);
            row.SetInteger("NUM", num);
            row.SetInteger("SEASON", season);
            row.SetInteger("YEAR", 0);
            row.SetFloat("A", seasons[static_cast<std::size_t>(season)].A);
            row.SetFloat("B", seasons[static_cast<std::size_t>(season)].B);
            rows_.Add("wrm_reservoir_parameters", row);
        }
    }

    void WriteBoreholeGroups() {
        WritePoints(scenario_.BoreholeGroups());
        for (const TBoreholeGroup* group : scenario_.BoreholeGroups()) {
            TRowValues row = Row("ID", group->ID());
            WriteColumns(row, kBoreholeGroupColumns, *group);
            row.SetInteger("node", IdOf(group->NODE));
            rows_.Add("wrm_borehole_groups", row);
        }
    }

    void WriteInflows() {
        WritePoints(scenario_.Inflows());
        rows_.Flush();
        for (const TInflow* inflow : scenario_.Inflows()) {
            TRowValues row = Row("ID", inflow->ID());
            row.SetInteger("NODE", IdOf(inflow->NODE));
            row.SetInteger("TS", inflow->hasTS() ? WriteSeries(inflow->TS(), inflow->ID()) : std::nullopt);
            rows_.Add("wrm_inflows", row);
        }
    }

    void WriteLeakage(std::int32_t conduit, const TLeakageRecord& record) {
        TRowValues row = Row("CONDUIT", conduit);
        row.SetDateTime("DATE_LEAK", record.DATE_LEAK);
        row.SetFloat("VAL", record.VAL);
        rows_.Add("wrm_leakage_conduits", row);
    }

    void WriteAqueducts() {
        WriteAqueductStructures(scenario_.Aqueducts());
        for (const TAqueduct* aqueduct : scenario_.Aqueducts()) {
            for (const TLeakageRecord& record : aqueduct->leakage_conduit)
                WriteLeakage(aqueduct->ID(), record);
            TRowValues row = Row("ID", aqueduct->ID());
            WriteColumns(row, kAqueductColumns, *aqueduct);
            rows_.Add("wrm_aqueducts", row);
        }
    }

    void WriteRivers() {
        WriteConduits(scenario_.Rivers());
        for (const TRiver* river : scenario_.Rivers()) {
            WriteLeakage(river->ID(), {.DATE_LEAK = 0, .VAL = river->LeakageCoefficient});
            TRowValues row = Row("ID", river->ID());
            WriteColumns(row, kRiverSegmentColumns, *river);
            rows_.Add("wrm_river_segments", row);
        }
    }

    void WriteCurveValues(std::int32_t target, std::int32_t year, const std::vector<double>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            TRowValues row = Row("TARGET", target);
            row.SetInteger("YEAR", year);
            row.SetInteger("NUM", static_cast<std::int32_t>(i + 1));
            row.SetFloat("VALUE", values[i]);
            rows_.Add("wrm_curves_targets", row);
        }
    }

    void WriteTargets() {
        int num = 0;
        Renew(scenario_.Targets(), kGentitiesSequence);
        // The four position columns are not in every database: they are written only where the table has
        // them, as the open reads them only where it finds them.
        const TDBResult shape = db_.Execute("SELECT * FROM wrm_targets WHERE false");
        const TDBRow columns = shape.Row(0);
        for (TTarget* target : scenario_.Targets()) {
            TRowValues row = Row("ID", target->ID());
            // The target's place in the list, which the open orders by: targets of equal priority share
            // water in list order, so an order by priority alone would change the results after a trip
            // through the database.
            row.SetInteger("NUM", ++num);
            for (const auto& [column, value] :
                 {std::pair{"X_CANVAS", target->X_CANVAS}, std::pair{"Y_CANVAS", target->Y_CANVAS},
                  std::pair{"LABEL_X", target->LABEL_X}, std::pair{"LABEL_Y", target->LABEL_Y}})
                if (columns.HasField(column))
                    row.SetInteger(column, value);
            row.SetInteger("REF", IdOf(target->REF));
            if (target->RETURN_NODE)
                row.SetInteger("RETURN_NODE", target->RETURN_NODE->ID());
            row.SetInteger("SCENARIO", scenario_.id);
            WriteColumns(row, kTargetColumns, *target);
            rows_.Add("wrm_targets", row);
            WriteCurveValues(target->ID(), 0, target->PatternValues);
            for (const TRecPeriod& period : target->curve_target)
                WriteCurveValues(target->ID(), period.YEAR, period.Values);
        }
    }

    void WriteNamedRow(TNet& item, const char* table, const std::string& description) {
        TRowValues row = Row("ID", item.ID());
        row.SetInteger("SCENARIO", scenario_.id);
        row.SetString("NAME", item.NAME());
        row.SetString("DESCR", description);
        rows_.Add(table, row);
    }

    void WriteMultiObjectiveFunctions() {
        Renew(scenario_.MultiObjectiveFunctions(), kMultiObjectiveFunctionsSequence);
        for (TMultiObjectiveFunction* function : scenario_.MultiObjectiveFunctions()) {
            WriteNamedRow(*function, "wrm_multiobjective_functions", function->DESCR);
            for (int k = 1; k <= function->Count(); ++k) {
                TRowValues objective = Row("mobj_function", function->ID());
                objective.SetInteger("NUM", k);
                rows_.Add("wrm_objective_functions", objective);
                const TObjectiveFunction& criteria = *function->GetObjectiveFunction(k - 1);
                for (int j = 1; j <= criteria.Count(); ++j) {
                    TObjFktCriterion& criterion = *criteria.GetCriterion(j - 1);
                    criterion.Number = j;
                    TRowValues row = Row("mobj_function", function->ID());
                    row.SetInteger("NUM_OBJ_FCTN", k);
                    row.SetInteger("NUM", j);
                    row.SetInteger("TYPE", criterion.Type);
                    SetReference(row, criterion.Reference);
                    row.SetFloat("WEIGHT", criterion.Weight);
                    rows_.Add("wrm_of_criteria", row);
                }
            }
        }
    }

    void WriteControlVarSets() {
        Renew(scenario_.ControlVariablesSets(), kControlVariablesSetsSequence);
        for (TControlVariablesSet* set : scenario_.ControlVariablesSets()) {
            WriteNamedRow(*set, "wrm_control_var_sets", set->DESCR);
            for (int j = 1; j <= set->Count(); ++j) {
                TControlVariable& variable = *set->GetItem(j - 1);
                variable.Number = j;
                TRowValues row = Row("control_var_set", set->ID());
                row.SetInteger("num", j);
                row.SetInteger("type", variable.Type);
                row.SetInteger("distribution", variable.Distribution);
                SetReference(row, variable.Reference);
                row.SetFloat("MINVAL", variable.Minimum);
                row.SetFloat("MAXVAL", variable.Maximum);
                rows_.Add("wrm_control_vars", row);
            }
        }
    }

    template <typename T> void WriteCalculations(TListNet<T>& list) {
        Renew(list, kCalculationsSequence);
        for (T* calculation : list) {
            TRowValues row = Row("id", calculation->ID());
            row.SetInteger("scenario", scenario_.id);
            WriteColumns<TCalculation>(row, kCalculationColumns, *calculation);
            rows_.Add("wrm_calculations", row);
        }
    }

    void WriteSimulations() {
        WriteCalculations(scenario_.Simulations());
        for (const TSimulation* simulation : scenario_.Simulations()) {
            TRowValues row = Row("id", simulation->ID());
            row.SetInteger("optimisation",
                           IdOf(dynamic_cast<const TOptimisation*>(simulation->ParentOptimisation)));
            rows_.Add("wrm_simulations", row);
            for (const auto& data : simulation->ControlVarData()) {
                TRowValues value = Row("control_var_set", data->Variable->VariablesSet->ID());
                value.SetInteger("num_contr_var", data->Variable->Number);
                value.SetInteger("num", data->Num);
                value.SetInteger("Simulation", simulation->ID());
                value.SetFloat("Value", data->Value);
                rows_.Add("wrm_control_var_data", value);
            }
            for (const auto& data : simulation->CriterionData()) {
                const TObjectiveFunction& owner = *data->Criterion->Owner;
                TRowValues value = Row("mobj_function", owner.MultiObjectiveFunction->ID());
                value.SetInteger("num_obj_fctn", owner.MultiObjectiveFunction->IndexOf(&owner) + 1);
                value.SetInteger("num_crit", data->Criterion->Number);
                value.SetInteger("Simulation", simulation->ID());
                value.SetFloat("Value", data->DataValue);
                rows_.Add("wrm_criterion_data", value);
            }
        }
    }

    void WriteRuleSets() {
        Renew(scenario_.RulesSets(), kRulesSetsSequence);
        for (TRulesSet* set : scenario_.RulesSets()) {
            TRowValues row = Row("id", set->ID());
            row.SetInteger("scenario", scenario_.id);
            row.SetInteger("simulation", IdOf(dynamic_cast<const TSimulation*>(set->Simulation)));
            row.SetString("name", set->NAME());
            row.SetString("name_en", set->NAME_EN);
            row.SetString("descr", set->DESCR);
            row.SetString("descr_en", set->DESCR_EN);
            row.SetFloat("perf_index", set->PERF_INDEX);
            rows_.Add("wrm_rule_sets", row);
            for (const TReservoirRulePair& pair : set->ReservoirRules)
                for (int season = 0; season < 2; ++season) {
                    const TReservoirRule& rule = pair[static_cast<std::size_t>(season)];
                    TRowValues values = Row("rule_set", set->ID());
                    values.SetInteger("reservoir", IdOf(rule.Reservoir));
                    values.SetBoolean("parametric", rule.Parametric);
                    values.SetInteger("season", season);
                    values.SetInteger("year", 0);
                    SetRuleValue(values, "a", rule.A);
                    SetRuleValue(values, "b", rule.B);
                    SetRuleValue(values, "volume", rule.TargetVolume);
                    rows_.Add("wrm_rule_sets_reservoirs", values);
                }
            for (const TBHGroupRule& rule : set->BHGroupRules) {
                TRowValues values = Row("rule_set", set->ID());
                values.SetInteger("bh_group", IdOf(rule.BoreholeGroup));
                SetRuleValue(values, "threshold_lo", rule.LowerThreshold);
                SetRuleValue(values, "threshold_up", rule.UpperThreshold);
                rows_.Add("wrm_rule_sets_borehole_groups", values);
            }
        }
    }

    void WritePairedStructures() {
        for (const TAqueductStructure* structure : scenario_.AqueductStructures())
            if (structure->PairedStructure())
                db_.Execute("UPDATE wrm_aqueduct_structures SET REVERSE_AQ = " +
                            Number(structure->PairedStructure()->ID()) +
                            "\nWHERE wrm_aqueduct_structures.ID = " + Number(structure->ID()));
    }

    TDBConnection& db_;
    TRowBatch rows_;
    // The series whose header rows are in; their records go in together at the end.
    TTimeseriesList series_;
    TMorvaneScenario& scenario_;
    bool newIds_;
};

// Hm3 per month, as every new scenario starts.
constexpr std::uint8_t kNewScenarioDischargeUnit = 2;

bool IsPlant(const TNet* item) {
    return dynamic_cast<const TWaterTreatmentPlant*>(item);
}

// "Component -> plant" for every stored reference that would point at a plant.
std::string ReferencesToPlants(const TMorvaneScenario& scenario) {
    std::string found;
    const auto note = [&found](const TNet& from, const TNet* to) {
        if (IsPlant(to))
            found += (found.empty() ? "" : ", ") + from.NAME() + " -> " + to->NAME();
    };
    for (const TConduit* conduit : scenario.Conduits()) {
        note(*conduit, conduit->NODE_UP);
        note(*conduit, conduit->NODE_DOWN);
    }
    for (const TReservoir* reservoir : scenario.Reservoirs())
        note(*reservoir, reservoir->SPILL_NODE);
    for (const TBoreholeGroup* group : scenario.BoreholeGroups())
        note(*group, group->NODE);
    for (const TInflow* inflow : scenario.Inflows())
        note(*inflow, inflow->NODE);
    for (const TTarget* target : scenario.Targets()) {
        note(*target, target->REF);
        note(*target, target->RETURN_NODE);
    }
    for (const TMultiObjectiveFunction* function : scenario.MultiObjectiveFunctions())
        for (int k = 0; k < function->Count(); ++k)
            for (int j = 0; j < function->GetObjectiveFunction(k)->Count(); ++j)
                note(*function, function->GetObjectiveFunction(k)->GetCriterion(j)->Reference);
    for (const TControlVariablesSet* set : scenario.ControlVariablesSets())
        for (int j = 0; j < set->Count(); ++j)
            note(*set, set->GetItem(j)->Reference);
    return found;
}

} // namespace

std::vector<std::string> UnstoredParts(const model::TMorvaneScenario& scenario) {
    std::vector<std::string> parts;
    std::string plants;
    for (const TWaterTreatmentPlant* plant : scenario.WaterTreatmentPlants())
        plants += (plants.empty() ? "" : ", ") + plant->NAME();
    if (!plants.empty())
        parts.push_back(platform::formatText(platform::tr("water-treatment plants: %s"), plants));
    int bent = 0;
    int shown = 0;
    for (const TConduit* conduit : scenario.Conduits()) {
        bent += conduit->vis_nodes.empty() ? 0 : 1;
        shown += conduit->vis_name_label_segment != 0 || conduit->vis_virtual_element ? 1 : 0;
    }
    for (const TNetGentity* entity : scenario.Entities())
        shown += entity->vis_show_text_name ? 0 : 1;
    for (const TTarget* target : scenario.Targets())
        shown += target->vis_show_text_name ? 0 : 1;
    if (bent > 0)
        parts.push_back(platform::formatText(platform::tr("the bends of %d drawn lines"), bent));
    if (shown > 0)
        parts.push_back(platform::formatText(
            platform::tr("the display settings of %d elements (hidden names, label places)"), shown));
    int free = 0;
    int commented = 0;
    for (const TMvTSeries* series : scenario.TimeSeries()) {
        const TNet* owner = series->OwnerElement();
        const auto* reservoir = dynamic_cast<const TReservoir*>(owner);
        const auto* inflow = dynamic_cast<const TInflow*>(owner);
        const bool held = (reservoir && (reservoir->runoff() == series || reservoir->rain() == series ||
                                         reservoir->evaporation() == series)) ||
                          (inflow && inflow->TS() == series);
        free += held ? 0 : 1;
        bool comment = false;
        for (int s = 1; s <= series->SectionCount(); ++s)
            comment = comment || !series->Sections(s).Comment().empty();
        commented += held && comment ? 1 : 0;
    }
    if (free > 0)
        parts.push_back(
            platform::formatText(platform::tr("%d time series of the scenario's own list"), free));
    // The series tables have no column for a comment.
    if (commented > 0)
        parts.push_back(platform::formatText(platform::tr("the comments of %d time series"), commented));
    // The scenario table has no column for it either; an opened scenario starts with a new one's unit.
    if (scenario.anim_discharge_unit != kNewScenarioDischargeUnit)
        parts.push_back(platform::tr("the discharge unit of the animation, which opens as hm3/m"));
    return parts;
}

void WriteScenarioToDb(TDBConnection& connection, TMorvaneScenario& scenario) {
    const std::string references = ReferencesToPlants(scenario);
    if (!references.empty())
        throw EDatabaseError(platform::formatText(
            platform::tr(
                "Water-treatment plants are not stored in the database, but these components refer to "
                "one: %s. Remove the references before saving to the database."),
            references));
    struct TIdleAtEnd {
        TMorvaneScenario& scenario;
        ~TIdleAtEnd() { scenario.SetSystemState(TSystemState::Idle); }
    } idle{scenario};
    scenario.SetSystemState(TSystemState::Saving);
    TScenarioWriter(connection, scenario).Write();
    scenario.SetScenarioName(scenario.ScenarioName());
    scenario.MorvaneSession().SetCurrentScenario(&scenario);
}

} // namespace db
