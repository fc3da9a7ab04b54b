#pragma once

#include "app/tests/mainFormFixture.h"

#include <QString>
#include <functional>

class QPushButton;

namespace model {
class TMorvaneScenario;
}

namespace ui {
class TFrmPropertiesDlg;
}

namespace app_test {

// The main window with examples/benchmark.mvs opened as its current scenario, cut to a short run:
// `hydroScenarios` hydrologic scenarios of one year of months.
class RunTest : public MainFormTest {
protected:
    explicit RunTest(int hydroScenarios = 2);

    model::TMorvaneScenario& opened() const { return current(); }
    int totalSteps() const;
    // The properties table a command shows: its caption and its rows, read while it is open (and
    // given to `inspect` if any), then closed without OK.
    struct ShownTable {
        QString caption;
        int rows = -1;
    };
    ShownTable tableShownBy(const char* command, std::function<void(ui::TFrmPropertiesDlg&)> inspect = {});

    // A button of the simulation-state form by its design name.
    QPushButton& stateButton(const char* name) const;

    // Runs `action` between the run's steps and while it is held, as the event loop would.
    void betweenSteps(std::function<void()> action) { ports.eventPump.onEvents(std::move(action)); }
};

} // namespace app_test
