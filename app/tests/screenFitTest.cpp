// Every window of the program fits the screen the test runs on. The test runs once on the offscreen
// platform's default screen and once for each screen size and scale factor that CMake lists.
#include "ui/common/screenFit.h"

#include "app/formTS.h"
#include "app/frmOptions.h"
#include "app/helpToolsCommands.h"
#include "app/optStateForm.h"
#include "app/simStateForm.h"
#include "app/tests/mainFormFixture.h"
#include "app/tests/optimisationFixture.h"
#include "app/tests/runFixture.h"
#include "model/run/calculation.h"
#include "model/run/optimisation.h"
#include "model/session/morvaneScenario.h"
#include "tslib/multiTimeseries.h"
#include "ui/common/frmMultiTimeseries.h"
#include "ui/common/frmTSeriesGraph.h"
#include "ui/common/kvAboutInfo.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/tsDialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace app_test {
namespace {

QString Described(const QRect& rect) {
    return QStringLiteral("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

QRect Available(const QWidget& window) {
    return window.screen()->availableGeometry();
}

bool InScrollArea(const QWidget& widget, const QWidget& window) {
    for (const QWidget* parent = widget.parentWidget(); parent && parent != &window;
         parent = parent->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
    return false;
}

// The frame lies on the screen, and so does every button that no scroll area holds: the user reaches
// OK and Cancel without moving anything.
void ExpectOnScreen(const QWidget& window) {
    const QRect area = Available(window);
    const QString name = window.objectName() + " (" + window.windowTitle() + ")";
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << name.toStdString() << ": " << Described(window.frameGeometry()).toStdString() << " on "
        << Described(area).toStdString();
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&window) || InScrollArea(*button, window))
            continue;
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(area.contains(shown)) << name.toStdString() << ": button " << button->text().toStdString()
                                          << " " << Described(shown).toStdString();
    }
}

// The statistics window of a monthly series: its month tabs under the plot, inside the window and not
// in a scroll area of the screen fit; the plot keeps at least half of the window's width.
void ExpectMonthTabsInSight(QWidget& window) {
    const auto* tabs = window.findChild<QTabBar*>("tabMonths");
    if (!tabs)
        return;
    const std::string name = window.objectName().toStdString();
    EXPECT_EQ(tabs->count(), 13) << name;
    EXPECT_TRUE(tabs->isVisible()) << name;
    EXPECT_FALSE(InScrollArea(*tabs, window)) << name;
    const QRect shown(tabs->mapTo(&window, QPoint(0, 0)), tabs->size());
    EXPECT_TRUE(window.rect().contains(shown)) << name << ": " << Described(shown).toStdString();
    EXPECT_GE(tabs->height(), tabs->sizeHint().height()) << name;
    const auto* plot = window.findChild<QWidget*>("chrtStatistics");
    ASSERT_NE(plot, nullptr);
    EXPECT_GE(plot->width() * 2, window.width()) << name;
}

void KeepScreenshot(QWidget& window, const QString& name) {
    const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png"));
}

class ScreenFitTest : public MainFormTest {
protected:
    ScreenFitTest() { qApp->installEventFilter(&fitter_); }
    ~ScreenFitTest() override { qApp->removeEventFilter(&fitter_); }

private:
    ui::TScreenFitter fitter_;
};

// The example run to its end, the main window at the size it opens with.
class RunScreenFitTest : public RunTest {
protected:
    RunScreenFitTest() { qApp->installEventFilter(&fitter_); }
    ~RunScreenFitTest() override { qApp->removeEventFilter(&fitter_); }

private:
    ui::TScreenFitter fitter_;
};

// An optimisation on the example, run to its end or aborted.
class OptimisationScreenFitTest : public OptimisationTest {
protected:
    OptimisationScreenFitTest() { qApp->installEventFilter(&fitter_); }
    ~OptimisationScreenFitTest() override { qApp->removeEventFilter(&fitter_); }

private:
    ui::TScreenFitter fitter_;
};

// Lets the layouts and the screen fit settle, as the event loop does between two steps of a run.
void Settle() {
    // Each layout on the way up asks its parent again at the next turn of the event loop.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents();
}

// Every title of the grid's first row can be read: whole in its column, or else in the tooltip the
// window system shows over it.
void ExpectTitlesReadable(ui::TKvStringGrid& grid, const std::string& name) {
    for (int column = 0; column < grid.ColCount(); ++column) {
        const QString title = grid.Cells(column, 0);
        if (grid.ColWidthFor(title) <= grid.ColWidth(column))
            continue;
        const QRect cell = grid.visualRect(grid.model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid.viewport(), &help);
        EXPECT_TRUE(QToolTip::isVisible() && QToolTip::text() == title)
            << name << ": " << title.toStdString() << " in " << grid.ColWidth(column) << " pixels";
    }
    QToolTip::hideText();
}

// A window's own button: shown, in no scroll area, whole inside the window and on the screen.
void ExpectInReach(const QWidget& window, const QPushButton& button) {
    const std::string name = button.objectName().toStdString();
    EXPECT_TRUE(button.isVisible()) << name;
    EXPECT_FALSE(InScrollArea(button, window)) << name;
    const QRect shown(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(inside.contains(shown) && Available(window).contains(shown))
        << name << " " << Described(shown).toStdString() << " in " << Described(inside).toStdString()
        << " on " << Described(Available(window)).toStdString();
}

// A run's own button in reach, then clicked as the window system delivers a click.
void ExpectInReachAndClick(QWidget& window, QPushButton& button) {
    ExpectInReach(window, button);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      button.mapTo(&window, button.rect().center()));
}

// At the scale factor 2 on a 1280x800 screen the progress window filled the screen, its figures behind a
// sideways scroll bar and its Abort button off the screen: a running optimisation could not be aborted.
// Now the window is on the screen with its tables filled, nothing scrolls sideways, and a click on
// Abort asks and aborts the run.
TEST_F(OptimisationScreenFitTest, TheProgressWindowKeepsAbortInReachWhileTheOptimisationRuns) {
    window().show();
    bool clicked = false;
    betweenSteps([&] {
        state().Timer1Timer();
        if (clicked || !state().isVisible() || state().PerformanceIndexes().empty())
            return;
        Settle();
        ExpectOnScreen(state());
        if (const auto* scroll = state().findChild<QScrollArea*>("ScreenFitScrollArea")) {
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        }
        KeepScreenshot(state(), "optimisationProgress");
        for (const char* table : {"PropDlgContrVar", "PropDlgObjFctnCrit"})
            ExpectTitlesReadable(state().findChild<ui::TPropertiesDialog*>(table)->Form().StrGrdProp(),
                                 table);
        EXPECT_EQ(closeAbort().text(), "Abort");
        ports.messageBox.queueAnswer(platform::MessageButton::Yes);
        ExpectInReachAndClick(state(), closeAbort());
        clicked = true;
        EXPECT_EQ(opened().SystemState(), model::TSystemState::Aborting);
    });
    (new model::TOptimisation(opened(), variables, objectives))->Execute();
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(opened().LastCalculation->ABORT());
    EXPECT_EQ(opened().SystemState(), model::TSystemState::Idle);
    // After the run the same button, now Close, closes the window.
    state().Timer1Timer();
    Settle();
    ASSERT_EQ(closeAbort().text(), "Close");
    ExpectInReachAndClick(state(), closeAbort());
    EXPECT_FALSE(state().isVisible());
}

// The simulation's state window, running and then held (when it grows to show the run's position):
// on the screen each time, Hold and then Abort in reach; Abort stops the run.
TEST_F(RunScreenFitTest, TheSimulationStateWindowKeepsHoldAndAbortInReach) {
    window().show();
    app::TSimStateForm& form = forms().SimStateForm();
    int seen = 0;
    betweenSteps([&] {
        form.Timer1Timer();
        if (seen == 2 || !form.isVisible() || opened().RunStep() < 2)
            return;
        Settle();
        ExpectOnScreen(form);
        if (opened().LastCalculation->HoldState() == model::THoldState::Run) {
            KeepScreenshot(form, "simulationRunning");
            ExpectInReachAndClick(form, stateButton("BitBtnGoHold"));
            seen = 1;
        } else if (seen == 1 && opened().LastCalculation->HoldState() == model::THoldState::Hold) {
            EXPECT_TRUE(stateButton("BitBtnNext").isVisible());
            KeepScreenshot(form, "simulationHeld");
            ExpectInReachAndClick(form, stateButton("BitBtnAbort"));
            seen = 2;
        }
    });
    control<QAction>("CurrentRules1").trigger();
    EXPECT_EQ(seen, 2);
    EXPECT_LT(opened().RunStep(), totalSteps());
    EXPECT_EQ(opened().SystemState(), model::TSystemState::Idle);
}

// Every control of the Animation page's step strip lies inside the window and on the screen, none of it
// behind a scroll bar, and the track bar has most of the window's width; the window kept its size.
TEST_F(RunScreenFitTest, TheAnimationStripFitsTheWindowAfterARun) {
    window().show();
    QApplication::processEvents();
    const QSize opened = window().size();
    control<QAction>("CurrentRules1").trigger();
    window().ShowPage(&control<QWidget>("TabSheetAnimation"));
    // Each layout on the way up asks its parent again at the next turn of the event loop.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents();
    ExpectOnScreen(window());
    EXPECT_EQ(window().size(), opened);
    const QRect inside(window().mapToGlobal(QPoint(0, 0)), window().size());
    auto* strip = window().findChild<QWidget*>("PanelControl");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isVisible());
    std::vector<QWidget*> controls;
    for (QWidget* part : strip->findChildren<QWidget*>())
        if (qobject_cast<QSlider*>(part) || qobject_cast<QToolButton*>(part) ||
            qobject_cast<QLineEdit*>(part) || qobject_cast<QRadioButton*>(part))
            controls.push_back(part);
    EXPECT_EQ(controls.size(), 12u);
    for (const QWidget* part : controls) {
        const QRect shown(part->mapToGlobal(QPoint(0, 0)), part->size());
        EXPECT_TRUE(part->isVisible() && inside.contains(shown) && Available(window()).contains(shown))
            << part->objectName().toStdString() << " " << Described(shown).toStdString() << " in "
            << Described(inside).toStdString();
    }
    EXPECT_GE(window().findChild<QSlider*>("TrackBar1")->width(), window().width() / 2);
    KeepScreenshot(window(), "animationPage");
    window().hide();
}

