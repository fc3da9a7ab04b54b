// Whole scenarios saved into and opened from a real server.
#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/kvRows.h"
#include "db/scenarioWriter.h"
#include "db/sqlOperations.h"
#include "db/tests/networkPath.h"
#include "db/tests/serverBehindPath.h"
#include "db/tests/storageTest.h"
#include "db/tests/withoutPlants.h"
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
#include "model/testing/modelFixture.h"
#include "model/testing/realisticNetwork.h"
#include "model/testing/recordingWindows.h"
#include "platform/exception.h"
#include "scenariofile/scenarioFile.h"
#include "scenariofile/scenarioWriter.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/refusedRights.h"
#include "tests/support/tempFolder.h"
#include "tslib/dates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace model;
using db_testing::expectToldAs;
using db_testing::StorageTest;

using TTableCounts = std::map<std::string, int>;

std::string Document(const TMorvaneScenario& scenario) {
    std::ostringstream text;
    scenariofile::WriteScenarioXml(scenario, text);
    return text.str();
}

template <typename T> const T& SameItem(const TListNet<T>& list, const T& item) {
    T* found = nullptr;
    EXPECT_TRUE(list.FindByID(item.ID(), found)) << item.NAME();
    return *found;
}

void ExpectSameResults(const std::vector<double>& opened, const std::vector<double>& original,
                       const std::string& what) {
    ASSERT_EQ(opened.size(), original.size()) << what;
    for (std::size_t i = 0; i < opened.size(); ++i)
        ASSERT_EQ(opened[i], original[i]) << what << " step " << i + 1;
}

void ExpectSameSeries(const TMvTSeries* opened, const TMvTSeries* original, const std::string& what) {
    ASSERT_EQ(opened == nullptr, original == nullptr) << what;
    if (!original)
        return;
    ASSERT_EQ(opened->SectionCount(), original->SectionCount()) << what;
    EXPECT_EQ(opened->Precision(), original->Precision()) << what;
    EXPECT_EQ(opened->MUnit(), original->MUnit()) << what;
    for (int s = 1; s <= original->SectionCount(); ++s) {
        const auto& a = opened->Sections(s);
        const auto& b = original->Sections(s);
        ASSERT_EQ(a.Count(), b.Count()) << what;
        for (int i = 0; i < b.Count(); ++i) {
            ASSERT_EQ(a.Items(i).Date(), b.Items(i).Date()) << what;
            ASSERT_EQ(a.Items(i).IsNull(), b.Items(i).IsNull()) << what;
            ASSERT_EQ(a.Items(i).Value(), b.Items(i).Value()) << what << " section " << s << " record " << i;
        }
    }
}

// The series of every reservoir and inflow, record by record.
void ExpectSameComponentSeries(const TMorvaneScenario& opened, const TMorvaneScenario& original) {
    for (const TReservoir* reservoir : original.Reservoirs()) {
        const TReservoir& copy = SameItem(opened.Reservoirs(), *reservoir);
        ExpectSameSeries(copy.runoff(), reservoir->runoff(), reservoir->NAME() + " runoff");
        ExpectSameSeries(copy.rain(), reservoir->rain(), reservoir->NAME() + " rain");
        ExpectSameSeries(copy.evaporation(), reservoir->evaporation(), reservoir->NAME() + " evaporation");
    }
    for (const TInflow* inflow : original.Inflows())
        ExpectSameSeries(SameItem(opened.Inflows(), *inflow).TS(), inflow->TS(), inflow->NAME());
}

// Both scenarios simulated; every result array of every component and target, bit for bit.
void ExpectSameSimulation(TMorvaneScenario& opened, TMorvaneScenario& original,
                          model_testing::RecordingMessageWindow& messages) {
    for (TMorvaneScenario* scenario : {&original, &opened}) {
        scenario->MorvaneSession().SetCurrentScenario(scenario);
        ASSERT_TRUE((new TSimulation(*scenario))->Execute()) << testing::PrintToString(messages.shown);
    }
    for (const TNode* node : original.Nodes()) {
        const TNode& copy = SameItem(opened.Nodes(), *node);
        for (const auto results : {&TNode::ExternalInflowResults, &TNode::BoreholeInflowResults,
                                   &TNode::StructureInflowResults, &TNode::StructureOutflowResults,
                                   &TNode::SupplyDeliveryResults, &TNode::IrrigationDeliveryResults,
                                   &TNode::ReturnInflowResults, &TNode::DownstreamOutflowResults})
            ExpectSameResults(copy.*results, node->*results, node->NAME());
    }
    for (const TReservoir* reservoir : original.Reservoirs()) {
        const TReservoir& copy = SameItem(opened.Reservoirs(), *reservoir);
        for (const auto results :
             {&TReservoir::RiverInflowResults, &TReservoir::RiverOutflowResults, &TReservoir::RunoffResults,
              &TReservoir::RainfallResults, &TReservoir::EvaporationResults, &TReservoir::LeakageResults,
              &TReservoir::SpillResults, &TReservoir::ReleaseResults, &TReservoir::StorageResults,
              &TReservoir::LevelResults})
            ExpectSameResults(copy.*results, reservoir->*results, reservoir->NAME());
    }
    for (const TConduit* conduit : original.Conduits())
        ExpectSameResults(SameItem(opened.Conduits(), *conduit).DischargeResults, conduit->DischargeResults,
                          conduit->NAME() + " discharge");
    for (const TTarget* target : original.Targets()) {
        const TTarget& copy = SameItem(opened.Targets(), *target);
        EXPECT_EQ(copy.FailedStepResults, target->FailedStepResults) << target->NAME();
        EXPECT_EQ(copy.StepDeficits, target->StepDeficits) << target->NAME();
    }
}

class ScenarioStorageTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        configure(module.ZConnectionMv);
        module.ZConnectionMv.Connect();
        project.model = static_cast<std::uint8_t>(TKvModel::KvMorvane);
        project.short_descr = "Basin";
        project.id = db::Insert(module.ZConnectionMv, project);
        module.ZConnectionMv.Commit();
    }

    void TearDown() override {
        while (session.Count() > 0)
            delete session.Last();
        module.ZConnectionMv.Disconnect();
        StorageTest::TearDown();
    }

    TMorvaneScenario& NewScenario(const std::string& name) {
        auto& scenario = *new TMorvaneScenario(session);
        session.SetCurrentScenario(&scenario);
        scenario.SetScenarioName(name);
        scenario.project = std::make_unique<TKvProject>(project);
        return scenario;
    }

    TMorvaneScenario& Realistic(const std::string& name, unsigned seed) {
        TMorvaneScenario& scenario = NewScenario(name);
        model_testing::BuildRealisticNetwork(scenario,
                                             {.Reservoirs = 3,
                                              .RiverNodes = 5,
                                              .Rivers = 6,
                                              .Aqueducts = 3,
                                              .BoreholeGroups = 1,
                                              .Pumps = 1,
                                              .Turbines = 1,
                                              .Targets = 8,
                                              .HydroScenarios = 2,
                                              .Years = 2},
                                             seed);
        for (TMvTSeries* series : scenario.TimeSeries())
            series->SetPrecision(12);
        // Built offline: its ids may already be taken in the database, so its first save draws new ones.
        scenario.NeedsNewIds = true;
        return scenario;
    }

    // Every kind of component, series (one with flags of its own), rules set, objective, control
    // variable and run the model has.
    TMorvaneScenario& Fullest(const std::string& name, unsigned seed) {
        TMorvaneScenario& scenario = Realistic(name, seed);
        TMvTSeries& series = *scenario.Reservoirs().Get(0)->runoff();
        series.SetFlagDefinitions("MYFLAG=1 WIDE=3");
        series.Sections(1).Items(0).SetFlagValue("MYFLAG", 1);
        series.Sections(1).Items(1).SetFlagValue("WIDE", 6);
        auto& objectives = *new TMultiObjectiveFunction(scenario);
        objectives.SetNAME("objectives");
        TObjectiveFunction& first = *objectives.GetObjectiveFunction(0);
        first.AddCriterion(static_cast<std::uint8_t>(TCriterionType::TotalPumpingCost), nullptr, 2);
        first.AddCriterion(static_cast<std::uint8_t>(TCriterionType::AverageAnnualDeficit),
                           scenario.Targets().Get(0), 1);
        objectives.AddObjectiveFunction()->AddCriterion(
            static_cast<std::uint8_t>(TCriterionType::TotalWaterLosses), scenario.Reservoirs().Get(1), 0.5);
        auto& variables = *new TControlVariablesSet(scenario);
        variables.SetNAME("variables");
        auto* variable = new TControlVariable(&variables);
        variables.Add(variable);
        variable->Type = 3;
        variable->Reference = scenario.BoreholeGroups().Get(0);
        variable->Maximum = 10;
        auto& optimisation = *new TOptimisation(scenario, &variables, &objectives);
        optimisation.SetStartCalculation(tslib::EncodeDateTime(2024, 5, 6, 7, 8, 9));
        auto& kept = *new TSimulation(scenario);
        optimisation.AdoptCandidate(kept);
        auto criterion = std::make_unique<TObjFktCriterionData>(first.GetCriterion(0));
        criterion->DataValue = 1.5;
        kept.AddCriterionData(std::move(criterion));
        auto value = std::make_unique<TControlVarData>(variable, 0);
        value->Value = 0.25;
        kept.AddControlVarData(std::move(value));
        auto& run = *new TSimulation(scenario);
        run.SetNAME("own run");
        TRulesSet& rules = *RulesSetFromScenario(scenario);
        rules.SetNAME("rules");
        rules.Simulation = &run;
        run.RulesSet = &rules;
        return scenario;
    }

    // A version whose series hold more sections than one batch of record rows.
    TMorvaneScenario& Large(const std::string& name) {
        TMorvaneScenario& scenario = NewScenario(name);
        model_testing::BuildRealisticNetwork(scenario, model_testing::kManySectionsNetwork, 7);
        scenario.NeedsNewIds = true;
        return scenario;
    }

    int LoseAtEveryStatement(const std::function<void()>& command,
                             const std::function<void(const db::EConnectionLost&)>& check) {
        return loseAtEveryStatement(module.ZConnectionMv, command, check);
    }

    TMorvaneScenario& Open(std::int32_t version) {
        const bool opened =
            module.ImportScenario(session, [version, this](TMorvaneScenario& scenario, std::int32_t) {
                scenario.id = version;
                db::Load(module.ZConnectionMv, scenario);
                return true;
            });
        EXPECT_TRUE(opened);
        return *session.GetCurrentScenario();
    }

    // Rows of every table of the schema.
    TTableCounts CountEveryTable() {
        TTableCounts counts;
        const auto tables = module.ZConnectionMv.Execute("SELECT table_name FROM information_schema.tables "
                                                         "WHERE table_schema = 'hydro' ORDER BY table_name");
        for (int t = 0; t < tables.RecordCount(); ++t) {
            const std::string table = tables.Row(t).AsString("table_name");
            counts[table] = countRows("SELECT 1 FROM hydro." + table);
        }
        return counts;
    }

    int Count(const std::string& sql) { return countRows(sql); }

    db::TDBModule module;
    TKvProject project;
    TMorvaneSession session;
    model_testing::RecordingWindows windows{session};
    testing_support::RecordingMessageBox messageBox;
    model_testing::RecordingMessageWindow messageWindow;

