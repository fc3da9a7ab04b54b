#include "app/programForms.h"
#include "app/statusPanel.h"
#include "app/tests/mainFormFixture.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "ui/common/helpRouter.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/nodeElements.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace app_test {
namespace {

using model::TSystemState;

TEST_F(MainFormTest, StartsWithItsFirstEmptyScenario) {
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1");
    EXPECT_TRUE(window().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window().HelpContext(), 1100);
    EXPECT_TRUE(window().HelpRouter().Helpfile().endsWith("/Morvane.chm"));
    EXPECT_EQ(window().HelpRouter().HelpType(), ui::THelpRouter::THelpType::htHTMLhelp);

    EXPECT_EQ(window().StatusPanel(0).text(), "Idle");
    EXPECT_EQ(window().StatusPanel(1).text(), "");
    EXPECT_EQ(window().StatusPanel(3).text(), "No database");
    const int widths[] = {100, 400, 100};
    window().show();
    QApplication::processEvents();
    for (int panel = 0; panel < 3; ++panel)
        EXPECT_EQ(window().StatusPanel(panel).width(), widths[panel]);
    EXPECT_GE(window().StatusPanel(3).minimumSizeHint().width(), 50);
    EXPECT_GT(window().StatusPanel(3).width(), 50);
    window().hide();

    // The first scenario's Window-menu item came through the main window's global, before its creation
    // handler had finished.
    const auto items = control<QMenu>("mnuWindow").actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "New scenario 1");
    EXPECT_TRUE(items[0]->isChecked());

