// Project and scenario-version rows stored in and loaded from a real server.
#include "db/kvRows.h"

#include "db/dbErrors.h"
#include "db/kvLists.h"
#include "db/sqlOperations.h"
#include "db/tests/storageTest.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using db_testing::StorageTest;
using model::TKvModel;
using model::TKvProject;
using model::TKvScenario;

class KvRowsTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db.Connect();
    }

    std::unique_ptr<TKvScenario> scenarioInNewProject(const std::string& name) {
        auto scenario = std::make_unique<TKvScenario>();
        scenario->short_descr = name;
        scenario->project = std::make_unique<TKvProject>();
        scenario->project->model = static_cast<std::uint8_t>(TKvModel::KvMorvane);
        scenario->project->short_descr = "Athens";
        scenario->project->id = db::Insert(db, *scenario->project);
        return scenario;
    }
};

TEST_F(KvRowsTest, ProjectRowRoundTripsWithUserTextKeptAsTyped) {
    TKvProject project;
    project.model = static_cast<std::uint8_t>(TKvModel::KvMorvane);
    project.short_descr = "Athens' water; DROP TABLE projects; --";
    project.descr = "Σύστημα ύδρευσης Αθήνας";
    project.creator = "hydro";
    project.creation_date = tslib::EncodeDateTime(2006, 3, 4, 5, 6, 7);
    const auto id = db::Insert(db, project);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(project.id, -1);
    db.Commit();
    // The column holds the model's ordinal + 1.
    EXPECT_EQ(countRows("SELECT 1 FROM projects WHERE id = 1 AND model = 2"), 1);

    TKvProject loaded;
    loaded.id = id;
    db::Load(db, loaded);
    EXPECT_EQ(loaded.model, 1);
    EXPECT_EQ(loaded.short_descr, project.short_descr);
    EXPECT_EQ(loaded.descr, project.descr);
    EXPECT_EQ(loaded.creator, "hydro");
    EXPECT_EQ(loaded.creation_date, project.creation_date);
    EXPECT_EQ(db::ModelOfProject(db, id), TKvModel::KvMorvane);
    EXPECT_EQ(db::ModelOfProject(db, 99), TKvModel::KvUnknown);

    loaded.report = "updated";
    EXPECT_TRUE(db::Update(db, loaded));
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM projects WHERE report = 'updated'"), 1);
    loaded.id = 99;
    EXPECT_FALSE(db::Update(db, loaded));
}

TEST_F(KvRowsTest, MissingRowsRaiseTheirMessages) {
    TKvProject project;
    project.id = 42;
    try {
        db::Load(db, project);
        FAIL();
    } catch (const db::ENoRecordError& error) {
        EXPECT_STREQ(error.what(), "No project with ID '42' found");
    }
    TKvScenario scenario;
    scenario.id = 43;
    try {
        db::Load(db, scenario);
        FAIL();
    } catch (const db::ENoRecordError& error) {
        EXPECT_STREQ(error.what(), "No scenario with ID '43' found");
    }
    EXPECT_EQ(scenario.short_descr, "new scenario");
}

TEST_F(KvRowsTest, StoringTwiceMakesAVersionChain) {
    auto scenario = scenarioInNewProject("Base");
    const auto first = db::Store(db, *scenario, false);
    EXPECT_EQ(scenario->id, first);
    EXPECT_EQ(scenario->parent, -1);
    const auto second = db::Store(db, *scenario, false);
    EXPECT_GT(second, first);
    EXPECT_EQ(scenario->parent, first);
    db.Commit();
    EXPECT_EQ(
        countRows("SELECT 1 FROM scenarios WHERE id = " + std::to_string(first) + " AND parent IS NULL"), 1);
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios WHERE id = " + std::to_string(second) +
                        " AND parent = " + std::to_string(first) + " AND last_user = '" + server.user + "'"),
              1);

    TKvScenario loaded;
    loaded.id = first;
    EXPECT_FALSE(db::Load(db, loaded));
    EXPECT_EQ(loaded.parent, -1);
    EXPECT_EQ(loaded.short_descr, "Base");
    ASSERT_TRUE(loaded.project);
    EXPECT_EQ(loaded.project->short_descr, "Athens");
    loaded.id = second;
    db::Load(db, loaded);
    EXPECT_EQ(loaded.parent, first);
    EXPECT_EQ(db::ProjectIdOf(db, loaded), scenario->project->id);
}