// Tools > Make time series on the example: the Apply row, Import and Delete, OK and Cancel are all in
// reach without scrolling; the Apply row goes on below itself where the window is narrow; Cancel closes.
TEST_F(RunScreenFitTest, MakeTimeSeriesKeepsEveryButtonOfItsOwnInReach) {
    window().show();
    bool seen = false;
    QTimer::singleShot(0, &window(), [&] {
        auto* form = qobject_cast<app::TFormTS*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        Settle();
        seen = true;
        ExpectOnScreen(*form);
        const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 7);
        for (const QPushButton* button : buttons)
            ExpectInReach(*form, *button);
        KeepScreenshot(*form, "makeTimeSeries");
        ExpectInReachAndClick(*form, *form->findChild<QPushButton*>("BitBtnCancel"));
    });
    control<QAction>("Maketimeseries1").trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The property tables of the reservoirs and the targets, whose titles are long names: every title
// whole, or whole in its tooltip.
TEST_F(RunScreenFitTest, PropertyTablesShowEveryTitleWholeOrInItsTooltip) {
    window().show();
    for (const char* command : {"Reservoirs1", "Targets1"}) {
        const ShownTable shown = tableShownBy(command, [command](ui::TFrmPropertiesDlg& table) {
            Settle();
            ExpectOnScreen(table);
            ExpectTitlesReadable(table.StrGrdProp(), command);
            KeepScreenshot(table, QString::fromLatin1(command));
        });
        EXPECT_GT(shown.rows, 0) << command;
    }
}