private:
    ScopedWindowPorts windowScope_{&windows, &windows, nullptr, nullptr};
    platform::ScopedUserPorts userScope_{&messageBox, &windows, nullptr};
    ScopedModelPorts modelScope_{&messageWindow, nullptr, nullptr};
};

TEST_F(ScenarioStorageTest, BenchmarkFileThroughTheDatabaseComesBackTheSame) {
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, MORVANE_SOURCE_DIR "/examples/benchmark.mvs"));
    TMorvaneScenario& original = *session.GetCurrentScenario();
    EXPECT_TRUE(original.NeedsNewIds);
    original.project = std::make_unique<TKvProject>(project);

    // Its plants are referred to, and plants are not stored: refused before anything is written.
    ASSERT_FALSE(original.WaterTreatmentPlants().Count() == 0);
    const TTableCounts before = CountEveryTable();
    try {
        module.ExportScenario(original);
        FAIL() << "saved";
    } catch (const db::EDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("Water-treatment plants are not stored in the database"),
                  std::string::npos);
    }
    EXPECT_EQ(CountEveryTable(), before);
    EXPECT_EQ(original.id, -1);
    // A refused Save As leaves the scenario as it was, although its dialog named and stored the version.
    const std::string name = original.ScenarioName();
    original.SetModified(true);
    EXPECT_THROW(module.ExportScenarioAs(original,
                                         [this](TMorvaneScenario& saved) {
                                             saved.SetScenarioName("bench-db");
                                             saved.descr = "described";
                                             db::Store(module.ZConnectionMv, saved, false);
                                             return true;
                                         }),
                 db::EDatabaseError);
    EXPECT_EQ(CountEveryTable(), before);
    EXPECT_EQ(original.ScenarioName(), name);
    EXPECT_EQ(original.descr, "");
    EXPECT_EQ(original.id, -1);
    EXPECT_EQ(original.parent, -1);
    EXPECT_TRUE(original.NeedsNewIds);
    EXPECT_TRUE(original.Modified());
    messageBox.clear();

    while (original.WaterTreatmentPlants().Count() > 0)
        delete original.WaterTreatmentPlants().Get(0);
    ASSERT_TRUE(module.ExportScenario(original));
    EXPECT_FALSE(original.NeedsNewIds);
    EXPECT_FALSE(original.Modified());
    EXPECT_EQ(Count("SELECT 1 FROM hydro.scenarios"), 1);
    // What the tables cannot keep is said once.
    ASSERT_EQ(messageBox.messages().size(), 1u);
    EXPECT_NE(messageBox.messages()[0].text.find("bends of"), std::string::npos)
        << messageBox.messages()[0].text;
    // The save drew fresh ids, so the document is taken after it; targets come back in the order they
    // were saved in. The tables keep no bends of drawn lines: the example's bends are not expected back.
    for (TConduit* conduit : original.Conduits())
        conduit->vis_nodes.clear();
    const std::string saved = Document(original);

    TMorvaneScenario& opened = Open(original.id);
    ASSERT_NE(&opened, &original);
    EXPECT_EQ(opened.id, original.id);
    EXPECT_FALSE(opened.NeedsNewIds);
    EXPECT_TRUE(Document(opened) == saved);
    ASSERT_EQ(opened.TimeSeries().Count(), original.TimeSeries().Count());
    ExpectSameComponentSeries(opened, original);

    ExpectSameSimulation(opened, original, messageWindow);
}

TEST_F(ScenarioStorageTest, TheDatabaseExampleGoesThroughTheDatabaseWhole) {
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, MORVANE_SOURCE_DIR "/examples/database.mvs"));
    TMorvaneScenario& original = *session.GetCurrentScenario();
    ASSERT_EQ(original.WaterTreatmentPlants().Count(), 0);
    original.project = std::make_unique<TKvProject>(project);
    ASSERT_TRUE(module.ExportScenario(original));
    // Nothing was left out.
    EXPECT_TRUE(messageBox.messages().empty()) << messageBox.messages()[0].text;
    const std::string saved = Document(original);
    TMorvaneScenario& opened = Open(original.id);
    EXPECT_TRUE(Document(opened) == saved);
    ExpectSameComponentSeries(opened, original);
    ExpectSameSimulation(opened, original, messageWindow);
}

// File, database, file: every kind of element, series (one with flags of its own), rule, objective,
// control variable and run come back equal and simulate the same.
TEST_F(ScenarioStorageTest, TheFullestScenarioGoesFromFileThroughTheDatabaseToFileUnchanged) {
    TMorvaneScenario& built = Fullest("fullest", 43);
    db_testing::MakeStorable(built);
    const testing_support::TempFolder folder;
    const std::string first = (folder.path() / "first.mvs").string();
    const std::string second = (folder.path() / "second.mvs").string();
    scenariofile::SaveScenarioFile(session, first);
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, first));
    TMorvaneScenario& original = *session.GetCurrentScenario();
    original.project = std::make_unique<TKvProject>(project);
    // The file does not keep the series' precision (they come back at 2 with all their digits); the
    // tables keep the records as text at that precision, so it is put back first.
    for (TMvTSeries* series : original.TimeSeries())
        series->SetPrecision(12);
    ASSERT_TRUE(module.ExportScenario(original));
    EXPECT_TRUE(messageBox.messages().empty());
    const std::string saved = Document(original);

    TMorvaneScenario& opened = Open(original.id);
    EXPECT_TRUE(Document(opened) == saved);
    scenariofile::SaveScenarioFile(session, second);
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, second));
    TMorvaneScenario& reloaded = *session.GetCurrentScenario();
    // A file names its scenario, and its series have no rows.
    opened.SetScenarioName(original.ScenarioName());
    reloaded.SetScenarioName(original.ScenarioName());
    for (TMvTSeries* series : opened.TimeSeries())
        series->SetID(0);
    EXPECT_TRUE(Document(reloaded) == Document(opened));
    ExpectSameComponentSeries(opened, original);
    for (const TReservoir* reservoir : original.Reservoirs()) {
        const TReservoir& copy = SameItem(opened.Reservoirs(), *reservoir);
        EXPECT_EQ(copy.runoff()->Sections(1).GetFlagDefinitions(),
                  reservoir->runoff()->Sections(1).GetFlagDefinitions());
        for (int i = 0; i < reservoir->runoff()->Sections(1).Count(); ++i)
            ASSERT_EQ(copy.runoff()->Sections(1).Items(i).Flags(),
                      reservoir->runoff()->Sections(1).Items(i).Flags());
    }
    ASSERT_EQ(reloaded.Simulations().Count(), original.Simulations().Count());
    ASSERT_EQ(reloaded.Optimisations().Count(), original.Optimisations().Count());
    ASSERT_EQ(reloaded.RulesSets().Count(), original.RulesSets().Count());
    ExpectSameSimulation(reloaded, original, messageWindow);
}

