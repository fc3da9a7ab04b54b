#include "app/fileCommands.h"

#include "app/mvMainForm.h"
#include "db/dbModule.h"
#include "model/network/modelUtils.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "scenariofile/scenarioFile.h"
#include "ui/common/slotGuard.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>

namespace app {

namespace {

QString translated(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

void showError(const std::string& text) {
    platform::showMessage(platform::MessageKind::Error, text);
}

// A file dialog of this program's own widgets, so that it looks and behaves the same on every desktop.
void prepareScenarioDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix("mvs");
    dialog.setNameFilter(translated("Morvane Scenario (*.mvs)"));
}

} // namespace

TFileCommands::TFileCommands(TMvMainForm& window) : QObject(&window), window_(window) {
    setObjectName("FileCommands");
    AddItems();
    window.installEventFilter(this);
}

void TFileCommands::SetDatabaseModule(db::TDBModule* module, platform::SettingsStore* userOptions) {
    dbModule_ = module;
    userOptions_ = userOptions;
    db::TDBConnection* connection = module ? &module->ZConnectionMv : nullptr;
    login_.Session = connection;
    openDialog_.Session = connection;
    saveDialog_.Session = connection;
}

void TFileCommands::AddItems() {
    QMenu& menu = *window_.findChild<QMenu*>("File1");
    const auto item = [this, &menu](const char* name, const char* text, QKeySequence keys, auto handler) {
        auto* action = menu.addAction(translated(text));
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::guardSlot([&] { (this->*handler)(); }); });
        return action;
    };
    item("New1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), &TFileCommands::New1Click);
    item("Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &TFileCommands::OpenScenario);
    item("SaveAs1", "&Save As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &TFileCommands::SaveScenarioAs);
    auto* close = menu.addAction(translated("&Close"));
    close->setObjectName("Close1");
    connect(close, &QAction::triggered, &window_, &QWidget::close);
    menu.addSeparator();
    item("Print1", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), &TFileCommands::Print1Click);
    item("PrintSetup1", "P&age Setup...", QKeySequence(), &TFileCommands::PrintSetup1Click);
    menu.addSeparator();
    item("Database1", "&Database...", QKeySequence(), &TFileCommands::DatabaseLogin);
    item("Import1", "&Import...", QKeySequence(), &TFileCommands::Import1Click);
    item("ExportAs1", "&Export...", QKeySequence(), &TFileCommands::ExportAs1Click);
    menu.addSeparator();
    item("Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), &TFileCommands::Exit1Click);

    // The toolbar's buttons run the same commands; its Save is the save under a chosen name.
    const std::pair<const char*, void (TFileCommands::*)()> buttons[] = {
        {"ToolButton1", &TFileCommands::New1Click},
        {"ToolButton2", &TFileCommands::OpenScenario},
        {"ToolButton3", &TFileCommands::SaveScenarioAs},
        {"ToolButton6", &TFileCommands::Print1Click}};
    for (const auto& [name, handler] : buttons)
        connect(window_.findChild<QAction*>(name), &QAction::triggered, this,
                [this, handler] { ui::guardSlot([&] { (this->*handler)(); }); });
    window_.findChild<QAction*>("ToolButton3")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
}

model::TMorvaneSession& TFileCommands::Session() const {
    return window_.Session();
}

model::TMorvaneScenario* TFileCommands::CurrentScenario() const {
    return Session().GetCurrentScenario();
}

bool TFileCommands::Connected() const {
    return dbModule_ && dbModule_->Connected();
}

void TFileCommands::New1Click() {
    auto* scenario = new model::TMorvaneScenario(Session());
    window_.StoreNetworkLayout();
    Session().SetCurrentScenario(scenario);
    window_.RefreshNetwork();
}

void TFileCommands::OpenScenario() {
    QFileDialog dialog(&window_, translated("Open"));
    prepareScenarioDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    model::TNetScenario* empty = nullptr;
    const bool untouched = Session().GetEmptyScenario(empty);
    const bool loaded =
        scenariofile::LoadScenarioFile(Session(), dialog.selectedFiles().front().toStdString());
    if (untouched && loaded)
        delete empty;
}

void TFileCommands::SaveScenarioAs() {
    window_.StoreNetworkLayout();
    QFileDialog dialog(&window_, translated("Save As"));
    prepareScenarioDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    scenariofile::SaveScenarioFile(Session(), dialog.selectedFiles().front().toStdString());
}

void TFileCommands::Print1Click() {
    QPrintDialog dialog(&printer_, &window_);
    // No page ranges or copies to choose; printing to a PDF file stays possible where no printer is set up.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printer_.setPageOrientation(QPageLayout::Landscape);
    printer_.setDocName(window_.windowTitle());
    const QPixmap image = window_.grab();
    QPainter painter(&printer_);
    const QRect page = painter.viewport();
    const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), fitted), image);
}

void TFileCommands::PrintSetup1Click() {
    QPageSetupDialog(&printer_, &window_).exec();
}

std::string TFileCommands::ConnectedDatabase() const {
    return dbModule_->ZConnectionMv.User + "@" + dbModule_->ZConnectionMv.HostName + "/" +
           dbModule_->ZConnectionMv.Database;
}