TEST_F(ScreenFitTest, TheMainWindowOpensOnTheScreen) {
    window().show();
    QApplication::processEvents();
    ExpectOnScreen(window());
    KeepScreenshot(window(), "mainWindow");
    window().hide();
}

// Run > Options on the scenario: the whole form and its OK and Cancel buttons are on the screen, and OK
// still closes it.
TEST_F(ScreenFitTest, OptionsOpensOnTheScreenWithItsButtonsInReach) {
    window().show();
    bool seen = false;
    QTimer::singleShot(0, &window(), [&] {
        auto* options = qobject_cast<app::TfrmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        QApplication::processEvents();
        seen = true;
        ExpectOnScreen(*options);
        KeepScreenshot(*options, "options");
        options->findChild<QPushButton*>("BitBtnOK")->click();
    });
    EXPECT_TRUE(forms().frmOptions().EditScenarioOptions(current()));
    EXPECT_TRUE(seen);
}

// The about box: on the screen, its lines and texts inside its own bounds, closed by Escape.
TEST_F(ScreenFitTest, TheAboutBoxFitsAndEscapeClosesIt) {
    window().show();
    ui::TKvAboutInfo* about = app::AboutInfo(window());
    ASSERT_NE(about, nullptr);
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* form = about->AboutForm();
        if (seen || !form || !form->isVisible())
            return;
        QApplication::processEvents();
        seen = true;
        ExpectOnScreen(*form);
        for (const QWidget* child : form->findChildren<QWidget*>()) {
            if (child->isVisibleTo(form) && child->parentWidget() == form) {
                EXPECT_TRUE(form->rect().contains(child->geometry()))
                    << child->metaObject()->className() << " " << child->objectName().toStdString() << " "
                    << Described(child->geometry()).toStdString() << " in "
                    << Described(form->rect()).toStdString();
            }
        }
        KeepScreenshot(*form, "about");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form, &escape);
        if (form->isVisible()) {
            ADD_FAILURE() << "Escape left the about box open";
            form->reject();
        }
    });
    poll.start(5);
    EXPECT_TRUE(about->Execute());
    EXPECT_TRUE(seen);
    EXPECT_EQ(about->AboutForm(), nullptr);
}

