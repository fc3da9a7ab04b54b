// The schema scripts against a real server: they load, they refuse what breaks the class-table layout
// and the references, and deleting a version or a project takes everything that depends on it.
#include "db/tests/storageTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using db_testing::StorageTest;

// One project (id p) with one stored version (id s) holding one component of every kind that is
// stored, with detail rows, a series, a target, a rules set, objectives, control variables and a run.
// Component ids are b+0 .. b+13.
std::string sampleVersion(int p, int s, int b, bool withProject = true) {
    const auto id = [b](int offset) { return std::to_string(b + offset); };
    const std::string S = std::to_string(s);
    std::string sql;
    if (withProject)
        sql +=
            "INSERT INTO projects (id, model, short_descr) VALUES (" + std::to_string(p) + ", 2, 'Athens');";
    sql += "INSERT INTO scenarios (id, project, short_descr) VALUES (" + S + ", " + std::to_string(p) +
           ", 'Base');"
           "INSERT INTO wrm_scenarios (id, nr_hydr_scenarios) VALUES (" +
           S + ", 1);";
    const auto component = [&](int offset, const char* terminal, const std::vector<std::string>& tables) {
        sql += "INSERT INTO gentities (id, name, terminal_subtable) VALUES (" + id(offset) + ", 'C" +
               id(offset) + "', '" + terminal + "');";
        for (const auto& table : tables)
            sql += "INSERT INTO " + table + " (id) VALUES (" + id(offset) + ");";
        sql += "INSERT INTO gentities_scenarios (gentity, scenario, num) VALUES (" + id(offset) + ", " + S +
               ", 1);";
    };
    const std::vector<std::string> node = {"wrm_gentities", "wrm_points", "wrm_nodes"};
    const std::vector<std::string> conduit = {"wrm_gentities", "wrm_lines", "wrm_conduits"};
    const auto plus = [](std::vector<std::string> tables, std::initializer_list<const char*> more) {
        tables.insert(tables.end(), more.begin(), more.end());
        return tables;
    };
    component(0, "wrm_nodes", node);
    component(1, "wrm_river_nodes", plus(node, {"wrm_river_nodes"}));
    component(2, "wrm_reservoirs", plus(node, {"wrm_reservoirs"}));
    component(3, "wrm_borehole_groups", plus(node, {"wrm_borehole_groups"}));
    component(4, "wrm_inflows", plus(node, {"wrm_inflows"}));
    component(10, "wrm_aqueducts", plus(conduit, {"wrm_aqueduct_structures", "wrm_aqueducts"}));
    component(11, "wrm_pumps",
              plus(conduit, {"wrm_aqueduct_structures", "wrm_energy_transformators", "wrm_pumps"}));
    component(12, "wrm_turbines",
              plus(conduit, {"wrm_aqueduct_structures", "wrm_energy_transformators", "wrm_turbines"}));
    component(13, "wrm_river_segments", plus(conduit, {"wrm_river_segments"}));
    sql += "UPDATE wrm_conduits SET node_up = " + id(0) + ", node_down = " + id(2) + " WHERE id IN (" +
           id(10) + ", " + id(11) + ", " + id(12) + ", " + id(13) +
           ");"
           "UPDATE wrm_reservoirs SET spill_node = " +
           id(1) + " WHERE id = " + id(2) +
           ";"
           "INSERT INTO wrm_reservoir_hsvb VALUES (" +
           id(2) + ", 0, 100, 0, 0), (" + id(2) +
           ", 1, 120, 50, 3);"
           "INSERT INTO wrm_reservoir_leakage VALUES (" +
           id(2) +
           ", 0, 1, 2, 3, 4, 5);"
           "INSERT INTO wrm_target_rules VALUES (" +
           id(2) + ", 0, 0, 0, 40), (" + id(2) +
           ", 0, 1, 0, 45);"
           "INSERT INTO wrm_reservoir_parameters VALUES (" +
           id(2) +
           ", 0, 0, 0, 0, 1, 2);"
           "INSERT INTO timeseries (id, gentity, ttype, synth, tstep) VALUES (" +
           id(20) + ", " + id(2) +
           ", 3, true, 4);"
           "INSERT INTO ts_records (id, num, bottom) VALUES (" +
           id(20) +
           ", 1, '2005-01-01 00:00,1.5,');"
           "UPDATE wrm_reservoirs SET up_basin = " +
           id(20) + " WHERE id = " + id(2) +
           ";"
           "INSERT INTO wrm_conduit_discharge_capacity VALUES (" +
           id(10) +
           ", '1899-12-30', 0, 10);"
           "INSERT INTO wrm_leakage_conduits VALUES (" +
           id(13) +
           ", '1899-12-30', 0.1);"
           "INSERT INTO wrm_psi_curves VALUES (" +
           id(11) +
           ", '1899-12-30', 10, 0.8);"
           "INSERT INTO wrm_targets (id, scenario, name, ref, category) VALUES (" +
           id(30) + ", " + S + ", 'T', " + id(0) +
           ", 1);"
           "INSERT INTO wrm_curves_targets VALUES (" +
           id(30) +
           ", 0, 1, 5.5);"
           "INSERT INTO wrm_calculations (id, scenario, name) VALUES (" +
           id(40) + ", " + S +
           ", 'Sim');"
           "INSERT INTO wrm_simulations (id) VALUES (" +
           id(40) +
           ");"
           "INSERT INTO wrm_rule_sets (id, scenario, simulation, name) VALUES (" +
           id(50) + ", " + S + ", " + id(40) +
           ", 'RS');"
           "INSERT INTO wrm_rule_sets_reservoirs VALUES (" +
           id(50) + ", " + id(2) +
           ", true, 0, 0, 1, 2, NULL);"
           "INSERT INTO wrm_rule_sets_borehole_groups VALUES (" +
           id(50) + ", " + id(3) +
           ", 1, 2);"
           "INSERT INTO wrm_multiobjective_functions (id, scenario, name) VALUES (" +
           id(60) + ", " + S +
           ", 'M');"
           "INSERT INTO wrm_objective_functions VALUES (" +
           id(60) +
           ", 1);"
           "INSERT INTO wrm_of_criteria VALUES (" +
           id(60) + ", 1, 1, 2, NULL, " + id(30) +
           ", 1.0);"
           "INSERT INTO wrm_criterion_data VALUES (" +
           id(60) + ", 1, 1, " + id(40) +
           ", 0.5);"
           "INSERT INTO wrm_control_var_sets (id, scenario, name) VALUES (" +
           id(70) + ", " + S +
           ", 'CV');"
           "INSERT INTO wrm_control_vars VALUES (" +
           id(70) + ", 1, 1, 1, " + id(2) +
           ", NULL, 0, 1);"
           "INSERT INTO wrm_control_var_data VALUES (" +
           id(70) + ", 1, 1, " + id(40) + ", 0.25);";
    return sql;
}

