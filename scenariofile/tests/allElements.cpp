#include "scenariofile/tests/allElements.h"

#include "db/flagsComponent.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "tslib/dates.h"

#include <sstream>

namespace scenariofile_test {

using namespace model;
using tslib::EncodeDate;

namespace {

std::vector<double> Pattern(double first) {
    std::vector<double> values;
    for (int month = 0; month < 12; ++month)
        values.push_back(first + month * 0.5);
    return values;
}

TTarget* AddTarget(TNetScenario& scenario, TTargetCategory category, TGentity* reference,
                   const std::string& name) {
    auto* target = new TTarget(scenario);
    target->CATEGORY = category;
    target->REF = reference;
    target->SetNAME(name);
    target->PRIORITY = 1 + static_cast<int>(category) % 8;
    target->PatternValues = Pattern(static_cast<double>(category));
    target->X_CANVAS = 10 * static_cast<int>(category);
    return target;
}

template <typename T> T* Connect(TNetScenario& scenario, TNode* up, TNode* down, const std::string& name) {
    auto* conduit = new T(scenario);
    conduit->NODE_UP = up;
    conduit->NODE_DOWN = down;
    conduit->SetNAME(name);
    return conduit;
}

} // namespace

TMvTSeries* MonthlySeries(TNetScenario& scenario, int year, int months, int sections) {
    static const db::TFlagsComponent flags;
    auto* series = new TMvTSeries(scenario, flags, nullptr);
    series->SetTimeStep(tslib::TTimeStep::Monthly);
    series->SetStrictTimeStep(true);
    series->SetMUnit("hm3");
    const tslib::TDateTime first = EncodeDate(year, 1, 1);
    for (int section = 1; section <= sections; ++section)
        for (int k = 0; k < months; ++k)
            series->AddToSection(section, {.Date = tslib::IncMonth(first, k),
                                           .Value = section * 1000 + k + 0.25,
                                           .IsNull = section == 2 && k == 3});
    series->Records(1, 1).SetFlagString("ESTIMATED");
    return series;
}

std::string SeriesText(const TMvTSeries& series) {
    std::ostringstream text;
    series.WriteToStream(text);
    return text.str();
}

TMorvaneScenario& BuildAllElementsScenario(TMorvaneScenario& s) {
    s.id = 42;
    s.SetScenarioName("Λίμνη Μόρνου");
    s.descr = "  Every element of the document\r\nin two lines \t";
    s.last_user = "hydro";
    s.last_date = tslib::EncodeDateTime(2021, 3, 4, 5, 6, 7);
    s.report = "Report & <notes>";
    s.SetStartDate(EncodeDate(1990, 1, 1));
    s.SetEndDate(EncodeDate(1992, 12, 31));
    s.SetHydroScenarioCount(3);
    s.actual_discharge_capacity = false;
    s.common_bh_threshold = true;
    s.bh_lo_threshold = 0.25;
    s.bh_up_threshold = 0.75;
    s.seasons = 2;
    s.wet_season_start_date = EncodeDate(1990, 10, 1);
    s.dry_season_start_date = EncodeDate(1991, 4, 1);
    s.calc_bh_threshold = true;
    s.calc_a_and_b_coeff = true;
    s.opt_maxn = 500;
    s.opt_population = 20;
    s.opt_convergence = 0.001;
    s.anim_discharge_unit = 0;
    s.nr_steps_rules = 50;
    s.lambda = 3;
    s.param_p = -7;
    s.price_buy_day_energy = 0.1;
    s.price_buy_night_energy = 1.0 / 3.0;
    s.price_sell_day_energy = 12345678.9;
    s.price_sell_night_energy = 1e20;
    s.price_sell_water = 1.5e-7;

    auto* source = new TRiverNode(s);
    source->SetNAME("Κόμβος Α");
    source->SetCanvasX(100);
    source->SetCanvasY(50);
    source->LABEL_X = -5;
    source->DESCR = " upstream ";
    auto* outlet = new TRiverNode(s);
    outlet->ALLOW_DOWNSTREAM_FLOW = false;
    auto* junction = new TJunction(s);
    junction->vis_show_text_name = false;
    auto* plant = new TWaterTreatmentPlant(s);
    plant->SetCanvasX(300);

    auto* lake = new TReservoir(s);
    lake->SetNAME("Mornos");
    lake->reservoir_hsvb = {{380, 400, 440}, {5.5, 10.25, 20}, {100, 300, 780}};
    lake->SetMIN_LEVEL(385);
    lake->SetMAX_LEVEL(435.5);
    lake->SetINIT_LEVEL(420);
    lake->SPILL_NODE = outlet;
    lake->SeasonParameters = {{{.A = 0.5, .B = 0.25}, {.A = kMissingValue, .B = -0.125}}};
    lake->OptimisationResults = {{{{.A = 1, .B = 2}, {.A = 3, .B = 4}}},
                                 {{{.A = 5.5, .B = 6}, {.A = 7, .B = 8}}}};
    for (std::size_t m = 0; m < lake->reservoir_leakage.size(); ++m)
        lake->reservoir_leakage[m] = {.a = 0.01 * m, .b = 1, .c = 2, .d = 3, .sigma = 0.5};
    lake->SetRunoffTS(MonthlySeries(s, 1990, 36, 3));
    lake->SetEvaporationHistTS(MonthlySeries(s, 1960, 24, 1));
    lake->evaporation_hist()->SetID(777);

    auto* pond = new TReservoir(s);
    pond->OPER_RULE_TYPE = kTargetVolumeRule;
    pond->SUBCAREA = 12.5;
    pond->reservoir_hsvb = {{10, 20}, {1, 2}, {0, 50}};
    pond->SPILL_NODE = junction;
    pond->TargetVolumes = {25, 30};

    auto* river = Connect<TRiver>(s, source, lake, "Ποταμός");
    river->vis_nodes = {{120, 60}, {140, -70}};
    river->vis_name_label_segment = 1;
    river->INLETLEVEL = 402.5;
    river->OUTLETLEVEL = 398;
    river->LeakageCoefficient = 0.03;
    auto* turbine = Connect<TTurbine>(s, lake, outlet, "Turbine");
    turbine->discharge_capacity = {{.Date = 0, .HEAD = {10, 20}, .VAL = {30, 40}},
                                   {.Date = EncodeDate(1991, 5, 1), .HEAD = {15}, .VAL = {35}}};
    turbine->psi_curve = {{.Date = 0, .HEAD = {10, 50, 90}, .VAL = {0.8, 0.85, 0.9}}};
    turbine->INST_CAPACITY = 120;
    turbine->UNITS = 2;
    turbine->FIRM_PROFIT = 0.05;
    turbine->SECOND_PROFIT = 0.02;
    turbine->PARAM_E = 9.81;
    auto* pump = Connect<TPump>(s, junction, pond, "Pump");
    pump->BOOSTER = true;
    pump->UNIT_PUMP_COST = 0.07;
    pump->vis_virtual_element = true;
    auto* forward = Connect<TAqueduct>(s, lake, junction, "Aqueduct to town");
    forward->leakage_conduit = {{.DATE_LEAK = 0, .VAL = 0.02},
                                {.DATE_LEAK = EncodeDate(1991, 1, 1), .VAL = 0.05}};
    forward->discharge_capacity = {{.Date = 0, .HEAD = {0}, .VAL = {18}}};
    forward->UNIT_WATER_COST = 0.3;
    forward->ACTIVATION_COST = 1000;
    forward->DECREASE_COEFF = 0.1;
    forward->OUTLET_VAR = true;
    auto* backward = Connect<TAqueduct>(s, junction, lake, "Aqueduct back");
    backward->leakage_conduit = {{.DATE_LEAK = 0, .VAL = 0}};
    backward->SetPairedStructure(forward);

    auto* inflow = new TInflow(s);
    inflow->NODE = source;
    inflow->SetCanvasX(80);
    inflow->SetTS(MonthlySeries(s, 1990, 36, 3));
    auto* dry = new TInflow(s);
    dry->NODE = outlet;
    auto* wells = new TBoreholeGroup(s);
    wells->NODE = junction;
    wells->PUMP_CAPACITY = 0.8;
    wells->SPEC_ENERGY = 0.45;
    wells->THRESHOLD_LO = 0.2;

    AddTarget(s, TTargetCategory::Irrigation, junction, "Irrigation");
    auto* supply = AddTarget(s, TTargetCategory::WaterSupply, plant, "Ύδρευση");
    supply->RETURN_NODE = outlet;
    supply->RETURN_RATIO = 0.3;
    supply->ACTIVE = true;
    supply->USE_CONST_VAL = true;
    supply->CONST_DATA_VAL = 12.5;
    supply->DESCR = "Athens";
    supply->curve_target = {{.YEAR = 1991, .Values = Pattern(20)}, {.YEAR = 1992, .Values = Pattern(30)}};
    AddTarget(s, TTargetCategory::MinFlow, river, "Min flow")->WEIGHT = 2.5;
    AddTarget(s, TTargetCategory::MaxFlow, forward, "Max flow")->FAILURE = 0.1;
    AddTarget(s, TTargetCategory::ConstFlow, backward, "Const flow");
    auto* minVolume = AddTarget(s, TTargetCategory::MinVolume, lake, "Min volume");
    AddTarget(s, TTargetCategory::MaxVolume, lake, "Max volume")->vis_show_text_name = false;
    AddTarget(s, TTargetCategory::NoSpill, pond, "No spill")->LABEL_Y = -3;
    AddTarget(s, TTargetCategory::PowerGeneration, turbine, "Power");

    auto* objectives = new TMultiObjectiveFunction(s);
    objectives->SetNAME("Cost and failures");
    objectives->DESCR = "two functions";
    objectives->GetObjectiveFunction(0)->AddCriterion(3, lake, 1.5)->Number = 1;
    objectives->GetObjectiveFunction(0)->AddCriterion(1, minVolume, 0.5)->Number = 2;
    TObjectiveFunction* second = objectives->AddObjectiveFunction();
    second->AddCriterion(11, nullptr, 2)->Number = 1;

    auto* variables = new TControlVariablesSet(s);
    variables->SetNAME("Rules");
    auto* level = new TControlVariable(variables);
    variables->Add(level);
    level->Type = 4;
    level->Distribution = 12;
    level->Reference = lake;
    level->Minimum = 380;
    level->Maximum = 440;
    level->Number = 1;
    auto* demand = new TControlVariable(variables);
    variables->Add(demand);
    demand->Type = 9;
    demand->Reference = supply;
    demand->Maximum = kMissingValue;
    demand->Number = 2;
    return s;
}

} // namespace scenariofile_test