// A window that grows while open, here by a field that must show a long value, comes back onto the
// screen.
TEST_F(ScreenFitTest, AWindowThatGrowsWhileOpenStaysOnTheScreen) {
    app::TfrmOptions& options = forms().frmOptions();
    options.show();
    QApplication::processEvents();
    const QRect area = Available(options);
    auto* field = options.findChild<QLineEdit*>("edtNrHydrScenarios");
    ASSERT_NE(field, nullptr);
    field->setMinimumSize(area.width() + 100, area.height() + 100);
    // Each layout on the way up asks its parent again at the next turn of the event loop.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents();
    ExpectOnScreen(options);
    options.hide();
}

// Every form the program creates at its start, shown as its command shows it.
TEST_F(ScreenFitTest, EveryFormOfTheProgramOpensOnTheScreen) {
    window().show();
    QApplication::processEvents();
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<QDialog*>(widget);
        if (!form || form->isVisible() || form->objectName().isEmpty())
            continue;
        form->show();
        QApplication::processEvents();
        ExpectOnScreen(*form);
        KeepScreenshot(*form, form->objectName());
        form->hide();
        ++shown;
    }
    EXPECT_GT(shown, 20);
}

// The series editor, and the graph, statistics and properties windows it opens.
TEST_F(ScreenFitTest, TheSeriesEditorAndTheWindowsItOpensOpenOnTheScreen) {
    tslib::TMultiTimeseries multi{tslib::TBuiltInFlags()};
    multi.SetTimeStep(tslib::TTimeStep::Monthly);
    multi.SetSectionCount(3);
    for (int section = 1; section <= 3; ++section)
        for (int month = 1; month <= 24; ++month)
            multi.Sections(section).Add(
                {.Date = tslib::EncodeDate(2010 + (month - 1) / 12, (month - 1) % 12 + 1, 1),
                 .Value = section * 10.0 + month});
    ui::TMultiTimeseriesDialog dialog;
    dialog.MultiTimeseries = &multi;
    int seen = 0;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<ui::TFrmMultiTimeseries*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        QApplication::processEvents();
        ExpectOnScreen(*editor);
        KeepScreenshot(*editor, "seriesEditor");
        editor->findChild<QAction*>("mnuAddToGraph")->trigger();
        auto* graph = editor->findChild<ui::TFrmTSeriesGraph*>();
        ASSERT_NE(graph, nullptr);
        QApplication::processEvents();
        ExpectOnScreen(*graph);
        KeepScreenshot(*graph, "seriesGraph");
        graph->close();
        for (const char* command : {"mnuTsStatistics", "mnuProperties"}) {
            QTimer::singleShot(0, [&seen, command] {
                QWidget* opened = QApplication::activeModalWidget();
                ASSERT_NE(opened, nullptr);
                QApplication::processEvents();
                ExpectOnScreen(*opened);
                // The split between plot and side panel follows the fitted size.
                QApplication::processEvents();
                ExpectMonthTabsInSight(*opened);
                KeepScreenshot(*opened, QString::fromLatin1(command).mid(3));
                ++seen;
                opened->close();
            });
            editor->findChild<QAction*>(command)->trigger();
        }
        ++seen;
        editor->close();
    });
    dialog.Execute();
    EXPECT_EQ(seen, 3);
}

} // namespace
} // namespace app_test