class SchemaTest : public StorageTest {
protected:
    int rowsOf(const std::string& table, const std::string& column, int low, int high) {
        return countRows("SELECT 1 FROM " + table + " WHERE " + column + " BETWEEN " + std::to_string(low) +
                         " AND " + std::to_string(high));
    }
    // Every row of the version built with base b, over the tables that hold them.
    int rowsOfVersion(int b) {
        const std::vector<std::pair<std::string, std::string>> tables = {
            {"gentities", "id"},
            {"gentities_scenarios", "gentity"},
            {"wrm_gentities", "id"},
            {"wrm_points", "id"},
            {"wrm_nodes", "id"},
            {"wrm_reservoirs", "id"},
            {"wrm_reservoir_hsvb", "reservoir"},
            {"wrm_reservoir_leakage", "reservoir"},
            {"wrm_target_rules", "reservoir"},
            {"wrm_reservoir_parameters", "reservoir"},
            {"timeseries", "id"},
            {"ts_records", "id"},
            {"wrm_conduits", "id"},
            {"wrm_pumps", "id"},
            {"wrm_turbines", "id"},
            {"wrm_conduit_discharge_capacity", "conduit"},
            {"wrm_leakage_conduits", "conduit"},
            {"wrm_psi_curves", "etrans"},
            {"wrm_targets", "id"},
            {"wrm_curves_targets", "target"},
            {"wrm_calculations", "id"},
            {"wrm_simulations", "id"},
            {"wrm_rule_sets", "id"},
            {"wrm_rule_sets_reservoirs", "rule_set"},
            {"wrm_rule_sets_borehole_groups", "rule_set"},
            {"wrm_multiobjective_functions", "id"},
            {"wrm_of_criteria", "mobj_function"},
            {"wrm_criterion_data", "mobj_function"},
            {"wrm_control_var_sets", "id"},
            {"wrm_control_vars", "control_var_set"},
            {"wrm_control_var_data", "control_var_set"},
        };
        int rows = 0;
        for (const auto& [table, column] : tables)
            rows += rowsOf(table, column, b, b + 99);
        return rows;
    }
};

TEST_F(SchemaTest, LoadsAgainWithoutHarm) {
    execute(sampleVersion(1, 10, 1000));
    const int before = rowsOfVersion(1000);
    const int models = countRows("SELECT 1 FROM models");
    EXPECT_EQ(db_testing::loadSchema(connection()), "");
    EXPECT_EQ(rowsOfVersion(1000), before);
    EXPECT_EQ(countRows("SELECT 1 FROM models"), models);
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 2"), 1);
}