// The tables have no place for a series comment or the animation's discharge unit: the save says so,
// and opening the version again shows that they were indeed lost.
TEST_F(ScenarioStorageTest, TheSaveNamesTheSeriesCommentsAndTheAnimationUnitItCannotKeep) {
    TMorvaneScenario& scenario = Realistic("comments", 29);
    scenario.anim_discharge_unit = 0;
    TReservoir& reservoir = *scenario.Reservoirs().Get(0);
    ASSERT_GT(reservoir.rain()->SectionCount(), 1);
    reservoir.runoff()->Sections(1).SetComment("measured at the dam");
    reservoir.rain()->Sections(2).SetComment("first line\r\nsecond line");
    ASSERT_TRUE(module.ExportScenario(scenario));
    ASSERT_EQ(messageBox.messages().size(), 1u);
    const std::string warning = messageBox.messages()[0].text;
    EXPECT_NE(warning.find("\n- the comments of 2 time series"), std::string::npos) << warning;
    EXPECT_NE(warning.find("\n- the discharge unit of the animation, which opens as hm3/m"),
              std::string::npos)
        << warning;

    const TMorvaneScenario& opened = Open(scenario.id);
    EXPECT_EQ(opened.anim_discharge_unit, 2);
    for (const TMvTSeries* series : opened.TimeSeries())
        for (int s = 1; s <= series->SectionCount(); ++s)
            EXPECT_EQ(series->Sections(s).Comment(), "");

    // Without them nothing is said.
    messageBox.clear();
    scenario.anim_discharge_unit = 2;
    reservoir.runoff()->Sections(1).SetComment("");
    reservoir.rain()->Sections(2).SetComment("");
    session.SetCurrentScenario(&scenario);
    ASSERT_TRUE(module.ExportScenario(scenario));
    EXPECT_TRUE(messageBox.messages().empty()) << messageBox.messages()[0].text;
}

TEST_F(ScenarioStorageTest, TwoSavesMakeThreeVersionsInAChainWithOneSetOfContent) {
    TMorvaneScenario& scenario = Realistic("chain", 3);
    ASSERT_TRUE(module.ExportScenario(scenario));
    const std::int32_t first = scenario.id;
    std::vector<std::int32_t> ids;
    for (const TNetGentity* entity : scenario.Entities())
        ids.push_back(entity->ID());
    ASSERT_TRUE(module.ExportScenario(scenario));
    ASSERT_TRUE(module.ExportScenario(scenario));
    EXPECT_EQ(Count("SELECT 1 FROM hydro.scenarios"), 3);
    EXPECT_EQ(
        Count("SELECT 1 FROM hydro.scenarios WHERE id = " + std::to_string(first) + " AND parent IS NULL"),
        1);
    EXPECT_EQ(Count("SELECT 1 FROM hydro.scenarios s JOIN hydro.scenarios p ON s.parent = p.id"), 2);
    EXPECT_EQ(Count("SELECT 1 FROM hydro.wrm_scenarios"), 1);
    EXPECT_EQ(
        Count("SELECT 1 FROM hydro.gentities_scenarios WHERE scenario = " + std::to_string(scenario.id)),
        static_cast<int>(ids.size()));
    std::vector<std::int32_t> after;
    for (const TNetGentity* entity : scenario.Entities())
        after.push_back(entity->ID());
    EXPECT_EQ(after, ids);
}

TEST_F(ScenarioStorageTest, SaveAsKeepsBothVersionsCompleteAndAFailedOneRestoresTheVersion) {
    TMorvaneScenario& scenario = Realistic("first", 5);
    ASSERT_TRUE(module.ExportScenario(scenario));
    const std::int32_t first = scenario.id;
    const std::string firstDocument = Document(Open(first));
    session.SetCurrentScenario(&scenario);
    const int perVersion = Count("SELECT 1 FROM hydro.gentities_scenarios");

    const auto dialog = [this](TMorvaneScenario& saved) {
        saved.SetScenarioName("second");
        db::Store(module.ZConnectionMv, saved, false);
        return true;
    };
    scenario.NeedsNewIds = true;
    ASSERT_TRUE(module.ExportScenarioAs(scenario, dialog));
    EXPECT_NE(scenario.id, first);
    EXPECT_EQ(scenario.parent, first);
    EXPECT_EQ(Count("SELECT 1 FROM hydro.gentities_scenarios"), 2 * perVersion);
    EXPECT_EQ(
        Count("SELECT 1 FROM hydro.gentities_scenarios a JOIN hydro.gentities_scenarios b USING (gentity) "
              "WHERE a.scenario <> b.scenario"),
        0);
    EXPECT_TRUE(Document(Open(first)) == firstDocument);

    // A rule value that is no number ends the save: nothing stays, and the scenario describes the
    // version it described before.
    auto* rules = new TRulesSet(scenario);
    rules->SetNAME("rules");
    rules->ReservoirRules.push_back({});
    rules->ReservoirRules.back()[0].Reservoir = scenario.Reservoirs().Get(0);
    rules->ReservoirRules.back()[1].Reservoir = scenario.Reservoirs().Get(0);
    rules->ReservoirRules.back()[0].A = "1,2x";
    const std::int32_t id = scenario.id;
    const std::int32_t parent = scenario.parent;
    const TTableCounts before = CountEveryTable();
    // As the main window does for Save As.
    scenario.NeedsNewIds = true;
    EXPECT_THROW(module.ExportScenarioAs(scenario, dialog), platform::EConvertError);
    EXPECT_EQ(CountEveryTable(), before);
    EXPECT_EQ(scenario.id, id);
    EXPECT_EQ(scenario.parent, parent);
    EXPECT_THROW(module.ExportScenario(scenario), platform::EConvertError);
    EXPECT_EQ(CountEveryTable(), before);
    EXPECT_EQ(scenario.id, id);
    // The connection is usable after the failures.
    rules->ReservoirRules.back()[0].A = "";
    EXPECT_TRUE(module.ExportScenario(scenario));
    EXPECT_EQ(Count("SELECT 1 FROM hydro.wrm_rule_sets_reservoirs WHERE a IS NULL"), 2);
    EXPECT_EQ(Count("SELECT 1 FROM hydro.wrm_rule_sets_reservoirs WHERE b IS NULL"), 2);
}

TEST_F(ScenarioStorageTest, RunsComeBackWithTheirTimesValuesAndLinks) {
    TMorvaneScenario& scenario = Realistic("runs", 13);
    auto& objectives = *new TMultiObjectiveFunction(scenario);
    objectives.SetNAME("costs");
    TObjectiveFunction& first = *objectives.GetObjectiveFunction(0);
    first.AddCriterion(static_cast<std::uint8_t>(TCriterionType::TotalPumpingCost), nullptr, 2);
    first.AddCriterion(static_cast<std::uint8_t>(TCriterionType::AverageAnnualDeficit),
                       scenario.Targets().Get(0), 1);
    objectives.AddObjectiveFunction()->AddCriterion(
        static_cast<std::uint8_t>(TCriterionType::TotalWaterLosses), nullptr, 0.5);
    auto& variables = *new TControlVariablesSet(scenario);
    variables.SetNAME("thresholds");
    for (TBoreholeGroup* group : {scenario.BoreholeGroups().Get(0), scenario.BoreholeGroups().Get(0)}) {
        auto* variable = new TControlVariable(&variables);
        variables.Add(variable);
        variable->Type = 3;
        variable->Reference = group;
        variable->Maximum = 10;
    }

    const auto start = tslib::EncodeDateTime(2024, 5, 6, 7, 8, 9);
    const auto end = tslib::EncodeDateTime(2024, 5, 6, 7, 9, 30);
    auto& optimisation = *new TOptimisation(scenario, &variables, &objectives);
    optimisation.SetStartCalculation(start);
    optimisation.SetEndCalculation(end);
    optimisation.SetABORT(true);
    auto& kept = *new TSimulation(scenario);
    optimisation.AdoptCandidate(kept);
    kept.SetStartCalculation(start);
    kept.SetEndCalculation(end);
    for (const double value : {1.25, -3.5, 7e-9}) {
        // One per criterion, in the order of the objective functions.
        const TObjFktCriterion* criterion =
            kept.CriterionData().size() < 2
                ? first.GetCriterion(static_cast<int>(kept.CriterionData().size()))
                : objectives.GetObjectiveFunction(1)->GetCriterion(0);
        auto data = std::make_unique<TObjFktCriterionData>(criterion);
        data->DataValue = value;
        kept.AddCriterionData(std::move(data));
    }
    for (int v = 0; v < 2; ++v) {
        auto data = std::make_unique<TControlVarData>(variables.GetItem(v), 0);
        data->Value = 0.1 * (v + 1);
        kept.AddControlVarData(std::move(data));
    }
    auto& own = *new TSimulation(scenario);
    own.SetNAME("own run");
    ASSERT_TRUE(module.ExportScenario(scenario));

    TMorvaneScenario& opened = Open(scenario.id);
    ASSERT_EQ(opened.Optimisations().Count(), 1);
    ASSERT_EQ(opened.Simulations().Count(), 2);
    const TOptimisation& optimisationBack = SameItem(opened.Optimisations(), optimisation);
    EXPECT_EQ(optimisationBack.NAME(), optimisation.NAME());
    // Within a millisecond, in days.
    EXPECT_NEAR(optimisationBack.StartCalculation(), start, 1e-8);
    EXPECT_NEAR(optimisationBack.EndCalculation(), end, 1e-8);
    EXPECT_TRUE(optimisationBack.ABORT());
    ASSERT_NE(optimisationBack.MultiObjectiveFunction, nullptr);
    EXPECT_EQ(optimisationBack.MultiObjectiveFunction->NAME(), "costs");
    ASSERT_NE(optimisationBack.ControlVariablesSet, nullptr);
    EXPECT_EQ(optimisationBack.ControlVariablesSet->NAME(), "thresholds");

    const TSimulation& keptBack = SameItem(opened.Simulations(), kept);
    EXPECT_EQ(keptBack.ParentOptimisation, &optimisationBack);
    EXPECT_EQ(optimisationBack.LastSimulation(), &keptBack);
    EXPECT_NEAR(keptBack.StartCalculation(), start, 1e-8);
    EXPECT_NEAR(keptBack.EndCalculation(), end, 1e-8);
    ASSERT_EQ(keptBack.CriterionData().size(), 3u);
    std::vector<std::string> types;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(keptBack.CriterionData()[k]->DataValue, kept.CriterionData()[k]->DataValue);
        EXPECT_EQ(keptBack.CriterionData()[k]->Weight(), kept.CriterionData()[k]->Weight());
        types.push_back(keptBack.CriterionData()[k]->Crit_Type());
    }
    EXPECT_EQ(types, (std::vector<std::string>{"Total pumping cost", "Average annual deficit",
                                               "Total water losses"}));
    EXPECT_EQ(keptBack.CriterionData()[1]->Reference(), scenario.Targets().Get(0)->NAME());
    EXPECT_EQ(keptBack.ObjectiveValue(), kept.ObjectiveValue());
    ASSERT_EQ(keptBack.ControlVarData().size(), 2u);
    for (int v = 0; v < 2; ++v) {
        EXPECT_EQ(keptBack.ControlVarData()[v]->Variable, optimisationBack.ControlVariablesSet->GetItem(v));
        EXPECT_EQ(keptBack.ControlVarData()[v]->Value, 0.1 * (v + 1));
    }

    const TSimulation& ownBack = SameItem(opened.Simulations(), own);
    EXPECT_EQ(ownBack.NAME(), "own run");
    // A run never started has no times, in the table as in the model.
    EXPECT_EQ(Count("SELECT 1 FROM hydro.wrm_calculations WHERE start_time IS NULL AND end_time IS NULL AND "
                    "id = " +
                    std::to_string(own.ID())),
              1);
    EXPECT_EQ(ownBack.StartCalculation(), 0);
    EXPECT_EQ(ownBack.EndCalculation(), 0);
    EXPECT_EQ(ownBack.ParentOptimisation, nullptr);
    EXPECT_FALSE(ownBack.ABORT());
    // Freeing the opened scenario lets go of the adopted run once.
    delete &opened;
}

