#pragma once

namespace model {
class TNetScenario;
}

namespace scenariofile_test {

// Places a network so that its drawing reads like a map: each river basin a tree with its headwaters at
// the top and its outlet at the bottom, the demand nodes in a row below, children and targets around
// the element they belong to, and a bend in every line that would lie on another. Only canvas positions
// change.
void LayOutExampleNetwork(model::TNetScenario& scenario);

} // namespace scenariofile_test