    auto& tabs = control<QTabWidget>("PageControl1");
    EXPECT_EQ(window().ActivePage(), &control<QWidget>("TabSheetNetwork"));
    EXPECT_FALSE(tabs.isTabVisible(1));
    EXPECT_EQ(tabs.tabPosition(), QTabWidget::South);
    EXPECT_EQ(window().EditMode(), 0);
    EXPECT_TRUE(control<QAction>("tbnSelect").isChecked());
    EXPECT_TRUE(window().ConfirmDelete());
    EXPECT_FALSE(window().DesignCanvas().RecursiveDelete());
    EXPECT_TRUE(window().DesignCanvas().GetShowFlag(ui::TShowFlag::ShowTargetName));
    EXPECT_TRUE(window().DesignCanvas().GetShowFlag(ui::TShowFlag::ShowTurbineDesignDichargeCapacity));
    EXPECT_EQ(control<QToolBar>("tlbDesign").actions().size(), 12);
    EXPECT_EQ(control<QAction>("tbnNewWTP").toolTip(), "Water Treatment Plant");
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

// A status text wider than its panel is shown cut short; the window keeps the width it was given.
TEST_F(MainFormTest, LongStatusTextsAreCutShortAndLeaveTheWindowAsWide) {
    window().setWindowState(Qt::WindowNoState);
    window().resize(800, 600);
    window().show();
    QApplication::processEvents();
    const QString path = "/" + QString("a-long-folder/").repeated(20) + "benchmark.mvs";
    window().SetStatusText(3, path.toStdString());
    window().SetStatusText(model::kPromptPanel,
                           QString("Select reservoir or river node ").repeated(5).toStdString());
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(window().width(), 800);
    const QRect bar = window().findChild<QStatusBar*>()->rect();
    for (int panel : {model::kPromptPanel, 3}) {
        auto& shown = dynamic_cast<app::TStatusPanel&>(window().StatusPanel(panel));
        EXPECT_TRUE(bar.contains(shown.geometry())) << panel;
        EXPECT_TRUE(shown.ShownText().endsWith(QChar(0x2026))) << shown.ShownText().toStdString();
        EXPECT_LE(shown.fontMetrics().horizontalAdvance(shown.ShownText()), shown.contentsRect().width());
    }
    EXPECT_EQ(window().StatusPanel(3).text(), path);
    window().hide();
}

// Commands are found by their names (by the tests and by the units that add to the menus): a name
// given twice makes one of the two unreachable.
// A narrow window (a scale factor of 2 on a small screen) keeps the last panel's text whole: the wide
// panels before it give way.
TEST_F(MainFormTest, TheStatusBarsLastPanelStaysReadableInANarrowWindow) {
    window().setWindowState(Qt::WindowNoState);
    window().resize(630, 400);
    window().show();
    QApplication::processEvents();
    QLabel& last = window().StatusPanel(3);
    ASSERT_EQ(last.text(), "No database");
    const QRect bar = window().findChild<QStatusBar*>()->rect();
    EXPECT_TRUE(bar.contains(last.geometry())) << last.geometry().right() << " beyond " << bar.right();
    EXPECT_GE(last.contentsRect().width(), last.fontMetrics().horizontalAdvance(last.text()));
    EXPECT_EQ(window().StatusPanel(0).text(), "Idle");
    EXPECT_GE(window().StatusPanel(0).contentsRect().width(),
              window().StatusPanel(0).fontMetrics().horizontalAdvance("Idle"));
    // The pointer's position, read while drawing, stays whole too: the prompt panel gives way first.
    QWidget& viewport = *window().DesignCanvas().viewport();
    const QPointF point(viewport.width() - 5, viewport.height() - 5);
    QMouseEvent move(QEvent::MouseMove, point, viewport.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&viewport, &move);
    QLabel& pointer = window().StatusPanel(2);
    ASSERT_TRUE(pointer.text().startsWith("X: ")) << pointer.text().toStdString();
    EXPECT_GE(pointer.contentsRect().width(), pointer.fontMetrics().horizontalAdvance(pointer.text()))
        << pointer.text().toStdString();
    window().hide();
}

TEST_F(MainFormTest, EveryNamedCommandHasANameOfItsOwn) {
    std::set<const QAction*> commands;
    std::function<void(const QWidget&)> collect = [&](const QWidget& area) {
        for (QAction* action : area.actions())
            if (commands.insert(action).second && action->menu())
                collect(*action->menu());
    };
    collect(*window().menuBar());
    for (const QToolBar* toolbar : window().findChildren<QToolBar*>())
        collect(*toolbar);
    std::map<QString, int> uses;
    for (const QAction* action : commands)
        if (!action->objectName().isEmpty())
            ++uses[action->objectName()];
    for (const auto& [name, count] : uses)
        EXPECT_EQ(count, 1) << name.toStdString();
}

// The Properties and Tools menus are filled by several units; the user finds their items in one order.
TEST_F(MainFormTest, PropertiesAndToolsItemsComeInTheirOrder) {
    const auto names = [this](const char* menu) {
        std::vector<std::string> found;
        for (const QAction* action : control<QMenu>(menu).actions())
            if (!action->isSeparator())
                found.push_back(action->objectName().toStdString());
        return found;
    };
    EXPECT_EQ(names("mnuScenario"),
              (std::vector<std::string>{"Junctions1", "Reservoirs1", "Aqueducts1", "Pumps1", "Turbines1",
                                        "Boreholes1", "Inflows1", "Riversegments1", "Rivernodes1",
                                        "WaterTreatmentPlants1", "Targets1", "Timeseries1",
                                        "Controlvariables1", "Objectivefunctions1", "Rules1"}));
    EXPECT_EQ(names("mnuTools"),
              (std::vector<std::string>{"Maketimeseries1", "validate1", "Makerules1", "Reservoirrules1"}));
}

TEST_F(MainFormTest, IsAMainWindowThatEscapeDoesNotClose) {
    EXPECT_EQ(window().menuBar(), &control<QMenuBar>("MainMenu1"));
    EXPECT_EQ(window().statusBar(), &control<QStatusBar>("StbrMain"));
    EXPECT_EQ(window().centralWidget(), &control<QWidget>("Panel1"));
    EXPECT_EQ(window().toolBarArea(&control<QToolBar>("tlbarStandard")), Qt::TopToolBarArea);
    EXPECT_EQ(window().toolBarArea(&control<QToolBar>("tlbDesign")), Qt::LeftToolBarArea);
    EXPECT_EQ(window().property("HelpContext").toInt(), 1100);

    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(MainFormTest, CaptionFollowsTheModifiedFlagAndTheCanvasReportsToTheWindow) {
    current().SetModified(true);
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1 *");
    current().SetModified(false);
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1");

    // A dragged element marks the scenario modified; the pointer position goes to panel 2.
    auto& canvas = window().DesignCanvas();
    auto* node = canvas.AddNode("99", 40, 40);
    canvas.ElementDragged(*node);
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1 *");
    canvas.MouseMovedTo(QPoint(12, 34));
    EXPECT_EQ(window().StatusPanel(2).text(), "X: 12 Y: 34");

    window().UpdateCaption(nullptr);
    EXPECT_EQ(window().windowTitle(), "Morvane");
}

TEST_F(MainFormTest, CommandsFollowTheSystemStateOnBothTabs) {
    const char* const topMenus[] = {"File1",    "mnuView",  "mnuShowAnimation", "mnuScenario", "mnuRun",
                                    "Results1", "mnuTools", "mnuWindow",        "Help1"};
    const char* const networkOnly[] = {"mnuView", "mnuScenario", "mnuRun", "mnuTools"};
    // A command deep in a menu stands for the whole menu: it is the command, not only the menu title,
    // that must be disabled, so that its shortcut goes with it.
    QAction& viewCommand = control<QAction>("MnuShowPipeTextNames");
    QAction& helpCommand = control<QAction>("Morvanehelp1");
    QAction& windowItem = *control<QMenu>("mnuWindow").actions().at(0);
    // Disabled for a reason of its own, a command stays disabled when its menu comes back.
    control<QAction>("MnuRecursiveDelete").setEnabled(false);

    for (const char* tab : {"TabSheetNetwork", "TabSheetAnimation"}) {
        const bool network = std::string(tab) == "TabSheetNetwork";
        for (int value = 0; value <= 6; ++value) {
            const auto state = static_cast<TSystemState>(value);
            SCOPED_TRACE(testing::Message() << tab << ", state " << value);
            current().SetSystemState(state);
            window().ShowPage(&control<QWidget>(tab));

            const bool idle = state == TSystemState::Idle;
            const bool simulating = state == TSystemState::Simulating;
            EXPECT_EQ(control<QWidget>("tlbarStandard").isEnabled(), idle && network);
            EXPECT_EQ(control<QAction>("ToolButton11").isEnabled(), idle && network);
            EXPECT_EQ(control<QWidget>("tlbDesign").isEnabled(), idle && network);
            EXPECT_EQ(control<QAction>("tbnNewNode").isEnabled(), idle && network);
            EXPECT_EQ(viewCommand.isEnabled(), idle);
            EXPECT_EQ(helpCommand.isEnabled(), idle);
            EXPECT_EQ(windowItem.isEnabled(), idle);
            EXPECT_FALSE(control<QAction>("MnuRecursiveDelete").isEnabled());

            for (const char* name : topMenus) {
                QAction* title = control<QMenu>(name).menuAction();
                const bool onlyOnNetwork =
                    std::find_if(std::begin(networkOnly), std::end(networkOnly),
                                 [name](auto n) { return std::string(n) == name; }) != std::end(networkOnly);
                const bool animationMenu = std::string(name) == "mnuShowAnimation";
                const bool visible = animationMenu ? !network : (!onlyOnNetwork || network);
                EXPECT_EQ(title->isVisible(), visible) << name;
                if (visible) {
                    EXPECT_EQ(title->isEnabled(), idle || (simulating && animationMenu)) << name;
                }
            }
        }
    }
    current().SetSystemState(TSystemState::Idle);
    window().ShowPage(&control<QWidget>("TabSheetNetwork"));
    EXPECT_TRUE(control<QAction>("ToolButton11").isEnabled());
    EXPECT_TRUE(viewCommand.isEnabled());
    EXPECT_TRUE(control<QMenu>("mnuView").menuAction()->isEnabled());
}

TEST_F(MainFormTest, AnimationTabComesAndGoesWithItsAvailability) {
    auto& tabs = control<QTabWidget>("PageControl1");
    QWidget& animation = control<QWidget>("TabSheetAnimation");
    window().ShowPage(&animation);
    EXPECT_EQ(window().ActivePage(), &animation);
    EXPECT_TRUE(tabs.isTabVisible(1));
    EXPECT_EQ(window().AnimationAvailable(), 1);
    EXPECT_FALSE(control<QMenu>("mnuView").menuAction()->isVisible());

    // Unavailable while shown: the Network tab comes first, with its menus.
    window().SetAnimationAvailable(0);
    EXPECT_EQ(window().ActivePage(), &control<QWidget>("TabSheetNetwork"));
    EXPECT_FALSE(tabs.isTabVisible(1));
    EXPECT_TRUE(control<QMenu>("mnuView").menuAction()->isVisible());
    EXPECT_FALSE(control<QMenu>("mnuShowAnimation").menuAction()->isVisible());

    window().SetAnimationAvailable(1);
    EXPECT_TRUE(tabs.isTabVisible(1));
    EXPECT_EQ(window().ActivePage(), &control<QWidget>("TabSheetNetwork"));

    // The user choosing the tab is the same as showing it.
    tabs.setCurrentIndex(1);
    EXPECT_FALSE(control<QMenu>("mnuView").menuAction()->isVisible());
    EXPECT_FALSE(control<QWidget>("tlbDesign").isEnabled());
}

TEST_F(MainFormTest, SystemStateTextAndEditModePrompts) {
    current().SetSystemState(TSystemState::Simulating);
    EXPECT_EQ(window().StatusPanel(0).text(), "Simulating...");
    current().SetSystemState(TSystemState::Idle);
    EXPECT_EQ(window().StatusPanel(0).text(), "Idle");

    struct Case {
        std::uint8_t mode;
        const char* button;
        const char* prompt;
        bool highlight;
    };
    const Case cases[] = {
        {3, "tbnNewPipe", "Select upstream node", true},
        {8, "tbnNewInflow", "Select reservoir or river node", true},
        {10, "tbnNewWTP", "Select point", false},
        {11, "tbnDelete", "Select network component", false},
        {0, "tbnSelect", "", false},
    };
    for (const Case& c : cases) {
        control<QAction>(c.button).trigger();
        EXPECT_EQ(window().EditMode(), c.mode);
        EXPECT_TRUE(control<QAction>(c.button).isChecked());
        EXPECT_EQ(window().StatusPanel(1).text(), c.prompt);
        EXPECT_EQ(window().DesignCanvas().HighlightNodes(), c.highlight);
    }
    EXPECT_FALSE(control<QAction>("tbnDelete").isChecked());
}

TEST_F(MainFormTest, ViewMenuSetsTheCanvasFlags) {
    auto& canvas = window().DesignCanvas();
    control<QAction>("MnuShowPumpsDischargeCapacities").trigger();
    EXPECT_FALSE(canvas.GetShowFlag(ui::TShowFlag::ShowPumpDesignDichargeCapacity));
    EXPECT_FALSE(control<QAction>("MnuShowAllDischargeCapacities").isChecked());
    control<QAction>("MnuShowAllDischargeCapacities").trigger();
    EXPECT_TRUE(canvas.GetShowFlag(ui::TShowFlag::ShowPumpDesignDichargeCapacity));
    EXPECT_TRUE(control<QAction>("MnuShowPumpsDischargeCapacities").isChecked());

    control<QAction>("MnuShowAllTextNames").trigger();
    EXPECT_FALSE(canvas.GetShowFlag(ui::TShowFlag::ShowRiverNodeName));
    EXPECT_FALSE(control<QAction>("MnuShowTargetTextNames").isChecked());
    control<QAction>("MnuShowTargetTextNames").trigger();
    EXPECT_TRUE(canvas.GetShowFlag(ui::TShowFlag::ShowTargetName));
    EXPECT_FALSE(control<QAction>("MnuShowAllTextNames").isChecked());

    control<QAction>("MnuRecursiveDelete").trigger();
    EXPECT_TRUE(canvas.RecursiveDelete());
    control<QAction>("MnuConfirmDelete").trigger();
    EXPECT_FALSE(window().ConfirmDelete());
}

TEST_F(MainFormTest, WindowMenuItemsStandForTheSessionsScenarios) {
    EXPECT_EQ(window().MenuItemOfScenario(nullptr), nullptr);
    // A scenario of another session gets an item too, but no item of this session stands for it.
    model::TMorvaneSession other;
    auto* stranger = new model::TMorvaneScenario(other);
    ASSERT_EQ(window().WindowMenuCount(), 2);
    EXPECT_EQ(window().MenuItemOfScenario(stranger), nullptr);
    EXPECT_EQ(window().ScenarioOfMenuItem(window().WindowMenuItem(1)), nullptr);
    EXPECT_EQ(window().ScenarioOfMenuItem(window().WindowMenuItem(0)), &current());
    EXPECT_EQ(window().MenuItemOfScenario(&current()), window().WindowMenuItem(0));
    delete stranger;
    EXPECT_EQ(window().WindowMenuCount(), 1);
}

TEST_F(MainFormTest, FreeingTheFormsClearsTheirGlobals) {
    const QPointer<app::TMvMainForm> freed = &window();
    forms_.reset();
    EXPECT_EQ(freed, nullptr);
    forms_ = std::make_unique<app::TProgramForms>();
    const QPointer<app::TMvMainForm> created = &window();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1");
}

} // namespace
} // namespace app_test
