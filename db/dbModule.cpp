#include "db/dbModule.h"

#include "db/kvRows.h"
#include "db/scenarioReader.h"
#include "db/scenarioWriter.h"
#include "db/sqlOperations.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"

namespace db {

TDBModule::TDBModule() {
    ZConnectionMv.AfterConnect = [](TDBConnection& connection) { SetSearchPath(connection, SearchPath); };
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

// Puts back the version the scenario described when a save does not complete: its rows were rolled back.
class TRestoreVersionOnFailure {
public:
    explicit TRestoreVersionOnFailure(model::TKvScenario& scenario)
        : scenario_(scenario), id_(scenario.id), parent_(scenario.parent),
          exceptions_(std::uncaught_exceptions()) {}
    ~TRestoreVersionOnFailure() {
        if (std::uncaught_exceptions() > exceptions_) {
            scenario_.id = id_;
            scenario_.parent = parent_;
        }
    }
    TRestoreVersionOnFailure(const TRestoreVersionOnFailure&) = delete;
    TRestoreVersionOnFailure& operator=(const TRestoreVersionOnFailure&) = delete;

private:
    model::TKvScenario& scenario_;
    std::int32_t id_;
    std::int32_t parent_;
    int exceptions_;
};

void TellPlantsNotStored(const model::TMorvaneScenario& scenario) {
    const std::string plants = UnstoredPlantNames(scenario);
    if (!plants.empty())
        platform::showMessage(
            platform::MessageKind::Warning,
            platform::formatText(platform::tr("Water-treatment plants are not stored in the "
                                              "database and were left out: %s"),
                                 plants));
}

} // namespace

bool TDBModule::ExportScenario(model::TMorvaneScenario& scenario) {
    if (!ZConnectionMv.Connected())
        return false;
    {
        const TRollbackOnFailure rollback(ZConnectionMv);
        const TRestoreVersionOnFailure restore(scenario);
        SetAllConstraintsDeferred(ZConnectionMv);
        Store(ZConnectionMv, scenario, true);
        WriteScenarioToDb(ZConnectionMv, scenario);
        ZConnectionMv.Commit();
    }
    scenario.NeedsNewIds = false;
    TellPlantsNotStored(scenario);
    return true;
}

bool TDBModule::ExportScenarioAs(model::TMorvaneScenario& scenario, const TSaveDialog& saveDialog) {
    if (!ZConnectionMv.Connected())
        return false;
    {
        const TRollbackOnFailure rollback(ZConnectionMv);
        const TRestoreVersionOnFailure restore(scenario);
        SetAllConstraintsDeferred(ZConnectionMv);
        if (!saveDialog(scenario)) {
            ZConnectionMv.Commit();
            return false;
        }
        // A deletion in the dialog committed, which ended the deferral.
        SetAllConstraintsDeferred(ZConnectionMv);
        WriteScenarioToDb(ZConnectionMv, scenario);
        ZConnectionMv.Commit();
    }
    scenario.NeedsNewIds = false;
    TellPlantsNotStored(scenario);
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
    try {
        const std::int32_t project = previous && previous->project ? previous->project->id : -1;
        SetAllConstraintsDeferred(ZConnectionMv);
        if (!openDialog(*scenario, project)) {
            delete scenario;
            return false;
        }
        struct TIdleAtEnd {
            model::TMorvaneScenario& scenario;
            ~TIdleAtEnd() { scenario.SetSystemState(model::TSystemState::Idle); }
        } idle{*scenario};
        scenario->SetSystemState(model::TSystemState::Loading);
        scenario->SetScenarioName(scenario->ScenarioName());
        ReadScenarioFromDb(ZConnectionMv, *scenario, Flags);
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
        throw;
    }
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
