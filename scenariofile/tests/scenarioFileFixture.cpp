#include "scenariofile/tests/scenarioFileFixture.h"

#include "scenariofile/scenarioReader.h"
#include "scenariofile/scenarioWriter.h"

#include <fstream>
#include <sstream>

namespace scenariofile_test {

std::string ScenarioFileTest::Write(const model::TMorvaneScenario& scenario) {
    std::ostringstream text;
    scenariofile::WriteScenarioXml(scenario, text);
    return text.str();
}

model::TMorvaneScenario& ScenarioFileTest::Read(const std::string& document) {
    const std::filesystem::path path = WriteFile("scenario.xml", document);
    model::TMorvaneScenario& scenario = *open();
    scenariofile::ReadScenarioXml(scenario, path.string(), readWarnings);
    return scenario;
}

std::filesystem::path ScenarioFileTest::WriteFile(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string ScenarioFileTest::ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::filesystem::path ScenarioFileTest::Fixture(const std::string& name) {
    return std::filesystem::path(MORVANE_TEST_DATA_DIR) / name;
}

} // namespace scenariofile_test