TEST_F(ScenarioStorageTest, RulesSetsComeBackWithTheirTextsIndexRulesAndSimulation) {
    TMorvaneScenario& scenario = Realistic("rules sets", 17);
    auto& run = *new TSimulation(scenario);
    run.SetNAME("run with rules");
    TRulesSet& described = *RulesSetFromScenario(scenario);
    described.SetNAME("Règle d'été");
    described.NAME_EN = "Summer rule";
    // Quotes, a backslash, a line break and letters outside ASCII must come back byte for byte.
    described.DESCR = "Règle d'été — Ωμέγα ≥ 2 m³\nzweite Zeile: \"größer\" \\ 水";
    described.DESCR_EN = "Summer's rule";
    described.PERF_INDEX = 0.1;
    described.Simulation = &run;
    run.RulesSet = &described;
    auto& bare = *new TRulesSet(scenario);
    bare.PERF_INDEX = -2.5e-7;
    ASSERT_FALSE(described.ReservoirRules.empty());
    ASSERT_FALSE(described.BHGroupRules.empty());
    described.ReservoirRules[0][1].B = "";
    ASSERT_TRUE(module.ExportScenario(scenario));

    TMorvaneScenario& opened = Open(scenario.id);
    ASSERT_EQ(opened.RulesSets().Count(), 2);
    for (const TRulesSet* original : {&described, &bare}) {
        const TRulesSet& back = SameItem(opened.RulesSets(), *original);
        EXPECT_EQ(back.NAME(), original->NAME());
        EXPECT_EQ(back.NAME_EN, original->NAME_EN);
        EXPECT_EQ(back.DESCR, original->DESCR);
        EXPECT_EQ(back.DESCR_EN, original->DESCR_EN);
        EXPECT_EQ(back.PERF_INDEX, original->PERF_INDEX);
        ASSERT_EQ(back.ReservoirRules.size(), original->ReservoirRules.size());
        for (std::size_t i = 0; i < back.ReservoirRules.size(); ++i)
            for (std::size_t season = 0; season < 2; ++season) {
                const TReservoirRule& rule = back.ReservoirRules[i][season];
                const TReservoirRule& was = original->ReservoirRules[i][season];
                ASSERT_NE(rule.Reservoir, nullptr);
                EXPECT_EQ(rule.Reservoir->ID(), was.Reservoir->ID());
                EXPECT_EQ(rule.Parametric, was.Parametric);
                EXPECT_EQ(rule.A, was.A);
                EXPECT_EQ(rule.B, was.B);
                EXPECT_EQ(rule.TargetVolume, was.TargetVolume);
            }
        ASSERT_EQ(back.BHGroupRules.size(), original->BHGroupRules.size());
        for (std::size_t i = 0; i < back.BHGroupRules.size(); ++i) {
            ASSERT_NE(back.BHGroupRules[i].BoreholeGroup, nullptr);
            EXPECT_EQ(back.BHGroupRules[i].BoreholeGroup->ID(),
                      original->BHGroupRules[i].BoreholeGroup->ID());
            EXPECT_EQ(back.BHGroupRules[i].UpperThreshold, original->BHGroupRules[i].UpperThreshold);
            EXPECT_EQ(back.BHGroupRules[i].LowerThreshold, original->BHGroupRules[i].LowerThreshold);
        }
    }
    EXPECT_EQ(Count("SELECT 1 FROM hydro.wrm_rule_sets WHERE descr = '' AND simulation IS NULL"), 1);
    const TRulesSet& describedBack = SameItem(opened.RulesSets(), described);
    const TSimulation& runBack = SameItem(opened.Simulations(), run);
    EXPECT_EQ(describedBack.Simulation, &runBack);
    EXPECT_EQ(runBack.RulesSet, &describedBack);
    EXPECT_TRUE(describedBack.HasCompletedSimulation());
    EXPECT_EQ(SameItem(opened.RulesSets(), bare).Simulation, nullptr);
}

TEST_F(ScenarioStorageTest, AStatementRefusedHalfWayLeavesEveryTableAsItWas) {
    TMorvaneScenario& scenario = Realistic("refused", 7);
    ASSERT_EQ(tryExecute("CREATE FUNCTION hydro.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
                         "CREATE TRIGGER refuse BEFORE INSERT ON hydro.wrm_targets "
                         "FOR EACH ROW EXECUTE FUNCTION hydro.refuse()"),
              "");
    const TTableCounts before = CountEveryTable();
    EXPECT_THROW(module.ExportScenario(scenario), db::EDatabaseError);
    EXPECT_EQ(CountEveryTable(), before);
    EXPECT_EQ(scenario.id, -1);
    EXPECT_EQ(scenario.SystemState(), TSystemState::Idle);
}

// A NUL would be cut off by the client library, and the rest of the text lost without a word; bytes that
// are not UTF-8 the server refuses without naming where they are.
TEST_F(ScenarioStorageTest, ATextTheDatabaseCannotStoreRefusesTheSaveNamingTheElement) {
    struct Fault {
        std::string text;
        std::string message;
    };
    const Fault faults[] = {
        {std::string("Mor\0nos", 7),
         "holds a NUL character, which the database cannot store; it begins \"Mor\"."},
        {"Mor\xffnos", "is not valid UTF-8 text, which the database cannot store; the invalid bytes follow "
                       "\"Mor\"."},
    };
    struct Case {
        std::function<void(TMorvaneScenario&, const std::string&)> spoil;
        std::string place;
    };
    const Case cases[] = {
        {[](TMorvaneScenario& s, const std::string& text) { s.SetScenarioName(text); },
         "The value of short_descr in scenarios (id %d)"},
        {[](TMorvaneScenario& s, const std::string& text) { s.Reservoirs().Get(1)->DESCR = text; },
         "The value of DESCR in gentities (ID %d)"},
        {[](TMorvaneScenario& s, const std::string& text) { s.Reservoirs().Get(0)->rain()->SetMUnit(text); },
         "The value of symbol in units (symbol Mor)"},
        {[](TMorvaneScenario& s, const std::string& text) {
             s.Reservoirs().Get(0)->rain()->Sections(1).SetName(text);
         },
         "The value of NAME in timeseries (ID %d)"},
    };
    for (const Fault& fault : faults)
        for (const Case& each : cases) {
            const std::string message = each.place + " " + fault.message;
            TMorvaneScenario& scenario = Realistic("named", 7);
            each.spoil(scenario, fault.text);
            const TTableCounts before = CountEveryTable();
            try {
                module.ExportScenario(scenario);
                ADD_FAILURE() << message;
            } catch (const db::EDatabaseError& error) {
                // The ids are drawn during the save; the message names the one the element had then.
                const std::string text = error.what();
                const std::string prefix = message.substr(0, message.find("%d"));
                EXPECT_EQ(text.substr(0, prefix.size()), prefix);
                EXPECT_EQ(text.substr(text.find(')')), message.substr(message.find(')')));
            }
            EXPECT_EQ(CountEveryTable(), before);
            EXPECT_EQ(scenario.id, -1);
            delete &scenario;
        }
}

