#include "app/fileCommands.h"

#include "app/tests/mainFormFixture.h"
#include "db/dbModule.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
#include "scenariofile/scenarioFile.h"
#include "tests/support/activeWindow.h"
#include "tests/support/tempFolder.h"
#include "ui/dbdialogs/frmLoginPrompt.h"
#include "ui/editor/graphicNetwork.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <sstream>

namespace app_test {
namespace {

using platform::MessageButton;
using platform::MessageKind;

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The main window with a database module that is not connected, as the program starts without a
// stored login; the modal dialogs of the commands are answered by the test.
class FileCommandsTest : public MainFormTest {
protected:
    FileCommandsTest() { commands().SetDatabaseModule(&dbModule, nullptr); }

    app::TFileCommands& commands() const { return app::FileCommandsOf(window()); }
    model::TMorvaneSession& session() const { return window().Session(); }
    QStringList windowItems() const {
        QStringList items;
        for (QAction* action : control<QMenu>("mnuWindow").actions())
            items << action->text();
        return items;
    }

    // Triggers the command and hands the modal dialog it opens to `answer`, which must close it.
    template <typename Dialog> void answer(const char* command, std::function<void(Dialog&)> reply) {
        bool answered = false;
        QTimer::singleShot(0, &window(), [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << command;
            answered = true;
            reply(*dialog);
        });
        control<QAction>(command).trigger();
        EXPECT_TRUE(answered) << command;
    }

    void openFile(const std::filesystem::path& file) {
        answer<QFileDialog>("Open1", [&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(file.string()));
            static_cast<QDialog&>(dialog).accept();
        });
    }

    // A scenario file of one junction, written without the window.
    std::filesystem::path smallScenarioFile() {
        model::TMorvaneSession other;
        auto* scenario = new model::TMorvaneScenario(other);
        other.SetCurrentScenario(scenario);
        new model::TJunction(*scenario);
        const auto file = folder / "small.mvs";
        scenariofile::SaveScenarioFile(other, file.string());
        delete scenario;
        return file;
    }

