#include "app/helpToolsCommands.h"
#include "app/tests/mainFormFixture.h"
#include "app/tests/resultsFixture.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/realisticNetwork.h"
#include "model/testing/recordingWindows.h"
#include "tslib/fileVersion.h"
#include "ui/common/kvAboutInfo.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/graphicNetwork.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace app_test {
namespace {

using platform::MessageKind;

class ResultsMenuTest : public MainFormTest {
protected:
    // Runs the command; `onShown` acts on the modal window it opens, which is then closed.
    bool runModal(const char* command, const std::function<void(QDialog&)>& onShown = {}) {
        bool shown = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            shown = true;
            if (onShown)
                onShown(*dialog);
            dialog->reject();
        });
        timer.start(10);
        control<QAction>(command).trigger();
        return shown;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& message : ports.messageBox.messages())
            if (message.kind == MessageKind::Error)
                texts.push_back(message.text);
        return texts;
    }

    void simulate() {
        model_testing::BuildRealisticNetwork(current(), model_testing::kSmallNetwork, 3);
        ASSERT_TRUE((new model::TSimulation(current()))->Execute()) << testing::PrintToString(messages.shown);
        ports.messageBox.clear();
    }

    model_testing::RecordingMessageWindow messages;
    model::ScopedModelPorts messagePorts_{&messages, nullptr, nullptr};
};

const char* const kResultCommands[] = {
    "Failureprobability1", "Failurecurves1", "Reservoirs2",        "Nodes1",
    "Conduits1",           "Energy1",        "Storageprediction1", "Energytransformation1"};

TEST_F(ResultsMenuTest, EveryResultCommandOpensItsFormAfterASimulation) {
    simulate();
    window().showNormal();
    for (const char* command : kResultCommands) {
        const bool shown = runModal(command, [command](QDialog& form) {
            form.resize(1000, 600);
            keepScreenshot(form, QStringLiteral("menu-%1").arg(QString::fromLatin1(command)));
        });
        EXPECT_TRUE(shown) << command;
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ResultsMenuTest, WithoutASimulationEveryResultCommandShowsWhy) {
    model_testing::BuildRealisticNetwork(current(), model_testing::kSmallNetwork, 3);
    for (const char* command : kResultCommands) {
        ports.messageBox.clear();
        EXPECT_FALSE(runModal(command)) << command;
        EXPECT_EQ(errors(), std::vector<std::string>{"A simulation has to be executed first"}) << command;
    }
}

// A failure while a result form reads the results is shown as a message, as for every other command,
// and no form opens.
TEST_F(ResultsMenuTest, AFailingResultCommandShowsItsMessage) {
    simulate();
    current().Reservoirs()[0]->StorageResults.clear();
    current().Targets()[0]->StepFailures.clear();
    for (const char* command : {"Storageprediction1", "Failurecurves1"}) {
        ports.messageBox.clear();
        EXPECT_FALSE(runModal(command)) << command;
        ASSERT_EQ(errors().size(), 1u) << command;
        EXPECT_FALSE(errors()[0].empty()) << command;
    }
}

TEST_F(ResultsMenuTest, StoragePredictionWithoutReservoirsSaysSo) {
    EXPECT_FALSE(runModal("Storageprediction1"));
    EXPECT_EQ(errors(), std::vector<std::string>{"No reservoirs are defined"});
}

TEST_F(ResultsMenuTest, ValidateShowsTheMessagesOrThatTheCheckPassed) {
    model_testing::BuildRealisticNetwork(current(), model_testing::kSmallNetwork, 3);
    control<QAction>("validate1").trigger();
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].kind, MessageKind::Information);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "The validation check passed");
    // An inflow without its series is only a warning; the collector shows it instead of the word.
    ports.messageBox.clear();
    auto* inflow = new model::TInflow(current());
    inflow->SetNAME("Dry");
    inflow->NODE = current().RiverNodes()[0];
    control<QAction>("validate1").trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    ASSERT_EQ(messages.shown[0].size(), 1u);
    EXPECT_NE(messages.shown[0][0].find("Inflow 'Dry': Time series data are missing"), std::string::npos)
        << messages.shown[0][0];
    EXPECT_EQ(messages.shown[0][0].find("[Error]"), std::string::npos);
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST_F(ResultsMenuTest, JunctionTableDeletesAndTheDrawingFollows) {
    for (int k = 0; k < 3; ++k)
        (new model::TJunction(current()))->SetNAME("J" + std::to_string(k));
    window().RefreshNetwork();
    ASSERT_EQ(window().DesignCanvas().GetNodeCount(), 3);
    int rows = 0;
    QString caption;
    EXPECT_TRUE(runModal("Junctions1", [&](QDialog& dialog) {
        auto* table = window().findChild<ui::TPropertiesDialog*>("PropDlg");
        ASSERT_TRUE(table);
        caption = dialog.windowTitle();
        ui::TKvStringGrid& grid = table->Form().StrGrdProp();
        rows = grid.RowCount() - 1;
        grid.SetSelection({0, 2, grid.ColCount() - 1, 2});
        table->Form().BtnDeleteClick();
    }));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(caption, "Junction Properties");
    ASSERT_EQ(current().Junctions().Count(), 2);
    EXPECT_EQ(current().Junctions()[0]->NAME(), "J0");
    EXPECT_EQ(current().Junctions()[1]->NAME(), "J2");
    EXPECT_EQ(window().DesignCanvas().GetNodeCount(), 2);
}

TEST_F(ResultsMenuTest, EveryComponentTableHasItsCommand) {
    const QMenu& properties = control<QMenu>("mnuScenario");
    for (const char* name : {"Junctions1", "Reservoirs1", "Aqueducts1", "Pumps1", "Turbines1", "Boreholes1",
                             "Inflows1", "Riversegments1", "Rivernodes1", "WaterTreatmentPlants1"}) {
        auto* action = window().findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        EXPECT_TRUE(properties.actions().contains(action)) << name;
    }
    EXPECT_TRUE(runModal("Riversegments1"));
}

TEST_F(ResultsMenuTest, AboutShowsTheProgramWithItsPicture) {
    ui::TKvAboutInfo* about = app::AboutInfo(window());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->ApplicationName, "Morvane");
    EXPECT_EQ(about->AppDescription, "Water resources management");
    ASSERT_FALSE(about->BigImage.isNull()) << "the JPEG picture is read";
    EXPECT_EQ(about->BigImage.size(), QSize(110, 190));
    EXPECT_TRUE(runModal("About1", [](QDialog& form) {
        // The program's own icon stands beside its name, not an empty frame.
        auto* icon = form.findChild<QLabel*>("AboutIcon");
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->pixmap().isNull());
        // Major, minor and release, then the build number in brackets where there is one.
        auto* version = form.findChild<QLabel*>("AboutVersion");
        ASSERT_TRUE(version);
        const tslib::TFileVersion program = tslib::ProgramVersion();
        EXPECT_EQ(version->text().toStdString(),
                  "Version: " + tslib::FormatFileVersion(program, 1) +
                      (program.Build > 0 ? " (." + std::to_string(program.Build) + ")" : ""));
        keepScreenshot(form, "about");
    }));
    EXPECT_FALSE(about->AboutForm()) << "the window is freed when it closes";
}

} // namespace
} // namespace app_test