// An earlier version saved values that were not finite numbers, as texts that no reader takes: the value
// is now refused where the series takes it, and a version stored with one opens without that record.
TEST_F(ScenarioStorageTest, AValueThatIsNotAFiniteNumberIsRefusedAndAStoredOneLeftOutWithAWarning) {
    TMorvaneScenario& scenario = Realistic("not finite", 29);
    TReservoir& reservoir = *scenario.Reservoirs().Get(0);
    TMvTSeries& series = *reservoir.runoff();
    tslib::TTsRecord& record = series.Sections(2).Items(1);
    const float value = record.Value();
    const std::string date = tslib::FormatDateTime("yyyy-mm-dd hh:nn", record.Date());
    try {
        record.SetAsFloat(std::nan(""));
        ADD_FAILURE() << "taken";
    } catch (const platform::EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "The value at " + date + " is not a finite number: NAN");
    }
    EXPECT_EQ(record.Value(), value);
    ASSERT_TRUE(module.ExportScenario(scenario));

    // What an earlier version stored for that record.
    module.ZConnectionMv.Execute(
        "UPDATE ts_records SET bottom = regexp_replace(bottom, '\\n([0-9: -]{16}),[^,]*,', E'\\n\\\\1,NAN,') "
        "WHERE id = " +
        std::to_string(series.ID()) + " AND num = 2");
    module.ZConnectionMv.Commit();
    TMorvaneScenario& opened = Open(scenario.id);
    ASSERT_NE(&opened, &scenario);
    const tslib::TTimeseries& back = SameItem(opened.Reservoirs(), reservoir).runoff()->Sections(2);
    EXPECT_EQ(back.Count(), series.Sections(2).Count() - 1);
    EXPECT_EQ(back.IndexOf(record.Date()), -1);
    EXPECT_EQ(back.Items(1).Date(), series.Sections(2).Items(2).Date());
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    EXPECT_EQ(messageWindow.shown[0],
              std::vector<std::string>{"[Warning]     Reservoir '" + reservoir.NAME() +
                                       "': the stored time series " + std::to_string(series.ID()) +
                                       " holds values that are not finite numbers; "
                                       "their records were left out: section 2 at " +
                                       date});
}