void TFileCommands::RememberOrigin(const model::TNetScenario& scenario) {
    origins_[&scenario] = ConnectedDatabase();
}

void TFileCommands::DatabaseLogin() {
    if (!dbModule_) {
        showError(platform::tr("No connection to a database"));
        return;
    }
    dbModule_->ZConnectionMv.Disconnect();
    if (!login_.Execute(&window_))
        return;
    window_.SetStatusText(model::kFileNamePanel, model::DatabaseStatusText());
    db::TGenApplicationOptions& options = dbModule_->Options;
    const bool elsewhere = options.Service != dbModule_->ZConnectionMv.Database ||
                           options.Server != dbModule_->ZConnectionMv.HostName;
    if (model::TMorvaneScenario* current = CurrentScenario())
        current->id = -1;
    // Ids are only valid in the database they were drawn from: every open scenario that did not come
    // from this one would otherwise overwrite unrelated stored versions with its next save.
    const std::string here = ConnectedDatabase();
    for (int i = 0; i < Session().Count(); ++i) {
        model::TNetScenario* scenario = Session().GetScenario(i);
        const auto origin = origins_.find(scenario);
        scenario->NeedsNewIds = elsewhere || origin == origins_.end() || origin->second != here;
    }
    std::erase_if(origins_, [this](const auto& entry) { return Session().IndexOf(entry.first) < 0; });
    if (userOptions_)
        dbModule_->StoreLogin(*userOptions_);
}

void TFileCommands::Import1Click() {
    if (!Connected())
        DatabaseLogin();
    if (!dbModule_)
        return;
    model::TNetScenario* empty = nullptr;
    const bool untouched = Session().GetEmptyScenario(empty);
    const bool imported =
        dbModule_->ImportScenario(Session(), [this](model::TMorvaneScenario& scenario, std::int32_t project) {
            openDialog_.ProjectId = project;
            return openDialog_.Execute(scenario);
        });
    if (imported)
        RememberOrigin(*CurrentScenario());
    if (untouched && imported)
        delete empty;
}

void TFileCommands::ExportAs1Click() {
    if (!Connected())
        DatabaseLogin();
    if (!dbModule_)
        return;
    model::TMorvaneScenario& scenario = *CurrentScenario();
    window_.StoreNetworkLayout();
    const bool needsNewIds = scenario.NeedsNewIds;
    scenario.NeedsNewIds = true;
    try {
        if (dbModule_->ExportScenarioAs(
                scenario, [this](model::TMorvaneScenario& saved) { return saveDialog_.Execute(&saved); }))
            RememberOrigin(scenario);
    } catch (const std::exception& error) {
        // The scenario stays as it was; the user learns why it was not saved.
        scenario.NeedsNewIds = needsNewIds;
        showError(error.what());
    }
}

// The close question saves to the database only, as Import and Export, which log in first when there is
// no connection. A login that is cancelled or fails leaves nowhere to save: the window stays open with the
// changes, and the user hears why rather than losing them to a close that seemed to save.
bool TFileCommands::SaveToDatabase(model::TMorvaneScenario& scenario) {
    if (!Connected())
        DatabaseLogin();
    if (!Connected()) {
        showError(platform::formatText(
            platform::tr("The scenario '%s' was not saved: there is no connection to a database."),
            scenario.ScenarioName()));
        return false;
    }
    const bool saved = scenario.id < 0 ? dbModule_->ExportScenarioAs(scenario,
                                                                     [this](model::TMorvaneScenario& s) {
                                                                         return saveDialog_.Execute(&s);
                                                                     })
                                       : dbModule_->ExportScenario(scenario);
    if (saved)
        RememberOrigin(scenario);
    return saved;
}

bool TFileCommands::IFormCloseQuery() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario)
        return true;
    if (scenario->Modified()) {
        const std::string question = platform::formatText(
            platform::tr("The scenario '%s' has been modified. Save changes?"), scenario->ScenarioName());
        const platform::MessageButton answer = platform::messageBoxPort().show(
            platform::MessageKind::Confirmation, question, {},
            platform::MessageButton::Yes | platform::MessageButton::No | platform::MessageButton::Cancel);
        if (answer == platform::MessageButton::Cancel)
            return false;
        if (answer == platform::MessageButton::Yes) {
            window_.StoreNetworkLayout();
            if (!SaveToDatabase(*scenario))
                return false;
        }
    }
    const bool last = Session().Count() <= 1;
    origins_.erase(scenario);
    delete scenario;
    return last;
}

void TFileCommands::Exit1Click() {
    for (int attempts = Session().Count(); attempts > 0 && CurrentScenario(); --attempts) {
        const model::TMorvaneScenario* before = CurrentScenario();
        window_.close();
        if (CurrentScenario() == before)
            break;
    }
}

bool TFileCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::Close)
        return false;
    bool canClose = false;
    // A failure of the save is shown and keeps the window open with the scenario unchanged.
    ui::guardSlot([&] { canClose = IFormCloseQuery(); });
    if (canClose)
        return false;
    event->ignore();
    return true;
}

TFileCommands& FileCommandsOf(TMvMainForm& window) {
    return *window.findChild<TFileCommands*>("FileCommands");
}

} // namespace app
