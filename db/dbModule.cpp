#include "db/dbModule.h"

#include "db/dbErrors.h"
#include "db/kvRows.h"
#include "db/scenarioReader.h"
#include "db/scenarioWriter.h"
#include "db/sqlOperations.h"
#include "model/network/messageDialog.h"
#include "model/network/modelUtils.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"

#include <optional>

namespace db {

namespace {

void ShowConnectionText() {
    model::mainWindowPort().SetStatusText(model::kFileNamePanel, model::DatabaseStatusText());
}

} // namespace

TDBModule::TDBModule() {
    ZConnectionMv.AfterConnect = [](TDBConnection& connection) { SetSearchPath(connection, SearchPath); };
    // The status bar names the connection only while there is one.
    ZConnectionMv.OnLost = ShowConnectionText;
}

std::vector<std::string> TDBModule::DataModuleCreate(const platform::SettingsStore& machine,
                                                     const platform::SettingsStore& user) {
    auto skipped = Options.Load(machine, user);
    ZConnectionMv.Disconnect();
    ZConnectionMv.User = Options.User;
    ZConnectionMv.Database = Options.Service;
    ZConnectionMv.HostName = Options.Server;
    ZConnectionMv.Password = Options.Password;
    return skipped;
}

void TDBModule::StoreLogin(platform::SettingsStore& user) {
    Options.User = ZConnectionMv.User;
    Options.Service = ZConnectionMv.Database;
    Options.Server = ZConnectionMv.HostName;
    Options.Password = Options.AutoConnect ? ZConnectionMv.Password : std::string();
    Options.Save(user);
}

namespace {

// Puts the scenario back as it was when a save does not complete: its rows were rolled back, so neither
// the version it describes nor its name, project, id policy or modified mark may change.
class TRestoreScenarioOnFailure {
public:
    explicit TRestoreScenarioOnFailure(model::TMorvaneScenario& scenario)
        : scenario_(scenario), id_(scenario.id), parent_(scenario.parent), name_(scenario.short_descr),
          nameEn_(scenario.short_descr_en), descr_(scenario.descr), descrEn_(scenario.descr_en),
          project_(scenario.project ? std::make_optional(*scenario.project) : std::nullopt),
          needsNewIds_(scenario.NeedsNewIds), modified_(scenario.Modified()),
          exceptions_(std::uncaught_exceptions()) {}
    ~TRestoreScenarioOnFailure() {
        if (std::uncaught_exceptions() <= exceptions_)
            return;
        scenario_.id = id_;
        scenario_.parent = parent_;
        scenario_.short_descr_en = nameEn_;
        scenario_.descr = descr_;
        scenario_.descr_en = descrEn_;
        scenario_.project = project_ ? std::make_unique<model::TKvProject>(*project_) : nullptr;
        scenario_.NeedsNewIds = needsNewIds_;
        scenario_.SetScenarioName(name_);
        scenario_.SetModified(modified_);
    }
    TRestoreScenarioOnFailure(const TRestoreScenarioOnFailure&) = delete;
    TRestoreScenarioOnFailure& operator=(const TRestoreScenarioOnFailure&) = delete;

private:
    model::TMorvaneScenario& scenario_;
    std::int32_t id_;
    std::int32_t parent_;
    std::string name_;
    std::string nameEn_;
    std::string descr_;
    std::string descrEn_;
    std::optional<model::TKvProject> project_;
    bool needsNewIds_;
    bool modified_;
    int exceptions_;
};

// Once per save, what the database cannot keep, so that nothing is lost without a word. The scenario
// now matches its stored version otherwise: it is no longer modified.
void AfterSave(model::TMorvaneScenario& scenario) {
    scenario.NeedsNewIds = false;
    scenario.SetModified(false);
    const std::vector<std::string> parts = UnstoredParts(scenario);
    if (parts.empty())
        return;
    std::string list;
    for (const std::string& part : parts)
        list += "\n- " + part;
    platform::showMessage(platform::MessageKind::Warning,
                          platform::formatText(platform::tr("The database does not keep these parts of the "
                                                            "scenario; they were not saved:%s"),
                                               list));
}

// A save that lost its connection: not saved, or, when the commit went out and no answer came back,
// perhaps saved.
[[noreturn]] void SaveLost(const EConnectionLost& loss, const std::string& name) {
    const char* headline =
        loss.DuringCommit()
            ? platform::N_("The connection to the database was lost while the scenario '%s' was being "
                           "committed, before the database answered: it may have been saved. Log in again "
                           "with File > Database and open the scenario list (File > Import) to see.")
            : platform::N_("The scenario '%s' was not saved: the connection to the database was lost. Log "
                           "in again with File > Database and save it again.");
    throw EConnectionLost(loss, platform::formatText(platform::tr(headline), name));
}

// A save that met rows another connection held for longer than it waits.
[[noreturn]] void SaveBusy(const ELockNotAvailable& busy, const std::string& name) {
    throw ELockNotAvailable(
        busy, platform::formatText(
                  platform::tr("The scenario '%s' was not saved: its project is in use by another connection "
                               "to the database (a save of the same version, or a deletion of the project). "
                               "Try again in a moment."),
                  name));
}

} // namespace

bool TDBModule::ExportScenario(model::TMorvaneScenario& scenario) {
    if (!ZConnectionMv.Connected())
        return false;
    const std::string name = scenario.ScenarioName();
    try {
        const TRollbackOnFailure rollback(ZConnectionMv);
        const TRestoreScenarioOnFailure restore(scenario);
        SetAllConstraintsDeferred(ZConnectionMv);
        // The project first, then the version: the order in which a deletion of the project locks them.
        LockProject(ZConnectionMv, scenario);
        // A second save of the same version waits here until the first ends. Stored content that is no
        // longer there (replaced by that other save meanwhile, or deleted) is not replaced: this save
        // then takes fresh ids, so that it cannot touch the rows another save wrote under the old ones.
        if (ScenarioRowExists(ZConnectionMv, scenario) && !LockScenarioData(ZConnectionMv, scenario.id))
            scenario.NeedsNewIds = true;
        Store(ZConnectionMv, scenario, true);
        WriteScenarioToDb(ZConnectionMv, scenario);
        ZConnectionMv.Commit();
    } catch (const EConnectionLost& loss) {
        SaveLost(loss, name);
    } catch (const ELockNotAvailable& busy) {
        SaveBusy(busy, name);
    }
    AfterSave(scenario);
    return true;
}

bool TDBModule::ExportScenarioAs(model::TMorvaneScenario& scenario, const TSaveDialog& saveDialog) {
    if (!ZConnectionMv.Connected())
        return false;
    // The name the dialog gives, once it gave one.
    std::string name = scenario.ScenarioName();
    try {
        const TRollbackOnFailure rollback(ZConnectionMv);
        const TRestoreScenarioOnFailure restore(scenario);
        SetAllConstraintsDeferred(ZConnectionMv);
        if (!saveDialog(scenario)) {
            // A loss inside the dialog was told there already.
            if (ZConnectionMv.Connected())
                ZConnectionMv.Commit();
            return false;
        }
        name = scenario.ScenarioName();
        // A deletion in the dialog committed, which ended the deferral.
        SetAllConstraintsDeferred(ZConnectionMv);
        WriteScenarioToDb(ZConnectionMv, scenario);
        ZConnectionMv.Commit();
    } catch (const EConnectionLost& loss) {
        SaveLost(loss, name);
    } catch (const ELockNotAvailable& busy) {
        SaveBusy(busy, name);
    }
    AfterSave(scenario);
    return true;
}

bool TDBModule::ImportScenario(model::TMorvaneSession& session, const TOpenDialog& openDialog) {
    if (!ZConnectionMv.Connected())
        return false;
    model::MainWindowPort& window = model::mainWindowPort();
    window.StoreNetworkLayout();
    model::TMorvaneScenario* previous = session.GetCurrentScenario();
    auto* scenario = new model::TMorvaneScenario(session);
    scenario->ScenarioNumber = 0;
    // What could not be read is said once the scenario is open.
    model::TMessageDialog warnings;
    try {
        const std::int32_t project = previous && previous->project ? previous->project->id : -1;
        SetAllConstraintsDeferred(ZConnectionMv);
        if (!openDialog(*scenario, project)) {
            delete scenario;
            // A loss in the dialog was told there; the scenario's going showed a file name in its place.
            if (!ZConnectionMv.Connected())
                ShowConnectionText();
            return false;
        }
        struct TIdleAtEnd {
            model::TMorvaneScenario& scenario;
            ~TIdleAtEnd() { scenario.SetSystemState(model::TSystemState::Idle); }
        } idle{*scenario};
        scenario->SetSystemState(model::TSystemState::Loading);
        scenario->SetScenarioName(scenario->ScenarioName());
        // One snapshot for the whole version: a save committed meanwhile is seen entirely or not at all.
        ZConnectionMv.StartSnapshot();
        ReadScenarioFromDb(ZConnectionMv, *scenario, Flags, warnings);
        ZConnectionMv.Commit();
        session.SetCurrentScenario(scenario);
        scenario->SetModified(false);
        window.RefreshNetwork();
    } catch (...) {
        // A failed read must not leave the transaction failed for every later statement.
        ZConnectionMv.Rollback();
        delete scenario;
        if (session.GetCurrentScenario() != previous) {
            session.SetCurrentScenario(previous);
            window.RefreshNetwork();
        }
        try {
            throw;
        } catch (const EConnectionLost& loss) {
            // Going back to the previous scenario showed its file name where the lost connection was.
            ShowConnectionText();
            throw EConnectionLost(loss,
                                  platform::tr("The scenario was not opened: the connection to the "
                                               "database was lost. Log in again with File > Database."));
        }
    }
    if (warnings.GetCount() > 0)
        warnings.Show();
    return true;
}

bool TDBModule::Connected() const {
    return ZConnectionMv.Connected();
}
std::string TDBModule::UserName() const {
    return ZConnectionMv.User;
}
std::string TDBModule::DatabaseName() const {
    return ZConnectionMv.Database;
}
std::string TDBModule::HostName() const {
    return ZConnectionMv.HostName;
}

std::int32_t TDBModule::NextSequenceValue(std::string_view sequence) {
    return db::NextSequenceValue(ZConnectionMv, sequence);
}

std::int32_t TDBModule::LastSequenceValue(std::string_view sequence) {
    return db::LastSequenceValue(ZConnectionMv, sequence);
}

} // namespace db