TEST_F(KvRowsTest, StoringWithReplaceEmptiesThePreviousVersionButKeepsItsRow) {
    auto scenario = scenarioInNewProject("Base");
    const auto first = db::Store(db, *scenario, false);
    const auto version = std::to_string(first);
    db::ExecSql(db, "INSERT INTO wrm_scenarios (id) VALUES (" + version + ")");
    db::ExecSql(db, "INSERT INTO gentities (id) VALUES (500)");
    db::ExecSql(db, "INSERT INTO gentities_scenarios VALUES (500, " + version + ", 1)");
    db.Commit();

    TKvScenario loaded;
    loaded.id = first;
    EXPECT_TRUE(db::Load(db, loaded));

    db::SetAllConstraintsDeferred(db);
    const auto second = db::Store(db, *scenario, true);
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios WHERE id = " + version), 1);
    EXPECT_EQ(countRows("SELECT 1 FROM wrm_scenarios WHERE id = " + version), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM gentities WHERE id = 500"), 0);
    EXPECT_EQ(scenario->parent, first);
    EXPECT_EQ(scenario->id, second);
    EXPECT_FALSE(db::Load(db, loaded));
}

TEST_F(KvRowsTest, AFailedStoreRollsBackAndTheConnectionGoesOn) {
    TKvScenario orphan;
    orphan.project = std::make_unique<TKvProject>();
    orphan.project->id = 77;
    db::ExecSql(db, "INSERT INTO models (id, descr) VALUES (60, 'pending')");
    EXPECT_THROW(db::Store(db, orphan, false), db::EDatabaseError);
    EXPECT_EQ(orphan.id, -1);
    EXPECT_EQ(orphan.parent, -1);
    EXPECT_FALSE(db.InTransaction());
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 60"), 0);
    auto scenario = scenarioInNewProject("Next");
    EXPECT_NO_THROW(db::Store(db, *scenario, false));
}

TEST_F(KvRowsTest, AFailedReplaceLeavesTheScenarioAsTheVersionItWas) {
    auto scenario = scenarioInNewProject("Base");
    const auto first = db::Store(db, *scenario, false);
    db.Commit();
    // Something of another program refers to the version's model row and does not let it go.
    db::ExecSql(db, "INSERT INTO wrm_scenarios (id) VALUES (" + std::to_string(first) + ")");
    db::ExecSql(db, "CREATE TABLE hydro.keeper (version integer REFERENCES wrm_scenarios (id))");
    db::ExecSql(db, "INSERT INTO hydro.keeper VALUES (" + std::to_string(first) + ")");
    db.Commit();
    EXPECT_THROW(db::Store(db, *scenario, true), db::EDatabaseError);
    EXPECT_EQ(scenario->id, first);
    EXPECT_EQ(scenario->parent, -1);
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios"), 1);
}

TEST_F(KvRowsTest, StoreWithProjectRefersToTheNewProject) {
    auto scenario = std::make_unique<TKvScenario>();
    scenario->project = std::make_unique<TKvProject>();
    scenario->project->model = static_cast<std::uint8_t>(TKvModel::KvMorvane);
    const auto id = db::StoreWithProject(db, *scenario, true, false);
    db.Commit();
    EXPECT_GT(scenario->project->id, 0);
    EXPECT_EQ(db::ProjectIdOf(db, *scenario), scenario->project->id);
    EXPECT_EQ(id, scenario->id);
}

TEST_F(KvRowsTest, ListsShowVersionsWithTheirModelRowNewestFirst) {
    auto base = scenarioInNewProject("Base");
    const auto project = base->project->id;
    tslib::SetClock([] { return tslib::EncodeDate(2020, 1, 1); });
    const auto older = db::Store(db, *base, false);
    tslib::SetClock([] { return tslib::EncodeDate(2021, 1, 1); });
    const auto newer = db::Store(db, *base, false);
    tslib::SetClock([] { return tslib::EncodeDate(2022, 1, 1); });
    const auto unlisted = db::Store(db, *base, false);
    tslib::SetClock({});
    db::ExecSql(db, "INSERT INTO wrm_scenarios (id) VALUES (" + std::to_string(older) + "), (" +
                        std::to_string(newer) + ")");
    db.Commit();

    db::TScenariosList list;
    list.LoadModelScenarios(db, TKvModel::KvMorvane, true, false);
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.Items[0]->id, newer);
    EXPECT_EQ(list.Items[1]->id, older);
    list.LoadModelScenarios(db, TKvModel::KvMorvane, true, true);
    ASSERT_EQ(list.Items.size(), 3u);
    EXPECT_EQ(list.Items[0]->id, unlisted);
    list.LoadProjectScenarios(db, project, false, false);
    EXPECT_EQ(list.Items.size(), 5u);

    model::TKvScenario* found = nullptr;
    EXPECT_TRUE(list.FindByName("Base", found));
    EXPECT_FALSE(list.FindByName("base", found));
    EXPECT_TRUE(list.FindByNameInProject(db, "Base", found, 0));
    EXPECT_TRUE(list.FindByNameInProject(db, "Base", found, project));
    EXPECT_FALSE(list.FindByNameInProject(db, "Base", found, project + 1));

    db::TProjectsList projects;
    projects.LoadModelProjects(db, TKvModel::KvMorvane, true);
    ASSERT_EQ(projects.Items.size(), 1u);
    EXPECT_EQ(projects.Items[0]->short_descr, "Athens");
}

