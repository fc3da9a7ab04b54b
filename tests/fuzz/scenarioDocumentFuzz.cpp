#include "model/network/messageDialog.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "scenariofile/scenarioFile.h"
#include "tests/fuzz/fuzzFiles.h"

#include <exception>

// Reads the input as a scenario document into a new scenario of a headless session.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static model::TMorvaneSession session;
    const std::string& path = fuzzing::InputFile(data, size, ".xml");
    try {
        model::TMessageDialog warnings;
        scenariofile::LoadScenarioXmlFile(session, path, "fuzz.mvs", warnings);
    } catch (const std::exception&) {
    }
    while (session.Count() > 0)
        delete session.Last();
    return 0;
}