// The server's own id of a session of this database other than the test's that waits in pg_sleep; 0
// when there is none.
int SleepingBackend(PGconn* connection) {
    PGresult* result =
        PQexec(connection, "SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                           "AND wait_event = 'PgSleep' AND pid <> pg_backend_pid()");
    const int pid = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                        ? std::atoi(PQgetvalue(result, 0, 0))
                        : 0;
    PQclear(result);
    return pid;
}

TEST_F(ScenarioStorageTest, AClientKilledInTheMiddleOfASaveLeavesEveryTableAsItWas) {
    TMorvaneScenario& scenario = Realistic("killed", 17);
    for (TMvTSeries* series : scenario.TimeSeries())
        ASSERT_GT(series->SectionCount(), 1);
    // Each target row waits, so the client can be killed while its earlier rows are written.
    ASSERT_EQ(tryExecute("CREATE FUNCTION hydro.slow() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN PERFORM pg_sleep(0.3); RETURN NEW; END $$;"
                         "CREATE TRIGGER slow BEFORE INSERT ON hydro.wrm_targets "
                         "FOR EACH ROW EXECUTE FUNCTION hydro.slow()"),
              "");
    const TTableCounts before = CountEveryTable();
    module.ZConnectionMv.Rollback();

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The saving client: a connection of its own; it never returns into the test.
        try {
            db::TDBModule saver;
            configure(saver.ZConnectionMv);
            saver.ZConnectionMv.Connect();
            saver.ExportScenario(scenario);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int backend = 0;
    for (int wait = 0; wait < 600 && backend == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        backend = SleepingBackend(connection());
    }
    const int written = backend == 0 ? 0
                                     : Count("SELECT 1 FROM pg_locks WHERE pid = " + std::to_string(backend) +
                                             " AND mode = 'RowExclusiveLock' AND relation IS NOT NULL");
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_NE(backend, 0) << "the save never reached the targets";
    ASSERT_TRUE(WIFSIGNALED(status));
    // Series, components and their tables were written when it died.
    EXPECT_GT(written, 20);
    // The server ends the orphaned session after the row it is busy with.
    bool gone = false;
    for (int wait = 0; wait < 600 && !gone; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gone = Count("SELECT 1 FROM pg_stat_activity WHERE pid = " + std::to_string(backend)) == 0;
    }
    ASSERT_TRUE(gone);
    EXPECT_EQ(CountEveryTable(), before);
    ASSERT_EQ(tryExecute("DROP TRIGGER slow ON hydro.wrm_targets"), "");
    EXPECT_TRUE(module.ExportScenario(scenario));
}

TEST_F(ScenarioStorageTest, AFailedOpenFreesTheNewScenarioAndRollsBack) {
    TMorvaneScenario& scenario = Realistic("broken", 9);
    ASSERT_TRUE(module.ExportScenario(scenario));
    ASSERT_EQ(tryExecute("UPDATE hydro.ts_records SET bottom = 'not a record'"), "");
    const int open = session.Count();
    EXPECT_ANY_THROW(Open(scenario.id));
    EXPECT_EQ(session.Count(), open);
    EXPECT_EQ(session.GetCurrentScenario(), &scenario);
    EXPECT_FALSE(module.ZConnectionMv.InTransaction());
    // A spill node that is no node of the scenario (an inflow's row) cannot be connected.
    ASSERT_EQ(tryExecute("DELETE FROM hydro.ts_records"), "");
    ASSERT_EQ(
        tryExecute("UPDATE hydro.wrm_reservoirs SET spill_node = (SELECT MIN(id) FROM hydro.wrm_inflows)"),
        "");
    try {
        Open(scenario.id);
        FAIL() << "opened";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "Reservoir could not be connected to spill node");
    }
    EXPECT_EQ(session.Count(), open);
    EXPECT_TRUE(module.ExportScenario(scenario));
}

// A database whose target table has no position columns keeps everything else of the targets: the save
// leaves the positions out, the open gives the targets the places of new ones.
TEST_F(ScenarioStorageTest, TargetsWithoutPositionColumnsAreSavedAndOpenedWithoutTheirPlaces) {
    ASSERT_EQ(tryExecute("ALTER TABLE hydro.wrm_targets DROP COLUMN x_canvas, DROP COLUMN y_canvas, "
                         "DROP COLUMN label_x, DROP COLUMN label_y"),
              "");
    TMorvaneScenario& scenario = Realistic("no places", 31);
    for (int i = 0; i < scenario.Targets().Count(); ++i) {
        TTarget& target = *scenario.Targets().Get(i);
        target.X_CANVAS = 500 + i;
        target.Y_CANVAS = 600 + i;
        target.LABEL_X = -7 - i;
        target.LABEL_Y = 9 + i;
    }
    ASSERT_TRUE(module.ExportScenario(scenario));
    const TTarget& fresh = *new TTarget(NewScenario("fresh"));
    for (TTarget* target : scenario.Targets()) {
        target->X_CANVAS = fresh.X_CANVAS;
        target->Y_CANVAS = fresh.Y_CANVAS;
        target->LABEL_X = fresh.LABEL_X;
        target->LABEL_Y = fresh.LABEL_Y;
    }
    TMorvaneScenario& opened = Open(scenario.id);
    ASSERT_EQ(opened.Targets().Count(), 8);
    EXPECT_TRUE(Document(opened) == Document(scenario));
    // And again, from what was opened.
    opened.project = std::make_unique<TKvProject>(project);
    ASSERT_TRUE(module.ExportScenario(opened));
    EXPECT_TRUE(Document(Open(opened.id)) == Document(opened));
}

// A stored target whose reference names no element its category hangs on opens without it, with a
// warning that names the target and the id; such a scenario is not run. An inflow is an element of the
// scenario, but no target of any category hangs on one; a category outside 1 to 9 hangs on nothing, even
// where the id names a node.
TEST_F(ScenarioStorageTest, ATargetWhoseReferenceNamesNothingOpensWithoutItAndAWarning) {
    TMorvaneScenario& scenario = Realistic("lost reference", 33);
    ASSERT_TRUE(module.ExportScenario(scenario));
    const TTarget& onInflow = *scenario.Targets().Get(0);
    const TTarget& ofNoCategory = *scenario.Targets().Get(1);
    const std::string inflow = std::to_string(scenario.Inflows().Get(0)->ID());
    const std::string node = std::to_string(scenario.Nodes().Get(0)->ID());
    ASSERT_EQ(tryExecute("UPDATE hydro.wrm_targets SET ref = " + inflow +
                         " WHERE id = " + std::to_string(onInflow.ID())),
              "");
    ASSERT_EQ(tryExecute("UPDATE hydro.wrm_targets SET category = 0, ref = " + node +
                         " WHERE id = " + std::to_string(ofNoCategory.ID())),
              "");

    TMorvaneScenario& opened = Open(scenario.id);
    ASSERT_NE(&opened, &scenario);
    EXPECT_EQ(opened.Targets().Count(), scenario.Targets().Count());
    EXPECT_EQ(SameItem(opened.Targets(), onInflow).REF, nullptr);
    EXPECT_EQ(SameItem(opened.Targets(), ofNoCategory).REF, nullptr);
    const TTarget& untouched = *scenario.Targets().Get(2);
    ASSERT_NE(SameItem(opened.Targets(), untouched).REF, nullptr);
    EXPECT_EQ(SameItem(opened.Targets(), untouched).REF->ID(), untouched.REF->ID());
    const auto warning = [](const TTarget& target, const std::string& id) {
        return "[Warning]     Target '" + target.NAME() +
               "': it was opened without the element it refers to (id " + id +
               "): no element of the scenario with that id can carry a target of its category";
    };
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    EXPECT_THAT(messageWindow.shown[0],
                ::testing::UnorderedElementsAre(warning(onInflow, inflow), warning(ofNoCategory, node)));

    TMessageDialog messages;
    EXPECT_FALSE(opened.Validate(messages));
    for (const TTarget* target : {&onInflow, &ofNoCategory})
        EXPECT_THAT(messages.Lines(), ::testing::Contains("[Error]       Target '" + target->NAME() +
                                                          "': The target is attached to no element of the "
                                                          "network"));
}

// A save cut off on its way, after it locked its version, leaves the server holding that session's
// transaction and locks only for the server's own probes' time: the server ends the session of a program
// that vanished, and the next save of the same version, once the program is back, goes through.
TEST_F(ScenarioStorageTest, ASaveCutOffOnItsWayLeavesNoSessionOnTheServerAndTheNextSaveGoesThrough) {
    using Clock = std::chrono::steady_clock;
    std::string reason;
    if (!db_testing::NetworkPath::available(reason))
        SKIP_OR_FAIL_UNDER_CI(reason);
    db_testing::NetworkPath path(server.host, server.port);
    db_testing::ServerBehindPath remote(path);
    const testing_support::TestServer local = remote.local();
    const std::unique_ptr<PGconn, decltype(&PQfinish)> admin(
        PQconnectdb(local.connectionString("postgres").c_str()), &PQfinish);
    ASSERT_EQ(PQstatus(admin.get()), CONNECTION_OK) << PQerrorMessage(admin.get());
    const auto adminCount = [&](const std::string& sql) {
        const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(admin.get(), sql.c_str()),
                                                                   &PQclear);
        EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(result.get());
        return PQntuples(result.get());
    };
    PQclear(PQexec(admin.get(), "CREATE DATABASE vanishing"));
    {
        const std::unique_ptr<PGconn, decltype(&PQfinish)> schema(
            PQconnectdb(local.connectionString("vanishing").c_str()), &PQfinish);
        ASSERT_EQ(db_testing::loadSchema(schema.get()), "");
    }
    db::TDBConnection& connection = module.ZConnectionMv;
    connection.Disconnect();
    connection.HostName = db_testing::NetworkPath::ServerAddress;
    connection.Port = db_testing::ServerBehindPath::Port;
    connection.Database = "vanishing";
    connection.User = local.user;
    path.inClientNamespace([&] { connection.Connect(); });
    ASSERT_TRUE(connection.Connected());
    EXPECT_EQ(connection.Execute("SHOW tcp_keepalives_idle").Row(0).AsString("tcp_keepalives_idle"), "30");
    project.id = db::Insert(connection, project);
    connection.Commit();
    TMorvaneScenario& scenario = Realistic("cut off", 43);
    ASSERT_TRUE(module.ExportScenario(scenario));
    const int backend = connection.Execute("SELECT pg_backend_pid()").Row(0).FirstAsInteger();
    connection.Commit();

    // Cut before the series go out, the version's row locked.
    Clock::time_point cutAt{};
    connection.BeforeStatement = [&](std::string_view sql) {
        if (cutAt == Clock::time_point{} && sql.starts_with("COPY ")) {
            path.cut();
            cutAt = Clock::now();
        }
    };
    EXPECT_THROW(module.ExportScenario(scenario), db::EConnectionLost);
    connection.BeforeStatement = nullptr;
    ASSERT_NE(cutAt, Clock::time_point{});
    std::cout << "[ measured ] the save cut off is told after "
              << std::chrono::duration<double>(Clock::now() - cutAt).count() << " s" << std::endl;
    const std::string session = "SELECT 1 FROM pg_stat_activity WHERE pid = " + std::to_string(backend);
    for (int wait = 0; wait < 600 && adminCount(session) > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::cout << "[ measured ] the server ended the cut session after "
              << std::chrono::duration<double>(Clock::now() - cutAt).count() << " s" << std::endl;
    EXPECT_EQ(adminCount(session), 0);

    path.release();
    path.inClientNamespace([&] { connection.Connect(); });
    const std::int32_t before = scenario.id;
    ASSERT_TRUE(module.ExportScenario(scenario));
    EXPECT_NE(scenario.id, before);
    EXPECT_EQ(adminCount("SELECT 1 FROM pg_stat_activity WHERE datname = 'vanishing' AND state LIKE 'idle in "
                         "transaction%'"),
              0);
    connection.Disconnect();
}

TEST_F(ScenarioStorageTest, TwoConnectionsSaveAtTheSameTimeWithoutSeeingEachOther) {
    TMorvaneScenario& first = Realistic("first", 11);
    TMorvaneScenario& second = Realistic("second", 12);
    db::TDBModule other;
    configure(other.ZConnectionMv);
    other.ZConnectionMv.Connect();

    // Both saves are written, neither committed yet.
    const auto halfSave = [](db::TDBConnection& connection, TMorvaneScenario& scenario) {
        db::SetAllConstraintsDeferred(connection);
        db::Store(connection, scenario, false);
        db::WriteScenarioToDb(connection, scenario);
    };
    halfSave(module.ZConnectionMv, first);
    halfSave(other.ZConnectionMv, second);
    const auto rowsOf = [](const TMorvaneScenario& scenario) {
        return "SELECT 1 FROM hydro.gentities_scenarios WHERE scenario = " + std::to_string(scenario.id);
    };
    EXPECT_TRUE(other.ZConnectionMv.Execute(rowsOf(first)).IsEmpty());
    EXPECT_TRUE(module.ZConnectionMv.Execute(rowsOf(second)).IsEmpty());
    EXPECT_EQ(Count(rowsOf(first)) + Count(rowsOf(second)), 0);
    other.ZConnectionMv.Commit();
    module.ZConnectionMv.Commit();

    EXPECT_GT(Count(rowsOf(first)), 0);
    for (TMorvaneScenario* scenario : {&first, &second}) {
        const std::string saved = Document(*scenario);
        EXPECT_TRUE(Document(Open(scenario->id)) == saved) << scenario->ScenarioName();
    }
}

TEST_F(ScenarioStorageTest, TargetsOfEqualPriorityComeBackInTheirSavedOrder) {
    TMorvaneScenario& scenario = Realistic("ties", 21);
    ASSERT_GE(scenario.Targets().Count(), 4);
    // Descending ids and one priority for all: neither an order by id nor by priority gives the list.
    std::vector<std::string> names;
    for (int i = 0; i < scenario.Targets().Count(); ++i) {
        TTarget* target = scenario.Targets().Get(i);
        target->PRIORITY = 3;
        target->SetID(9000 - i);
        names.push_back(target->NAME());
    }
    scenario.NeedsNewIds = false;
    std::reverse(names.begin(), names.end());
    for (int i = 0; i < scenario.Targets().Count(); ++i)
        scenario.Targets().Get(i)->SetNAME(names[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(module.ExportScenario(scenario));
    TMorvaneScenario& opened = Open(scenario.id);
    ASSERT_EQ(opened.Targets().Count(), scenario.Targets().Count());
    for (int i = 0; i < scenario.Targets().Count(); ++i)
        EXPECT_EQ(opened.Targets().Get(i)->ID(), scenario.Targets().Get(i)->ID()) << i;
}

TEST_F(ScenarioStorageTest, ASeriesWithFlagsOfItsOwnComesBackWithThem) {
    TMorvaneScenario& scenario = Realistic("own flags", 23);
    TReservoir& reservoir = *scenario.Reservoirs().Get(0);
    TMvTSeries& series = *reservoir.runoff();
    series.SetFlagDefinitions("MYFLAG=1 WIDE=3");
    const int records = series.Sections(1).Count();
    ASSERT_GT(records, 2);
    for (const int i : {0, records / 2, records - 1}) {
        series.Sections(1).Items(i).SetFlagValue("MYFLAG", 1);
        series.Sections(1).Items(i).SetFlagValue("WIDE", 5);
    }
    ASSERT_EQ(series.Sections(1).Items(records / 2).GetFlagString(), "MYFLAG WIDE=5");
    ASSERT_TRUE(module.ExportScenario(scenario));

    TMorvaneScenario& opened = Open(scenario.id);
    const TMvTSeries& back = *SameItem(opened.Reservoirs(), reservoir).runoff();
    for (int s = 1; s <= series.SectionCount(); ++s)
        EXPECT_EQ(back.Sections(s).GetFlagDefinitions(), "MYFLAG=1 WIDE=3") << s;
    ExpectSameSeries(&back, &series, "runoff");
    for (int i = 0; i < series.Sections(1).Count(); ++i)
        ASSERT_EQ(back.Sections(1).Items(i).Flags(), series.Sections(1).Items(i).Flags()) << i;
    EXPECT_EQ(back.Sections(1).Items(records / 2).GetFlagString(), "MYFLAG WIDE=5");
    // The other series keep the built-in flags.
    EXPECT_EQ(SameItem(opened.Reservoirs(), reservoir).rain()->Sections(1).GetFlagDefinitions(),
              reservoir.rain()->Sections(1).GetFlagDefinitions());
}

TEST_F(ScenarioStorageTest, DeletingAVersionOrAProjectRemovesEverythingItOwnsAtOnce) {
    // Units a series brings along stay for other series: a shared lookup, not the version's.
    const auto withoutUnits = [this] {
        TTableCounts counts = CountEveryTable();
        counts.erase("units");
        return counts;
    };
    const TTableCounts empty = withoutUnits();
    TMorvaneScenario& scenario = Fullest("fullest", 41);
    ASSERT_TRUE(module.ExportScenario(scenario));
    ASSERT_TRUE(module.ExportScenario(scenario));
    TTableCounts stored = withoutUnits();
    ASSERT_GT(stored["wrm_reservoirs"], 0);
    ASSERT_GT(stored["ts_records"], 0);
    ASSERT_GT(stored["wrm_criterion_data"], 0);
    ASSERT_GT(stored["wrm_rule_sets_reservoirs"], 0);

    // A version: its content goes, its two version rows stay.
    ASSERT_NO_THROW(db::DeleteScenario(module.ZConnectionMv, scenario, true));
    TTableCounts versionsOnly = empty;
    versionsOnly["scenarios"] += 2;
    EXPECT_EQ(withoutUnits(), versionsOnly);

    // A project: everything of its versions goes with it, in one statement's transaction.
    ASSERT_TRUE(module.ExportScenario(scenario));
    ASSERT_GT(withoutUnits()["wrm_reservoirs"], 0);
    db::Delete(module.ZConnectionMv, project);
    TTableCounts noProject = empty;
    noProject["projects"] -= 1;
    EXPECT_EQ(withoutUnits(), noProject);
}

const char* const kNotOpened = "The scenario was not opened: the connection to the database was lost. Log in "
                               "again with File > Database.";

// The server gone before any statement of an open of a version whose series come in several batches:
// always the open's own sentence; the session keeps its scenarios and its current one, and nothing in
// the database changed.
TEST_F(ScenarioStorageTest, AnOpenThatLosesItsServerAnywhereSaysTheScenarioWasNotOpened) {
    TMorvaneScenario& large = Large("large");
    ASSERT_TRUE(module.ExportScenario(large));
    const std::int32_t version = large.id;
    const int scenarios = session.Count();
    const TTableCounts before = CountEveryTable();
    module.ZConnectionMv.Rollback();
    const int losses = LoseAtEveryStatement(
        [&] {
            module.ImportScenario(session, [&](TMorvaneScenario& scenario, std::int32_t) {
                scenario.id = version;
                db::Load(module.ZConnectionMv, scenario);
                return true;
            });
        },
        [&](const db::EConnectionLost& loss) {
            expectToldAs(loss, kNotOpened);
            EXPECT_EQ(session.Count(), scenarios);
            EXPECT_EQ(session.GetCurrentScenario(), &large);
        });
    EXPECT_GT(losses, 30);
    ASSERT_EQ(session.Count(), scenarios + 1);
    EXPECT_EQ(session.GetCurrentScenario()->Reservoirs().Get(0)->runoff()->SectionCount(), 300);
    EXPECT_EQ(CountEveryTable(), before);
}

// A save lost before any of its statements: not saved, or, lost at the commit, perhaps saved; nothing
// of it is in the database either way (the statement never left), and the scenario keeps its version.
TEST_F(ScenarioStorageTest, ASaveThatLosesItsServerAnywhereSaysItWasNotSavedOrMayHaveBeen) {
    TMorvaneScenario& large = Large("large");
    ASSERT_TRUE(module.ExportScenario(large));
    const std::int32_t version = large.id;
    const TTableCounts before = CountEveryTable();
    module.ZConnectionMv.Rollback();
    int atTheCommit = 0;
    const int losses = LoseAtEveryStatement(
        [&] { module.ExportScenario(large); },
        [&](const db::EConnectionLost& loss) {
            atTheCommit += loss.DuringCommit();
            expectToldAs(loss, loss.DuringCommit() ? "The connection to the database was lost while the "
                                                     "scenario 'large' was being committed, before the "
                                                     "database answered: it may have been saved. Log in "
                                                     "again with File > Database and open the scenario "
                                                     "list (File > Import) to see."
                                                   : "The scenario 'large' was not saved: the connection "
                                                     "to the database was lost. Log in again with File > "
                                                     "Database and save it again.");
            EXPECT_EQ(large.id, version);
            module.ZConnectionMv.BeforeStatement = nullptr;
            module.ZConnectionMv.Connect();
            EXPECT_EQ(CountEveryTable(), before);
            module.ZConnectionMv.Rollback();
        });
    EXPECT_GT(losses, 10);
    EXPECT_EQ(atTheCommit, 1);
    EXPECT_NE(large.id, version);
}

// A deletion lost before any of its statements: not deleted, or, lost at the commit, perhaps deleted;
// nothing is gone from the database either way, until the deletion that ran to its end.
TEST_F(ScenarioStorageTest, ADeletionThatLosesItsServerSaysItWasNotDoneOrMayHaveBeen) {
    TMorvaneScenario& large = Large("large");
    ASSERT_TRUE(module.ExportScenario(large));
    const TTableCounts stored = CountEveryTable();
    module.ZConnectionMv.Rollback();
    struct TDeletion {
        std::function<void()> run;
        std::string notDone;
        std::string maybeDone;
    };
    const TDeletion deletions[] = {
        {[&] { db::DeleteScenario(module.ZConnectionMv, large, true); },
         "The scenario 'large' was not deleted: the connection to the database was lost. Log in again with "
         "File > Database.",
         "The connection to the database was lost while the deletion of the scenario 'large' was being "
         "committed, before the database answered: it may have been deleted. Log in again with File > "
         "Database and open the scenario list (File > Import) to see."},
        {[&] { db::Delete(module.ZConnectionMv, project); },
         "The project 'Basin' was not deleted: the connection to the database was lost. Log in again with "
         "File > Database.",
         "The connection to the database was lost while the deletion of the project 'Basin' was being "
         "committed, before the database answered: it may have been deleted. Log in again with File > "
         "Database and open the project list (File > Import) to see."}};
    for (const TDeletion& deletion : deletions) {
        SCOPED_TRACE(deletion.notDone);
        const TTableCounts before = CountEveryTable();
        module.ZConnectionMv.Rollback();
        int atTheCommit = 0;
        LoseAtEveryStatement(deletion.run, [&](const db::EConnectionLost& loss) {
            atTheCommit += loss.DuringCommit();
            expectToldAs(loss, loss.DuringCommit() ? deletion.maybeDone : deletion.notDone);
            module.ZConnectionMv.BeforeStatement = nullptr;
            module.ZConnectionMv.Connect();
            EXPECT_EQ(CountEveryTable(), before);
            module.ZConnectionMv.Rollback();
        });
        EXPECT_EQ(atTheCommit, 1);
        EXPECT_NE(CountEveryTable(), before);
        module.ZConnectionMv.Rollback();
    }
    EXPECT_NE(CountEveryTable(), stored);
}

// Sessions of this database other than the test's that wait for a lock.
int WaitingForALock(PGconn* connection) {
    PGresult* result =
        PQexec(connection, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND wait_event_type = 'Lock' AND pid <> pg_backend_pid()");
    const int count = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    return count;
}

class ConcurrentStorageTest : public ScenarioStorageTest {
protected:
    void WaitForLockWaiters(int count) {
        for (int wait = 0; wait < 1200 && WaitingForALock(connection()) < count; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_EQ(WaitingForALock(connection()), count);
    }

    // Components, targets and series of a stored version.
    std::vector<int> Content(std::int32_t version) {
        const std::string id = std::to_string(version);
        return {Count("SELECT 1 FROM hydro.gentities_scenarios WHERE scenario = " + id),
                Count("SELECT 1 FROM hydro.wrm_targets WHERE scenario = " + id),
                Count("SELECT 1 FROM hydro.timeseries t JOIN hydro.gentities_scenarios g ON "
                      "g.gentity = t.gentity WHERE g.scenario = " +
                      id),
                Count("SELECT 1 FROM hydro.wrm_calculations WHERE scenario = " + id)};
    }
};

TEST_F(ConcurrentStorageTest, TwoUsersSavingTheSameVersionAtOnceBothKeepTheirWork) {
    TMorvaneScenario& stored = Realistic("shared", 31);
    new TSimulation(stored);
    ASSERT_TRUE(module.ExportScenario(stored));
    const std::int32_t version = stored.id;
    const std::vector<int> whole = Content(version);
    ASSERT_GT(whole[1], 0);
    TMorvaneScenario& mine = Open(version);
    TMorvaneScenario& theirs = Open(version);
    mine.SetScenarioName("mine");
    theirs.SetScenarioName("theirs");
    db::TDBModule other;
    configure(other.ZConnectionMv);
    other.ZConnectionMv.Connect();

    // The first save is held after it replaced the version's content, the second starts meanwhile.
    ASSERT_EQ(tryExecute("BEGIN; LOCK TABLE hydro.wrm_calculations IN SHARE ROW EXCLUSIVE MODE"), "");
    std::string firstError;
    std::string secondError;
    const auto save = [](db::TDBModule& saver, TMorvaneScenario& scenario, std::string& error) {
        try {
            saver.ExportScenario(scenario);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    };
    std::thread first(save, std::ref(module), std::ref(mine), std::ref(firstError));
    WaitForLockWaiters(1);
    std::thread second(save, std::ref(other), std::ref(theirs), std::ref(secondError));
    WaitForLockWaiters(2);
    ASSERT_EQ(tryExecute("COMMIT"), "");
    first.join();
    second.join();

    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    EXPECT_NE(mine.id, theirs.id);
    for (const TMorvaneScenario* saved : {&mine, &theirs}) {
        EXPECT_EQ(saved->parent, version) << saved->ScenarioName();
        EXPECT_EQ(Content(saved->id), whole) << saved->ScenarioName();
    }
    const std::string myDocument = Document(mine);
    const std::string theirDocument = Document(theirs);
    EXPECT_TRUE(Document(Open(mine.id)) == myDocument);
    EXPECT_TRUE(Document(Open(theirs.id)) == theirDocument);
    other.ZConnectionMv.Disconnect();
}

// Rows held by another connection (its save or deletion under way, or a connection that vanished and whose
// transaction the server has not ended yet) make a save or a deletion wait a bounded time, then say in
// the program's words that they are in use and to try again; nothing is changed, the connection stays
// open, and once the rows are free the same command goes through.
TEST_F(ConcurrentStorageTest, RowsAnotherConnectionHoldsEndASaveOrADeletionInOurWords) {
    TMorvaneScenario& stored = Realistic("held", 41);
    ASSERT_TRUE(module.ExportScenario(stored));
    const std::int32_t version = stored.id;
    const struct {
        const char* what;
        std::string hold;
        std::function<void()> command;
        std::string headline;
    } cases[] = {
        {"a save of the version",
         "SELECT 1 FROM hydro.wrm_scenarios WHERE id = " + std::to_string(version) + " FOR UPDATE",
         [&] { module.ExportScenario(stored); },
         "The scenario 'held' was not saved: its project is in use by another connection to the database (a "
         "save of the same version, or a deletion of the project). Try again in a moment."},
        {"a deletion of the project",
         "SELECT 1 FROM hydro.projects WHERE id = " + std::to_string(project.id) + " FOR KEY SHARE",
         [&] { db::Delete(module.ZConnectionMv, project); },
         "The project 'Basin' was not deleted: it is in use by another connection to the database (a save "
         "into it). Try again in a moment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTableCounts before = CountEveryTable();
        ASSERT_EQ(tryExecute("BEGIN; " + c.hold), "");
        try {
            c.command();
            ADD_FAILURE() << "done while the rows were held";
        } catch (const db::ELockNotAvailable& busy) {
            const std::string text = busy.what();
            EXPECT_EQ(text.substr(0, text.find('\n')), c.headline) << text;
        }
        EXPECT_EQ(stored.id, version);
        EXPECT_TRUE(module.ZConnectionMv.Connected());
        EXPECT_FALSE(module.ZConnectionMv.InTransaction());
        ASSERT_EQ(tryExecute("COMMIT"), "");
        EXPECT_EQ(CountEveryTable(), before);
    }
    ASSERT_TRUE(module.ExportScenario(stored));
    EXPECT_EQ(Count("SELECT 1 FROM hydro.scenarios WHERE id = " + std::to_string(stored.id)), 1);
    EXPECT_NO_THROW(db::Delete(module.ZConnectionMv, project));
    EXPECT_EQ(Count("SELECT 1 FROM hydro.projects WHERE id = " + std::to_string(project.id)), 0);
}

TEST_F(ConcurrentStorageTest, AnOpenWhileAnotherClientSavesReadsOneWholeVersion) {
    TMorvaneScenario& stored = Realistic("read while saved", 37);
    ASSERT_TRUE(module.ExportScenario(stored));
    const std::int32_t version = stored.id;
    const std::string document = Document(stored);
    db::TDBModule other;
    configure(other.ZConnectionMv);
    other.ZConnectionMv.Connect();

    // The open is held after it read the version's options, before its components; a plain save of
    // the version commits meanwhile and takes the components to the next version.
    ASSERT_EQ(tryExecute("BEGIN; LOCK TABLE hydro.table_hierarchy IN ACCESS EXCLUSIVE MODE"), "");
    std::string error;
    TMorvaneScenario* opened = nullptr;
    std::thread reader([&] {
        try {
            opened = &Open(version);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    });
    WaitForLockWaiters(1);
    ASSERT_TRUE(other.ZConnectionMv.Connected());
    session.SetCurrentScenario(&stored);
    stored.SetScenarioName("read while saved");
    ASSERT_TRUE(other.ExportScenario(stored));
    ASSERT_EQ(tryExecute("COMMIT"), "");
    reader.join();
    ASSERT_EQ(error, "");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->id, version);
    EXPECT_TRUE(Document(*opened) == document);
    EXPECT_FALSE(module.ZConnectionMv.InTransaction());

    // The version the save replaced has no content now: opening it says so.
    try {
        Open(version);
        FAIL() << "opened";
    } catch (const db::ENoRecordError& failure) {
        EXPECT_NE(std::string(failure.what()).find("has no content"), std::string::npos) << failure.what();
    }
    other.ZConnectionMv.Disconnect();
}

// Whatever the order, a save and a deletion of its project end in a clear outcome: the second waits for
// the first, no server text reaches the user, and no row of the save outlives the project.
class SaveAgainstProjectDeletionTest : public ConcurrentStorageTest {
protected:
    void SetUp() override {
        ConcurrentStorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        withoutProject = WithoutUnits();
        withoutProject["projects"] -= 1;
        configure(other.ZConnectionMv);
        other.ZConnectionMv.Connect();
    }

    void TearDown() override {
        other.ZConnectionMv.Disconnect();
        ConcurrentStorageTest::TearDown();
    }

    // Units a series brings along stay for other series: a shared lookup, not the project's.
    TTableCounts WithoutUnits() {
        TTableCounts counts = CountEveryTable();
        counts.erase("units");
        return counts;
    }

    // Stored once and changed since; with a run, so that its save writes wrm_calculations.
    TMorvaneScenario& Stored(const std::string& name) {
        TMorvaneScenario& scenario = Realistic(name, 47);
        new TSimulation(scenario);
        EXPECT_TRUE(module.ExportScenario(scenario));
        scenario.SetModified(true);
        return scenario;
    }

    static void Catch(const std::function<void()>& action, std::string& error) {
        try {
            action();
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }

    TTableCounts withoutProject;
    db::TDBModule other;
};

TEST_F(SaveAgainstProjectDeletionTest, ASaveThatComesSecondSaysTheProjectIsGoneAndKeepsTheScenario) {
    TMorvaneScenario& scenario = Stored("second");
    const std::int32_t id = scenario.id;
    const std::int32_t parent = scenario.parent;
    const std::string document = Document(scenario);

    // The deletion has locked the project and taken its versions, and is not committed yet.
    other.ZConnectionMv.Execute("DELETE FROM projects\nWHERE id= " + std::to_string(project.id));
    std::string error;
    std::thread saver(
        Catch, [&] { module.ExportScenario(scenario); }, std::ref(error));
    WaitForLockWaiters(1);
    other.ZConnectionMv.Commit();
    saver.join();

    EXPECT_EQ(error,
              "The project 'Basin' of this scenario is no longer in the database; another user may have "
              "deleted it. The scenario was not saved; File > Export can store it in another project.");
    EXPECT_FALSE(module.ZConnectionMv.InTransaction());
    EXPECT_EQ(WithoutUnits(), withoutProject);
    EXPECT_EQ(scenario.id, id);
    EXPECT_EQ(scenario.parent, parent);
    EXPECT_TRUE(scenario.Modified());
    EXPECT_FALSE(scenario.NeedsNewIds);
    EXPECT_TRUE(Document(scenario) == document);
}

TEST_F(SaveAgainstProjectDeletionTest, ADeletionThatComesSecondWaitsForTheSaveAndTakesItsVersionToo) {
    TMorvaneScenario& scenario = Stored("first");
    // The save is held when it has replaced the version's content, before it commits.
    ASSERT_EQ(tryExecute("BEGIN; LOCK TABLE hydro.wrm_calculations IN SHARE ROW EXCLUSIVE MODE"), "");
    std::string saveError;
    std::string deleteError;
    std::thread saver(
        Catch, [&] { module.ExportScenario(scenario); }, std::ref(saveError));
    WaitForLockWaiters(1);
    std::thread deleter(
        Catch, [&] { db::Delete(other.ZConnectionMv, project); }, std::ref(deleteError));
    WaitForLockWaiters(2);
    ASSERT_EQ(tryExecute("COMMIT"), "");
    saver.join();
    deleter.join();

    EXPECT_EQ(saveError, "");
    EXPECT_EQ(deleteError, "");
    EXPECT_FALSE(scenario.Modified());
    EXPECT_EQ(WithoutUnits(), withoutProject);
}

} // namespace
