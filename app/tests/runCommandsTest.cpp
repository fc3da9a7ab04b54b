#include "app/runCommands.h"

#include "app/menuCommands.h"
#include "app/simStateForm.h"
#include "app/tests/runFixture.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/screenshot.h"
#include "tslib/dates.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/componentForms.h"
#include "ui/editor/rulesSetForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_rulesSetForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <stdexcept>

namespace app_test {
namespace {

using model::THoldState;
using model::TSystemState;
using platform::MessageButton;

// Runs `whileShown` as each message opens, as the window system runs the windows' timers while a
// message is open.
class TickingMessageBox : public testing_support::RecordingMessageBox {
public:
    std::function<void()> whileShown;

    MessageButton show(platform::MessageKind kind, std::string_view text, std::string_view caption,
                       platform::MessageButtons buttons) override {
        if (whileShown)
            whileShown();
        return RecordingMessageBox::show(kind, text, caption, buttons);
    }
};

TEST_F(RunTest, RunMenuSimulatesTheCurrentScenarioUntilItIsIdleWithResultsReady) {
    std::vector<TSystemState> states;
    betweenSteps([&] { states.push_back(opened().SystemState()); });
    control<QAction>("CurrentRules1").trigger();

    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    EXPECT_TRUE(opened().IsReady());
    ASSERT_EQ(opened().Simulations().Count(), 1);
    EXPECT_EQ(opened().LastCalculation, opened().Simulations().Get(0));
    EXPECT_EQ(opened().RunStep(), totalSteps());
    // The window's commands were off during the run and are back after it.
    EXPECT_EQ(std::count(states.begin(), states.end(), TSystemState::Simulating),
              static_cast<long>(states.size()));
    EXPECT_TRUE(control<QAction>("CurrentRules1").isEnabled());
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_TRUE(ports.messageBox.messages()[0].text.starts_with("Simulation terminated in"));
    EXPECT_EQ(window().StatusPanel(0).text(), "Idle");
}

TEST_F(RunTest, TheToolbarButtonRunsTheSameSimulation) {
    control<QAction>("ToolButton11").trigger();
    EXPECT_EQ(opened().Simulations().Count(), 1);
    EXPECT_TRUE(opened().IsReady());
}

TEST_F(RunTest, HoldThenNextTwiceThenGoStepsOncePerNextAndRunsOn) {
    std::vector<int> heldAt;
    int phase = 0;
    betweenSteps([&] {
        const auto* run = opened().LastCalculation;
        const bool held = run && run->HoldState() == THoldState::Hold;
        if (phase == 0 && opened().RunStep() >= 3) {
            stateButton("BitBtnGoHold").click();
            ++phase;
        } else if (phase >= 1 && phase <= 3 && held) {
            heldAt.push_back(opened().RunStep());
            stateButton(phase == 3 ? "BitBtnGoHold" : "BitBtnNext").click();
            ++phase;
        }
    });
    control<QAction>("CurrentRules1").trigger();

    ASSERT_EQ(heldAt.size(), 3u);
    EXPECT_EQ(heldAt[1], heldAt[0] + 1);
    EXPECT_EQ(heldAt[2], heldAt[1] + 1);
    EXPECT_EQ(opened().RunStep(), totalSteps());
    EXPECT_TRUE(opened().IsReady());
}

TEST_F(RunTest, HoldingShowsThePositionAndGoingShrinksTheFormBack) {
    auto& form = forms().SimStateForm();
    std::vector<int> heights;
    std::vector<QString> captions;
    betweenSteps([&] {
        const auto* run = opened().LastCalculation;
        heights.push_back(form.height());
        captions.push_back(stateButton("BitBtnGoHold").text());
        if (run->HoldState() == THoldState::Hold) {
            testing_support::keepScreenshot(form, "simStateFormHeld");
            stateButton("BitBtnGoHold").click();
        } else if (opened().RunStep() == 2)
            stateButton("BitBtnNext").click();
    });
    control<QAction>("CurrentRules1").trigger();
    EXPECT_NE(std::find(heights.begin(), heights.end(), 165), heights.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Go  "), captions.end());
    EXPECT_EQ(form.height(), 60);
    EXPECT_EQ(stateButton("BitBtnGoHold").text(), "Hold");
}

TEST_F(RunTest, ClosingTheSimulationStateFormAbortsTheRun) {
    betweenSteps([&] {
        if (opened().RunStep() == 5)
            forms().SimStateForm().close();
    });
    control<QAction>("CurrentRules1").trigger();

    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    ASSERT_NE(opened().LastCalculation, nullptr);
    EXPECT_TRUE(opened().LastCalculation->ABORT());
    EXPECT_LT(opened().RunStep(), totalSteps());
    EXPECT_FALSE(opened().IsReady());
}

// A run started from the modal list of rules sets: its window still takes the user's clicks, and once
// both are closed nothing modal is left over the main window.
TEST_F(RunTest, ASimulationStartedFromTheModalRulesListCanBeAbortedInItsWindow) {
    auto& form = forms().SimStateForm();
    new model::TRulesSet(opened());
    bool aborted = false;
    betweenSteps([&] {
        form.Timer1Timer();
        if (aborted || opened().RunStep() < 3)
            return;
        QPushButton& abort = stateButton("BitBtnAbort");
        // As the window system delivers it: a window blocked by a modal one would never see it.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, abort.mapTo(&form, abort.rect().center()));
        aborted = opened().LastCalculation->ABORT();
    });
    ui::TRulesSetForm& rules = forms().ComponentForms().RulesSetForm();
    ui_test::whenShown(rules, [&] {
        rules.Design().StrGrdRulesSet->SetSelection({0, 1, 2, 1});
        rules.Design().BitBtn1->click();
        // The run has ended: the next tick hides its window.
        form.Timer1Timer();
        QTest::keyClick(rules.windowHandle(), Qt::Key_Escape);
    });
    control<QAction>("SelectRules1").trigger();

    EXPECT_TRUE(aborted);
    EXPECT_LT(opened().RunStep(), totalSteps());
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(rules.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Esc is the Abort button's key while the run goes on; after the run it closes the window.
TEST_F(RunTest, EscOnTheSimulationStateFormAbortsTheRunningSimulation) {
    auto& form = forms().SimStateForm();
    bool shownAfterEsc = false;
    betweenSteps([&] {
        form.Timer1Timer();
        if (opened().RunStep() == 4) {
            QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
            shownAfterEsc = form.isVisible();
        }
    });
    control<QAction>("CurrentRules1").trigger();

    ASSERT_NE(opened().LastCalculation, nullptr);
    EXPECT_TRUE(opened().LastCalculation->ABORT());
    EXPECT_TRUE(shownAfterEsc);
    EXPECT_LT(opened().RunStep(), totalSteps());
    EXPECT_FALSE(opened().IsReady());
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);

    form.show();
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RunTest, TheStateFormShowsOnlyWhileSimulatingAndItsProgressReaches100AtTheLastStepOnly) {
    auto& form = forms().SimStateForm();
    auto& progress = *form.findChild<QProgressBar*>("ProgressBar1");
    std::vector<std::pair<int, int>> seen; // (step, progress)
    bool shownDuringRun = true;
    betweenSteps([&] {
        form.Timer1Timer();
        shownDuringRun = shownDuringRun && form.isVisible();
        seen.emplace_back(opened().RunStep(), progress.value());
    });
    control<QAction>("CurrentRules1").trigger();
    EXPECT_TRUE(shownDuringRun);
    ASSERT_FALSE(seen.empty());
    for (const auto& [step, percent] : seen) {
        EXPECT_EQ(percent, step * 100 / totalSteps()) << step;
        EXPECT_EQ(percent == 100, step == totalSteps()) << step;
    }
    EXPECT_EQ(seen.back().second, 100);
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RunTest, TheElapsedTimeCaptionStopsAtTheRunsEndWhileItsEndMessageIsOpen) {
    auto& form = forms().SimStateForm();
    const tslib::TDateTime start = tslib::EncodeDateTime(2024, 3, 1, 8, 0, 0);
    tslib::TDateTime now = start;
    const tslib::TClock saved = tslib::SetClock([&now] { return now; });
    // The run takes 2 min 5 s; its end message then stays open for an hour.
    betweenSteps([&] { now = start + 125.0 / 86400; });
    TickingMessageBox messages;
    const platform::ScopedUserPorts shown(&messages, &ports.cursor, &ports.eventPump);
    QString caption;
    messages.whileShown = [&] {
        now = start + 3725.0 / 86400;
        form.Timer1Timer();
        caption = form.windowTitle();
        testing_support::keepScreenshot(form, "simStateFormAtTheEnd");
    };
    control<QAction>("CurrentRules1").trigger();
    tslib::SetClock(saved);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Simulation terminated in 2' 5\" ");
    EXPECT_EQ(caption.toStdString(), " Elapsed time:  2' 5\" ");
}

// The state form's timer last looked at the run at its first step. When the end message opens, the form
// already shows where the run ended and the status bar that it is over, for a run that went through
// and for one aborted on the way.
TEST_F(RunTest, TheEndMessageOpensOnceTheStateFormAndTheStatusBarShowTheRunsEnd) {
    auto& form = forms().SimStateForm();
    const auto& progress = *form.findChild<QProgressBar*>("ProgressBar1");
    for (const int abortAt : {0, 5}) {
        betweenSteps([&] {
            if (opened().RunStep() == 1)
                form.Timer1Timer();
            if (opened().RunStep() == abortAt)
                stateButton("BitBtnAbort").click();
        });
        TickingMessageBox messages;
        const platform::ScopedUserPorts shown(&messages, &ports.cursor, &ports.eventPump);
        bool visible = false;
        int percent = -1;
        QString state;
        messages.whileShown = [&] {
            visible = form.isVisible();
            percent = progress.value();
            state = window().StatusPanel(0).text();
            if (abortAt == 0)
                testing_support::keepScreenshot(form, "simStateFormWithItsEndMessage");
        };
        control<QAction>("CurrentRules1").trigger();
        ASSERT_EQ(messages.messages().size(), 1u) << abortAt;
        EXPECT_TRUE(messages.messages()[0].text.starts_with("Simulation terminated in")) << abortAt;
        EXPECT_TRUE(visible) << abortAt;
        EXPECT_EQ(percent, abortAt == 0 ? 100 : abortAt * 100 / totalSteps()) << abortAt;
        EXPECT_EQ(state, "Idle") << abortAt;
        EXPECT_EQ(opened().LastCalculation->ABORT(), abortAt != 0);
        // The run is over: the next tick hides the form.
        form.Timer1Timer();
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(RunTest, AFailingRunSaysSoIsFreedAndLeavesTheScenarioIdle) {
    betweenSteps([&] {
        if (opened().RunStep() == 4)
            throw std::runtime_error("solver gone");
    });
    EXPECT_THROW(app::RunSimulation(opened()), std::runtime_error);
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    EXPECT_EQ(opened().Simulations().Count(), 0);
    EXPECT_EQ(opened().LastCalculation, nullptr);
    ASSERT_FALSE(ports.messageBox.messages().empty());
    EXPECT_EQ(ports.messageBox.messages().back().text, "Abnormal termination of the simulation");
}

// Closing the window during a run would free the scenario under the running loop.
TEST_F(RunTest, TheWindowRefusesToCloseWhileARunGoesAndOffersToAbortIt) {
    bool closed = true;
    betweenSteps([&] {
        if (opened().RunStep() == 3) {
            ports.messageBox.queueAnswer(MessageButton::No);
            closed = window().close();
            EXPECT_FALSE(opened().LastCalculation->ABORT());
        } else if (opened().RunStep() == 6) {
            ports.messageBox.queueAnswer(MessageButton::Yes);
            closed = closed || window().close();
        }
    });
    control<QAction>("CurrentRules1").trigger();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(opened().LastCalculation->ABORT());
    EXPECT_EQ(opened().RunStep(), 6);
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    EXPECT_TRUE(app::ScenarioMayClose(opened()));
}

TEST_F(RunTest, ASimulationWithAChosenRulesSetAppliesItAndKeepsItAsTheRunsRules) {
    auto* rules = new model::TRulesSet(opened());
    app::RunSimulation(opened(), rules);
    ASSERT_EQ(opened().Simulations().Count(), 1);
    EXPECT_EQ(opened().Simulations().Get(0)->RulesSet, rules);
    EXPECT_TRUE(opened().IsReady());
}

TEST_F(RunTest, HistoryListsTheScenariosSimulationsUnderTheirCaption) {
    control<QAction>("CurrentRules1").trigger();
    control<QAction>("CurrentRules1").trigger();
    const ShownTable shown = tableShownBy("Simulationruns1");
    EXPECT_EQ(shown.rows, 2);
    EXPECT_EQ(shown.caption, "Simulations");
    EXPECT_EQ(opened().Simulations().Count(), 2);
}

// A stored run may come back without its times; they show as empty, not as the zero date 1899/12/30.
TEST_F(RunTest, HistoryShowsAMissingRunTimeAsEmptyAndAKnownOneAsItsDateTime) {
    control<QAction>("CurrentRules1").trigger();
    control<QAction>("CurrentRules1").trigger();
    model::TSimulation& missing = *opened().Simulations().Get(0);
    missing.SetStartCalculation(0);
    missing.SetEndCalculation(0);
    model::TSimulation& known = *opened().Simulations().Get(1);
    known.SetStartCalculation(tslib::EncodeDate(2024, 3, 5));
    std::map<QString, std::pair<QString, QString>> times;
    tableShownBy("Simulationruns1", [&times](ui::TFrmPropertiesDlg& table) {
        testing_support::keepScreenshot(table, "runHistory");
        const ui::TKvStringGrid& grid = table.StrGrdProp();
        for (int column = 1; column < grid.ColCount(); ++column)
            times[grid.Cells(column, 0)] = {grid.Cells(column, 1), grid.Cells(column, 2)};
    });
    ASSERT_TRUE(times.contains("StartCalculation"));
    ASSERT_TRUE(times.contains("EndCalculation"));
    EXPECT_EQ(times["StartCalculation"].first, "");
    EXPECT_EQ(times["EndCalculation"].first, "");
    EXPECT_TRUE(times["StartCalculation"].second.contains("2024"))
        << times["StartCalculation"].second.toStdString();
    EXPECT_FALSE(times["EndCalculation"].second.isEmpty());
}

// A run time ("2024/03/05 08:00:00") is wider than a column's default width: the history shows its
// time columns as wide as their texts, and the window's one table, which lists other items as well,
// has its widths back afterwards.
TEST_F(RunTest, HistoryShowsWholeRunTimesAndLeavesTheTableAsItWas) {
    control<QAction>("CurrentRules1").trigger();
    opened().Simulations().Get(0)->SetStartCalculation(tslib::EncodeDateTime(2024, 3, 5, 8, 0, 0));
    int timeColumns = 0;
    tableShownBy("Simulationruns1", [&timeColumns](ui::TFrmPropertiesDlg& table) {
        const ui::TKvStringGrid& grid = table.StrGrdProp();
        for (int column = 1; column < grid.ColCount(); ++column) {
            if (!grid.Cells(column, 0).endsWith("Calculation"))
                continue;
            ++timeColumns;
            // A cell's text starts 2 pixels in from its left edge.
            for (int row = 0; row < grid.RowCount(); ++row)
                EXPECT_GE(grid.ColWidth(column),
                          grid.fontMetrics().horizontalAdvance(grid.Cells(column, row)) + 2)
                    << grid.Cells(column, row).toStdString();
        }
        testing_support::keepScreenshot(table, "runHistoryTimes");
    });
    EXPECT_EQ(timeColumns, 2);
    const ui::TKvStringGrid& grid = app::PropDlg(window()).Form().StrGrdProp();
    for (int column = 1; column < grid.ColCount(); ++column)
        EXPECT_EQ(grid.ColWidth(column), grid.DefaultColWidth()) << column;
}

// A run is named after its scenario and the time it was made, and the history shows that name whole. A
// run that validation refused never ran: it is not listed.
TEST_F(RunTest, HistoryListsOnlyRunsThatRanUnderTheirWholeNames) {
    control<QAction>("CurrentRules1").trigger();
    opened().SetHydroScenarioCount(1000);
    ports.messageBox.clear();
    control<QAction>("CurrentRules1").trigger();
    EXPECT_EQ(opened().Simulations().Count(), 1);
    QString name;
    int width = 0;
    const ShownTable shown = tableShownBy("Simulationruns1", [&](ui::TFrmPropertiesDlg& table) {
        const ui::TKvStringGrid& grid = table.StrGrdProp();
        for (int column = 1; column < grid.ColCount(); ++column)
            if (grid.Cells(column, 0) == "NAME") {
                name = grid.Cells(column, 1);
                width = grid.ColWidth(column) - grid.fontMetrics().horizontalAdvance(name);
            }
        testing_support::keepScreenshot(table, "runHistoryNames");
    });
    EXPECT_EQ(shown.rows, 1);
    EXPECT_TRUE(
        QRegularExpression("^benchmark-\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(name).hasMatch())
        << name.toStdString();
    // A cell's text starts 2 pixels in from its left edge.
    EXPECT_GE(width, 2) << name.toStdString();
}

} // namespace
} // namespace app_test