    db::TDBModule dbModule;
    model_testing::RecordingMessageWindow collector;
    model::ScopedModelPorts modelPorts{&collector, &dbModule, &dbModule};
    testing_support::TempFolder folder;
};

TEST_F(FileCommandsTest, TheFileMenuHoldsEveryCommandWithItsShortcut) {
    QStringList texts;
    for (QAction* action : control<QMenu>("File1").actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts.join('|').toStdString(),
              QStringList({"&New", "&Open", "&Save As...", "&Close", "&Print...", "P&age Setup...",
                           "&Database...", "&Import...", "&Export...", "E&xit"})
                  .join('|')
                  .toStdString());
    EXPECT_EQ(control<QAction>("New1").shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(control<QAction>("Open1").shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(control<QAction>("ToolButton3").shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(control<QAction>("SaveAs1").shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(control<QAction>("Print1").shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(control<QAction>("Exit1").shortcut(), QKeySequence("Ctrl+Q"));
}

TEST_F(FileCommandsTest, NewAddsAScenarioAndTheShortcutsNeverFireDuringARun) {
    window().show();
    // The window's shortcuts answer only while it is active.
    ASSERT_TRUE(testing_support::waitUntilActive(window()));
    QTest::keySequence(&window(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(session().Count(), 2);
    EXPECT_EQ(windowItems(), QStringList({"New scenario 1", "New scenario 2"}));
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 2");

    current().SetSystemState(model::TSystemState::Simulating);
    for (const char* keys : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+P", "Ctrl+Q"}) {
        QTest::keySequence(&window(), QKeySequence(keys));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << keys;
    }
    EXPECT_EQ(session().Count(), 2);
    EXPECT_TRUE(window().isVisible());
    current().SetSystemState(model::TSystemState::Idle);
}

TEST_F(FileCommandsTest, OpenReplacesOnlyTheUntouchedFirstScenario) {
    const auto file = smallScenarioFile();
    answer<QFileDialog>("Open1", [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.defaultSuffix(), "mvs");
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Morvane Scenario (*.mvs)"}));
        dialog.selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(session().Count(), 1);
    // The opened scenario is named after its file.
    EXPECT_EQ(current().ScenarioName(), "small");
    EXPECT_EQ(windowItems(), QStringList({"small"}));
    EXPECT_EQ(window().DesignCanvas().GetNodeCount(), 1);

    // A scenario with a node in it stays.
    openFile(file);
    EXPECT_EQ(session().Count(), 2);
    EXPECT_EQ(windowItems().size(), 2);
}

// A file whose river lacks its upper node is refused: the user hears which file was not opened and why,
// and the window keeps the scenario and the drawing it had.
TEST_F(FileCommandsTest, ARefusedOpenNamesTheFileAndKeepsTheWindowAsItWas) {
    const auto file = folder / "broken.mvs";
    {
        model::TMorvaneSession other;
        auto* scenario = new model::TMorvaneScenario(other);
        other.SetCurrentScenario(scenario);
        auto* river = new model::TRiver(*scenario);
        river->SetNAME("Upper river");
        river->NODE_DOWN = new model::TJunction(*scenario);
        scenariofile::SaveScenarioFile(other, file.string());
        delete scenario;
    }
    openFile(smallScenarioFile());
    model::TMorvaneScenario* before = &current();
    ports.messageBox.clear();
    openFile(file);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(
        ports.messageBox.messages()[0].text,
        "The scenario file '" + file.string() +
            "' was not opened: The element 'scenario/river_segment[1]/conduit/node_up' of the component "
            "'Upper river' is missing or empty");
    EXPECT_EQ(session().Count(), 1);
    EXPECT_EQ(&current(), before);
    EXPECT_EQ(windowItems(), QStringList({"small"}));
    EXPECT_EQ(window().DesignCanvas().GetNodeCount(), 1);
}

TEST_F(FileCommandsTest, ASecondOpenScenarioKeepsTheFirstOneToo) {
    control<QAction>("New1").trigger();
    openFile(smallScenarioFile());
    EXPECT_EQ(session().Count(), 3);
}

TEST_F(FileCommandsTest, SaveAsProposesTheExtensionAndAsksBeforeOverwriting) {
    new model::TJunction(current());
    answer<QFileDialog>("SaveAs1", [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.defaultSuffix(), "mvs");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.setDirectory(QString::fromStdString(folder.path().string()));
        dialog.selectFile("network");
        static_cast<QDialog&>(dialog).accept();
    });
    const auto saved = folder / "network.mvs";
    ASSERT_TRUE(std::filesystem::exists(saved));
    const std::string first = contentOf(saved);

    // Saving again under that name asks; No keeps the file as it was.
    new model::TJunction(current());
    QString question;
    answer<QFileDialog>("ToolButton3", [&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(folder.path().string()));
        dialog.selectFile("network.mvs");
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        static_cast<QDialog&>(dialog).accept();
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_TRUE(question.contains("network.mvs")) << question.toStdString();
    EXPECT_EQ(contentOf(saved), first);
}

TEST_F(FileCommandsTest, AFailedSaveAsIsShownAndLeavesTheOldFileIntact) {
    new model::TJunction(current());
    // An earlier save, renamed so long that no temporary file fits beside it: a new save cannot begin.
    const auto saved = folder / (std::string(250, 'x') + ".mvs");
    scenariofile::SaveScenarioFile(session(), (folder / "earlier.mvs").string());
    std::filesystem::rename(folder / "earlier.mvs", saved);
    const std::string before = contentOf(saved);
    new model::TJunction(current());
    ports.messageBox.clear();
    answer<QFileDialog>("SaveAs1", [&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(folder.path().string()));
        dialog.selectFile(QString::fromStdString(saved.filename().string()));
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(current().Modified());
    EXPECT_EQ(contentOf(saved), before);
}

TEST_F(FileCommandsTest, TheCloseButtonClosesOnlyTheCurrentOfTwoScenarios) {
    control<QAction>("New1").trigger();
    ASSERT_EQ(session().Count(), 2);
    window().show();
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(session().Count(), 1);
    EXPECT_EQ(windowItems(), QStringList({"New scenario 1"}));
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1");
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST_F(FileCommandsTest, ExitAsksAboutEachModifiedScenarioAndCancelStopsIt) {
    current().SetModified(true);
    control<QAction>("New1").trigger();
    current().SetModified(true);
    window().show();
    ports.messageBox.queueAnswer(MessageButton::Cancel);
    control<QAction>("Exit1").trigger();
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text,
              "The scenario 'New scenario 2' has been modified. Save changes?");
    EXPECT_EQ(session().Count(), 2);

    // No for the first, Cancel for the second: asked twice, one scenario left, the window open.
    ports.messageBox.clear();
    ports.messageBox.queueAnswer(MessageButton::No);
    ports.messageBox.queueAnswer(MessageButton::Cancel);
    control<QAction>("Exit1").trigger();
    ASSERT_EQ(ports.messageBox.messages().size(), 2u);
    EXPECT_EQ(ports.messageBox.messages()[1].text,
              "The scenario 'New scenario 1' has been modified. Save changes?");
    EXPECT_EQ(session().Count(), 1);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(FileCommandsTest, ExitWithNothingModifiedClosesEveryScenarioAndTheWindow) {
    control<QAction>("New1").trigger();
    window().show();
    QSignalSpy closed(&window(), &app::TMvMainForm::Closed);
    control<QAction>("Exit1").trigger();
    EXPECT_EQ(session().Count(), 0);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(FileCommandsTest, YesWithoutAConnectionAsksForTheLoginAndKeepsTheScenarioWhenItIsCancelled) {
    current().SetModified(true);
    window().show();
    ports.messageBox.queueAnswer(MessageButton::Yes);
    bool loginShown = false;
    QTimer::singleShot(0, &window(), [&] {
        if (auto* prompt = qobject_cast<db::TFrmLoginPrompt*>(QApplication::activeModalWidget())) {
            loginShown = true;
            prompt->reject();
        }
    });
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(session().Count(), 1);
    EXPECT_TRUE(current().Modified());
    ASSERT_EQ(ports.messageBox.messages().size(), 2u);
    EXPECT_EQ(ports.messageBox.messages()[1].kind, MessageKind::Error);
    EXPECT_EQ(ports.messageBox.messages()[1].text,
              "The scenario 'New scenario 1' was not saved: there is no connection to a database.");
}

TEST_F(FileCommandsTest, PrintPrintsTheWindowsImageOnTheChosenPrinter) {
    window().showNormal();
    window().resize(900, 600);
    const auto pdf = folder / "window.pdf";
    // The user picks printing to a PDF file in Qt's print dialog.
    answer<QPrintDialog>("Print1", [&](QPrintDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->findText("PDF", Qt::MatchContains));
        dialog.findChild<QLineEdit*>("filename")->setText(QString::fromStdString(pdf.string()));
        dialog.accept();
    });
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(contentOf(pdf).substr(0, 5), "%PDF-");
    EXPECT_GT(std::filesystem::file_size(pdf), 5000u);
    EXPECT_EQ(commands().Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(commands().Printer().docName(), window().windowTitle());
    if (const QByteArray shots = qgetenv("MORVANE_SCREENSHOTS"); !shots.isEmpty())
        std::filesystem::copy_file(pdf, std::filesystem::path(shots.toStdString()) / "printedWindow.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
} // namespace app_test
