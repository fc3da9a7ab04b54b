#include "app/formOptimisation.h"
#include "app/optStateForm.h"
#include "app/tests/optimisationFixture.h"
#include "model/network/pointComponents.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/optimisation.h"
#include "model/session/morvaneScenario.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/tests/formFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace app_test {
namespace {

using model::TSystemState;
using platform::MessageButton;

using OptimisationFormsTest = OptimisationTest;

TEST_F(OptimisationFormsTest, RunOptimisationEndsWithTheBestPointInTheModelAndTheStateFormReadingClose) {
    std::vector<QString> buttonTexts;
    betweenSteps([&] {
        state().Timer1Timer();
        buttonTexts.push_back(closeAbort().text());
    });
    bool tablesFilled = false;
    ui_test::whenShown(forms().FormOptimisation(), [&] {
        tablesFilled = forms()
                           .FormOptimisation()
                           .findChild<ui::TPropertiesDialog*>("PropDlgContrVar")
                           ->Form()
                           .StrGrdProp()
                           .RowCount() == 2;
        selectFirstRow("PropDlgContrVar");
        selectFirstRow("PropDlgObjFkt");
        ui_test::keepScreenshot(forms().FormOptimisation(), "formOptimisation");
        forms().FormOptimisation().findChild<QPushButton*>("Button2")->click();
        // The form stays open after the run.
        EXPECT_TRUE(forms().FormOptimisation().isVisible());
        forms().FormOptimisation().findChild<QPushButton*>("Button3")->click();
    });
    control<QAction>("Optimisation1").trigger();

    EXPECT_TRUE(tablesFilled);
    ASSERT_EQ(opened().Optimisations().Count(), 1);
    const model::TOptimisation& run = *opened().Optimisations().Get(0);
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    ASSERT_EQ(opened().Optimiser.X.size(), 1u);
    EXPECT_EQ(group->THRESHOLD_LO, opened().Optimiser.X[0]);
    EXPECT_EQ(state().findChild<QLineEdit*>("EditNrSim")->text().toInt(), run.EvaluationCount());
    EXPECT_EQ(state().PerformanceIndexes().size(), static_cast<std::size_t>(run.EvaluationCount()));
    EXPECT_EQ(state().Series().count(), run.EvaluationCount());
    ASSERT_FALSE(buttonTexts.empty());
    EXPECT_EQ(buttonTexts.front(), "Abort");

    state().Timer1Timer();
    EXPECT_EQ(closeAbort().text(), "Close");
    EXPECT_TRUE(state().isVisible());
    ui_test::keepScreenshot(state(), "optStateForm");
    closeAbort().click();
    EXPECT_FALSE(state().isVisible());
}

TEST_F(OptimisationFormsTest, AClosedStateFormOnlyAsksToAbortWhileTheOptimisationRuns) {
    int asked = 0;
    betweenSteps([&] {
        state().Timer1Timer();
        if (++asked == 3) {
            ports.messageBox.queueAnswer(MessageButton::No);
            state().close();
            EXPECT_TRUE(state().isVisible());
            EXPECT_EQ(opened().SystemState(), TSystemState::Optimising);
            ports.messageBox.queueAnswer(MessageButton::Yes);
            state().close();
            EXPECT_EQ(opened().SystemState(), TSystemState::Aborting);
            EXPECT_TRUE(state().isVisible());
            state().Timer1Timer();
            EXPECT_FALSE(closeAbort().isEnabled());
            state().close();
            EXPECT_TRUE(state().isVisible());
        }
    });
    (new model::TOptimisation(opened(), variables, objectives))->Execute();
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    EXPECT_TRUE(opened().LastCalculation->ABORT());
    EXPECT_EQ(ports.messageBox.messages().front().text, "Abort the optimisation?");
}

// The run starts inside the modal start form; its state form still takes the user's keys and clicks,
// and once both are closed nothing modal is left over the main window.
TEST_F(OptimisationFormsTest, AnOptimisationStartedFromTheModalFormCanBeAbortedAndClosed) {
    bool aborted = false;
    betweenSteps([&] {
        state().Timer1Timer();
        if (aborted || !state().isVisible())
            return;
        ports.messageBox.queueAnswer(MessageButton::Yes);
        // As the window system delivers it: a window blocked by a modal one would never see it.
        QTest::keyClick(state().windowHandle(), Qt::Key_Escape);
        aborted = opened().SystemState() == TSystemState::Aborting;
    });
    bool closedAfterTheRun = false;
    ui_test::whenShown(forms().FormOptimisation(), [&] {
        selectFirstRow("PropDlgContrVar");
        selectFirstRow("PropDlgObjFkt");
        forms().FormOptimisation().findChild<QPushButton*>("Button2")->click();
        state().Timer1Timer();
        QPushButton& close = closeAbort();
        EXPECT_EQ(close.text(), "Close");
        QTest::mouseClick(state().windowHandle(), Qt::LeftButton, {},
                          close.mapTo(&state(), close.rect().center()));
        closedAfterTheRun = !state().isVisible();
        QTest::keyClick(forms().FormOptimisation().windowHandle(), Qt::Key_Escape);
    });
    control<QAction>("Optimisation1").trigger();

    EXPECT_TRUE(aborted);
    ASSERT_FALSE(ports.messageBox.messages().empty());
    EXPECT_EQ(ports.messageBox.messages().front().text, "Abort the optimisation?");
    EXPECT_EQ(opened().SystemState(), TSystemState::Idle);
    EXPECT_TRUE(closedAfterTheRun);
    EXPECT_FALSE(forms().FormOptimisation().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Esc is the Abort/Close button's key: while the optimisation runs it only asks, afterwards it closes.
TEST_F(OptimisationFormsTest, EscOnTheStateFormAsksWhileTheOptimisationRunsAndClosesItAfterwards) {
    bool asked = false;
    betweenSteps([&] {
        state().Timer1Timer();
        if (asked || !state().isVisible())
            return;
        ports.messageBox.queueAnswer(MessageButton::No);
        QTest::keyClick(state().windowHandle(), Qt::Key_Escape);
        asked = true;
        EXPECT_TRUE(state().isVisible());
        EXPECT_EQ(opened().SystemState(), TSystemState::Optimising);
    });
    (new model::TOptimisation(opened(), variables, objectives))->Execute();
    ASSERT_TRUE(asked);
    ASSERT_FALSE(ports.messageBox.messages().empty());
    EXPECT_EQ(ports.messageBox.messages().front().text, "Abort the optimisation?");
    EXPECT_FALSE(opened().LastCalculation->ABORT());

    state().Timer1Timer();
    ASSERT_TRUE(state().isVisible());
    QTest::keyClick(state().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(state().isVisible());
}

// A field shows its whole value when the text needs no scrolling: the cursor then travels from its
// first character to its last over the text's whole width. The line edit scrolls when it paints.
bool showsWholeText(QLineEdit& field) {
    field.setCursorPosition(0);
    field.grab();
    const int start = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field.setCursorPosition(static_cast<int>(field.text().size()));
    field.grab();
    const int end = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    return end - start >= field.fontMetrics().horizontalAdvance(field.text());
}

TEST_F(OptimisationFormsTest, PerformanceIndexesOfManyDigitsShowWhole) {
    objectives->GetObjectiveFunction(0)->GetCriterion(0)->Weight = 1e7;
    // Shown as the run shows it, before its candidates fill the fields.
    state().show();
    (new model::TOptimisation(opened(), variables, objectives))->Execute();
    ASSERT_GT(state().PerformanceIndexes().front(), 1e7);
    QApplication::processEvents();
    ASSERT_GE(state().findChild<QLineEdit*>("EditPerfIndex")->text().size(), 12);
    for (const char* name : {"EditPerfIndex", "EditBestPerfIndex", "EditNrSim", "EdtIndex"}) {
        auto& field = *state().findChild<QLineEdit*>(name);
        EXPECT_TRUE(showsWholeText(field)) << name << ": " << field.text().toStdString();
    }
    ui_test::keepScreenshot(state(), "optStateFormLargeIndexes");
    auto& pages = *state().findChild<QTabWidget*>("PageControl1");
    pages.setCurrentIndex(2);
    ui_test::keepScreenshot(state(), "optStateFormGraph");
    pages.setCurrentIndex(0);
    state().hide();
}

TEST_F(OptimisationFormsTest, RunWithoutASelectedRowDoesNothing) {
    forms().FormOptimisation().LoadTables();
    selectFirstRow("PropDlgContrVar");
    forms().FormOptimisation().Button2Click();
    EXPECT_EQ(opened().Optimisations().Count(), 0);
}

TEST_F(OptimisationFormsTest, OneCandidateLeavesTheGraphEmptyAndIndexesEqualToTheFirstAreDrawnJustAbove) {
    // Between the steps of the second run, the first candidate alone has been shown.
    std::vector<int> pointsWhileSecondRuns;
    betweenSteps([&] {
        if (state().PerformanceIndexes().size() == 1)
            pointsWhileSecondRuns.push_back(static_cast<int>(state().Series().count()));
    });
    (new model::TOptimisation(opened(), variables, objectives))->Execute();
    ASSERT_FALSE(pointsWhileSecondRuns.empty());
    EXPECT_EQ(std::count(pointsWhileSecondRuns.begin(), pointsWhileSecondRuns.end(), 0),
              static_cast<long>(pointsWhileSecondRuns.size()));
    // Every index equal to the first is drawn 0.0001 above it, the others as they are.
    const auto& indexes = state().PerformanceIndexes();
    ASSERT_EQ(state().Series().count(), static_cast<int>(indexes.size()));
    ASSERT_GE(indexes.size(), 2u);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const double lift = indexes[i] == indexes[0] ? 0.0001 : 0;
        EXPECT_EQ(state().Series().at(static_cast<int>(i)).x(), static_cast<double>(i + 1));
        EXPECT_DOUBLE_EQ(state().Series().at(static_cast<int>(i)).y(), indexes[i] + lift) << i;
    }
}

} // namespace
} // namespace app_test