TEST_F(SchemaTest, SampleVersionIsAccepted) {
    execute("BEGIN");
    execute(sampleVersion(1, 10, 1000));
    execute("COMMIT");
    EXPECT_GT(rowsOfVersion(1000), 40);
}

struct Refusal {
    const char* what;
    const char* sql;
};

class SchemaRefusalTest : public SchemaTest, public ::testing::WithParamInterface<Refusal> {};

// Each statement breaks the layout; checked at once, and also at commit when the constraints are deferred.
TEST_P(SchemaRefusalTest, StatementIsRefused) {
    execute(sampleVersion(1, 10, 1000));
    const int before = rowsOfVersion(1000);
    execute("BEGIN");
    execute("SET CONSTRAINTS ALL IMMEDIATE");
    EXPECT_NE(tryExecute(GetParam().sql), "") << GetParam().what;
    execute("ROLLBACK");

    execute("BEGIN");
    execute("SET CONSTRAINTS ALL DEFERRED");
    const bool refusedAtOnce = !tryExecute(GetParam().sql).empty();
    EXPECT_TRUE(refusedAtOnce || !tryExecute("COMMIT").empty()) << GetParam().what;
    execute("ROLLBACK");
    EXPECT_EQ(rowsOfVersion(1000), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inserts, SchemaRefusalTest,
    ::testing::Values(
        Refusal{"version of a missing project", "INSERT INTO scenarios (id, project) VALUES (20, 99)"},
        Refusal{"project of an unknown model", "INSERT INTO projects (id, model) VALUES (5, 99)"},
        Refusal{"model row without a version", "INSERT INTO wrm_scenarios (id) VALUES (99)"},
        Refusal{"point without its component row", "INSERT INTO wrm_points (id) VALUES (99)"},
        Refusal{"component linked to a missing version",
                "INSERT INTO gentities_scenarios (gentity, scenario, num) VALUES (1000, 99, 1)"},
        Refusal{"unknown kind of component",
                "INSERT INTO gentities (id, terminal_subtable) VALUES (99, 'wrm_bogus')"},
        Refusal{"pump row for a reservoir", "INSERT INTO wrm_pumps (id) VALUES (1002)"},
        Refusal{"river node row for a conduit", "INSERT INTO wrm_river_nodes (id) VALUES (1010)"},
        Refusal{"reservoir row for a line", "INSERT INTO wrm_reservoirs (id) VALUES (1013)"},
        Refusal{"conduit ending at a conduit", "UPDATE wrm_conduits SET node_down = 1011 WHERE id = 1010"},
        Refusal{"spill node that is no node", "UPDATE wrm_reservoirs SET spill_node = 1010 WHERE id = 1002"},
        Refusal{"curve of a missing reservoir", "INSERT INTO wrm_reservoir_hsvb VALUES (99, 0, 1, 2, 3)"},
        Refusal{"season other than 0 and 1", "INSERT INTO wrm_target_rules VALUES (1002, 0, 2, 0, 1)"},
        Refusal{"records of a missing series", "INSERT INTO ts_records (id, num, bottom) VALUES (99, 0, '')"},
        Refusal{"target of a missing version", "INSERT INTO wrm_targets (id, scenario) VALUES (99, 99)"},
        Refusal{"criterion referring to a component and a target at once",
                "INSERT INTO wrm_of_criteria VALUES (1060, 1, 2, 1, 1002, 1030, 1)"},
        Refusal{"criterion of a missing objective function",
                "INSERT INTO wrm_of_criteria VALUES (1060, 7, 1, 1, 1002, NULL, 1)"},
        Refusal{"simulation without its calculation", "INSERT INTO wrm_simulations (id) VALUES (99)"},
        Refusal{"duplicate component link",
                "INSERT INTO gentities_scenarios (gentity, scenario, num) VALUES (1000, 10, 2)"}));

TEST_F(SchemaTest, DeferredReferencesMayBeCompletedLaterInTheTransaction) {
    execute(sampleVersion(1, 10, 1000));
    execute("BEGIN");
    execute("SET CONSTRAINTS ALL DEFERRED");
    // A reservoir written before its component rows, as a save may do.
    execute("INSERT INTO wrm_reservoirs (id, spill_node) VALUES (2002, 1000)");
    execute("INSERT INTO wrm_nodes (id) VALUES (2002)");
    execute("INSERT INTO wrm_points (id) VALUES (2002)");
    execute("INSERT INTO wrm_gentities (id) VALUES (2002)");
    execute("INSERT INTO gentities (id, terminal_subtable) VALUES (2002, 'wrm_reservoirs')");
    EXPECT_EQ(tryExecute("COMMIT"), "");
    EXPECT_EQ(countRows("SELECT 1 FROM wrm_reservoirs WHERE id = 2002"), 1);
}

TEST_F(SchemaTest, DeletingTheModelRowOfAVersionRemovesItsOwnRowsButNotItsComponents) {
    execute(sampleVersion(1, 10, 1000));
    execute("DELETE FROM wrm_scenarios WHERE id = 10");
    for (const char* table :
         {"wrm_targets", "wrm_curves_targets", "wrm_rule_sets", "wrm_rule_sets_reservoirs",
          "wrm_multiobjective_functions", "wrm_of_criteria", "wrm_criterion_data", "wrm_control_var_sets",
          "wrm_control_vars", "wrm_control_var_data", "wrm_calculations", "wrm_simulations"})
        EXPECT_EQ(countRows(std::string("SELECT 1 FROM ") + table), 0) << table;
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios WHERE id = 10"), 1);
    EXPECT_EQ(countRows("SELECT 1 FROM gentities"), 9);
}

TEST_F(SchemaTest, DeletingAComponentRemovesItsRowsInEveryTableAndItsSeries) {
    execute(sampleVersion(1, 10, 1000));
    // The plain save deletes the version's components one by one, with the constraints deferred.
    execute("BEGIN");
    execute("SET CONSTRAINTS ALL DEFERRED");
    execute("DELETE FROM wrm_scenarios WHERE id = 10");
    for (const int offset : {0, 1, 2, 3, 4, 10, 11, 12, 13})
        execute("DELETE FROM gentities WHERE id = " + std::to_string(1000 + offset));
    EXPECT_EQ(tryExecute("COMMIT"), "");
    EXPECT_EQ(rowsOfVersion(1000), 0);
}

TEST_F(SchemaTest, DeletingAVersionRemovesItsComponentsAndTheirDetailRows) {
    execute(sampleVersion(1, 10, 1000));
    execute(sampleVersion(1, 11, 2000, false));
    execute("UPDATE scenarios SET parent = 10 WHERE id = 11");
    const int otherVersion = rowsOfVersion(2000);
    execute("DELETE FROM scenarios WHERE id = 10");
    EXPECT_EQ(rowsOfVersion(1000), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM wrm_scenarios WHERE id = 10"), 0);
    // The later version stays whole; its chain just loses the deleted link.
    EXPECT_EQ(rowsOfVersion(2000), otherVersion);
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios WHERE id = 11 AND parent IS NULL"), 1);
}

TEST_F(SchemaTest, DeletingAProjectRemovesItsVersionsAndEverythingInThem) {
    execute(sampleVersion(1, 10, 1000));
    execute(sampleVersion(1, 11, 2000, false));
    execute(sampleVersion(2, 12, 3000));
    const int otherProject = rowsOfVersion(3000);
    execute("DELETE FROM projects WHERE id = 1");
    EXPECT_EQ(countRows("SELECT 1 FROM scenarios WHERE project = 1"), 0);
    EXPECT_EQ(rowsOfVersion(1000), 0);
    EXPECT_EQ(rowsOfVersion(2000), 0);
    EXPECT_EQ(rowsOfVersion(3000), otherProject);
}

TEST_F(SchemaTest, SubtableNamesTheMostSpecificTableOfEachKind) {
    execute(sampleVersion(1, 10, 1000));
    const std::vector<std::pair<int, std::string>> kinds = {
        {1000, "wrm_nodes"},           {1001, "wrm_river_nodes"}, {1002, "wrm_reservoirs"},
        {1003, "wrm_borehole_groups"}, {1004, "wrm_inflows"},     {1010, "wrm_aqueducts"},
        {1011, "wrm_pumps"},           {1012, "wrm_turbines"},    {1013, "wrm_river_segments"},
    };
    for (const auto& [id, table] : kinds) {
        // The same answer the row itself names as its terminal table.
        EXPECT_EQ(countRows("SELECT 1 FROM gentities WHERE id = " + std::to_string(id) +
                            " AND subtable('gentities', gentities.id, -1) = '" + table +
                            "' AND terminal_subtable = '" + table + "'"),
                  1)
            << id << " " << table;
    }
    EXPECT_EQ(countRows("SELECT 1 WHERE subtable('gentities', 1011, 2) = 'wrm_lines'"), 1);
    EXPECT_EQ(countRows("SELECT 1 WHERE subtable('gentities', 1011, 0) = 'gentities'"), 1);
    EXPECT_EQ(countRows("SELECT 1 WHERE subtable('gentities', 99, -1) = 'gentities'"), 1);
}

} // namespace
