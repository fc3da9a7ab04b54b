#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "scenariofile/scenarioFile.h"
#include "tests/fuzz/fuzzFiles.h"

#include <exception>

// Opens the input as a whole scenario file: archive, document and series entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static model::TMorvaneSession session;
    const std::string& path = fuzzing::InputFile(data, size, ".mvs");
    try {
        scenariofile::LoadScenarioFile(session, path);
    } catch (const std::exception&) {
    }
    while (session.Count() > 0)
        delete session.Last();
    return 0;
}
