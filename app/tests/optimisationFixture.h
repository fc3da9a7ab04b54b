#pragma once

#include "app/tests/runFixture.h"

class QPushButton;

namespace app {
class TOptStateForm;
}

namespace model {
class TBoreholeGroup;
class TControlVariablesSet;
class TMultiObjectiveFunction;
} // namespace model

namespace app_test {

// The example cut to one hydrologic scenario of a year, with a set of one borehole threshold and an
// objective of the energy the network uses.
class OptimisationTest : public RunTest {
protected:
    OptimisationTest();

    app::TOptStateForm& state() const;
    QPushButton& closeAbort() const;
    // Selects the first row of one of the start form's tables, by the table's design name.
    void selectFirstRow(const char* dialog) const;

    model::TBoreholeGroup* group = nullptr;
    model::TControlVariablesSet* variables = nullptr;
    model::TMultiObjectiveFunction* objectives = nullptr;
};

} // namespace app_test
