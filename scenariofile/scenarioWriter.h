#pragma once

#include <iosfwd>

namespace model {
class TMorvaneScenario;
}

namespace scenariofile {

// Writes the scenario document "scenario.xml" of the scenario into the stream from its position: the
// declaration line, then the indented document in UTF-8. It reads the model only. Reals take the
// process-wide decimal separator, which the document records as its first element; missing values and
// blank texts leave their element out.
void WriteScenarioXml(const model::TMorvaneScenario& scenario, std::ostream& stream);

} // namespace scenariofile
