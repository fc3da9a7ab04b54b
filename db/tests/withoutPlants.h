#pragma once

namespace model {
class TMorvaneScenario;
}

namespace db_testing {

// Makes the scenario one that the database keeps whole: every water-treatment plant becomes a
// junction in its place (same id, name, texts, position and links), and the drawing keeps only what
// the tables hold (no bends of lines, names shown, labels on their first segment, no virtual lines).
void MakeStorable(model::TMorvaneScenario& scenario);

} // namespace db_testing
