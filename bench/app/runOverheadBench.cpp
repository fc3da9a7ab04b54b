// What the program's windows cost a simulation: examples/benchmark.mvs (cut to 40 hydrologic
// scenarios of ten years) simulated from the main window's Run menu, with the Network page shown and
// the Qt event loop pumped once per step, against the same run with no windows at all. Both take turns
// in one process; the figures are steps per second of each and the windows' share of the time.
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "app/qtUserPorts.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "scenariofile/scenarioFile.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <ctime>
#include <stdexcept>

namespace {

// The thread's processor time: the machine may be shared, and a run waits for nothing but itself.
struct ThreadClock {
    static double now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }
};

constexpr int kHydroScenarios = 40;
const char* const kExample = MORVANE_SOURCE_DIR "/examples/benchmark.mvs";

// The end-of-run message would wait for a click.
class AnsweringMessageBox : public platform::MessageBoxPort {
public:
    platform::MessageButton show(platform::MessageKind, std::string_view, std::string_view,
                                 platform::MessageButtons) override {
        return platform::MessageButton::Ok;
    }
};

model::TMorvaneScenario& openExample(model::TMorvaneSession& session) {
    if (!scenariofile::LoadScenarioFile(session, kExample))
        throw std::runtime_error("examples/benchmark.mvs did not open");
    model::TMorvaneScenario& scenario = *session.GetCurrentScenario();
    scenario.SetHydroScenarioCount(kHydroScenarios);
    return scenario;
}

// The Run menu's simulation in the program's windows, built afresh for the run; only the run is timed.
double guiRunSeconds(double& steps) {
    AnsweringMessageBox messageBox;
    app::TQtCursor cursor;
    app::TQtEventPump eventPump;
    const platform::ScopedUserPorts ports(&messageBox, &cursor, &eventPump);
    const app::TProgramForms forms;
    app::TMvMainForm& window = forms.MvMainForm();
    window.show();
    model::TMorvaneScenario& scenario = openExample(window.Session());
    QApplication::processEvents();
    const double start = ThreadClock::now();
    window.findChild<QAction*>("CurrentRules1")->trigger();
    const double span = ThreadClock::now() - start;
    if (!scenario.IsReady())
        throw std::runtime_error("the run from the window did not complete");
    steps = static_cast<double>(scenario.NrScenarioYears()) * scenario.StepsPerYear();
    return span;
}

// The same run, on a scenario of its own opened afresh, with the model's headless windows and event pump.
double headlessRunSeconds() {
    AnsweringMessageBox messageBox;
    const platform::ScopedUserPorts ports(&messageBox, nullptr, nullptr);
    model::TMorvaneSession session;
    model::TMorvaneScenario& scenario = openExample(session);
    const double start = ThreadClock::now();
    auto* run = new model::TSimulation(scenario);
    if (!run->Execute())
        throw std::runtime_error("the headless run did not complete");
    return ThreadClock::now() - start;
}

void BM_GuiOverhead(benchmark::State& state) {
    double gui = 0;
    double alone = 0;
    double steps = 0;
    bool windowFirst = true;
    for (auto _ : state) {
        // Turns alternate in their order, so that neither gains from what the other left in the caches.
        double window = 0;
        if (windowFirst)
            window = guiRunSeconds(steps);
        alone += headlessRunSeconds();
        if (!windowFirst)
            window = guiRunSeconds(steps);
        windowFirst = !windowFirst;
        gui += window;
        state.SetIterationTime(window);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["gui_steps_per_second"] = steps * runs / gui;
    state.counters["headless_steps_per_second"] = steps * runs / alone;
    state.counters["gui_overhead_percent"] = (gui / alone - 1) * 100;
}
BENCHMARK(BM_GuiOverhead)->UseManualTime()->Iterations(6)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Morvane");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
