// Writes the example of the database road from the benchmark example, for examples/:
//     make_database_example <benchmark.mvs> <database.mvs>
#include "db/tests/withoutPlants.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "scenariofile/scenarioFile.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_database_example <benchmark.mvs> <database.mvs>\n";
        return 2;
    }
    try {
        model::TMorvaneSession session;
        if (!scenariofile::LoadScenarioFile(session, argv[1]))
            return 1;
        model::TMorvaneScenario& scenario = *session.GetCurrentScenario();
        db_testing::MakeStorable(scenario);
        scenario.SetScenarioName("database example");
        scenariofile::SaveScenarioFile(session, argv[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