TEST_F(KvRowsTest, DeletingAProjectCommitsAndTakesItsVersions) {
    auto scenario = scenarioInNewProject("Base");
    db::Store(db, *scenario, false);
    db.Commit();
    db::Delete(db, *scenario->project);
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios"), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM projects"), 0);
}

// The project and scenario lists that lose their server say so in their own words; a list that could
// not be read keeps what it held.
TEST_F(KvRowsTest, ListsThatLoseTheirServerSayTheyWereNotListedAndKeepWhatTheyHeld) {
    auto base = scenarioInNewProject("Base");
    db::Store(db, *base, false);
    db::ExecSql(db, "INSERT INTO wrm_scenarios (id) VALUES (" + std::to_string(base->id) + ")");
    db.Commit();
    const char* const projectsNotListed =
        "The projects were not listed: the connection to the database was lost. Log in again with File > "
        "Database.";
    const char* const scenariosNotListed =
        "The scenarios were not listed: the connection to the database was lost. Log in again with File > "
        "Database.";
    db::TProjectsList projects;
    db::TScenariosList scenarios;
    struct TList {
        const char* what;
        std::function<void()> load;
        std::function<std::size_t()> held;
        const char* headline;
    };
    const TList lists[] = {
        {"projects of the model", [&] { projects.LoadModelProjects(db, TKvModel::KvMorvane, true); },
         [&] { return projects.Items.size(); }, projectsNotListed},
        {"versions of the model", [&] { scenarios.LoadModelScenarios(db, TKvModel::KvMorvane, true, false); },
         [&] { return scenarios.Items.size(); }, scenariosNotListed},
        {"versions of a project", [&] { scenarios.LoadProjectScenarios(db, base->project->id, true, false); },
         [&] { return scenarios.Items.size(); }, scenariosNotListed},
    };
    for (const TList& list : lists) {
        SCOPED_TRACE(list.what);
        list.load();
        ASSERT_EQ(list.held(), 1u);
        const int losses = loseAtEveryStatement(db, list.load, [&](const db::EConnectionLost& loss) {
            db_testing::expectToldAs(loss, list.headline);
            EXPECT_EQ(list.held(), 1u);
        });
        EXPECT_GT(losses, 0);
        EXPECT_EQ(list.held(), 1u);
    }
}

} // namespace
