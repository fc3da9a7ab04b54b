#pragma once

#include "db/dbConnection.h"
#include "db/flagsComponent.h"
#include "db/genOptions.h"
#include "model/network/ports.h"

#include <functional>
#include <string>
#include <vector>

namespace model {
class TMorvaneScenario;
class TMorvaneSession;
} // namespace model

namespace db {

// The one database module: its connection, the options that remember the last login and the built-in
// flag definitions. It never connects by itself; the login dialog opens the connection. While it is
// open, the model draws its ids from the database sequences through it.
class TDBModule : public model::DatabaseConnectionPort, public model::IdSource {
public:
    TDBModule();

    // Loads the options and copies the stored login into the connection (not the port: the client
    // library's default port stands until the login dialog sets one). Returns the names of stored
    // values that could not be read and were skipped.
    std::vector<std::string> DataModuleCreate(const platform::SettingsStore& machine,
                                              const platform::SettingsStore& user);

    // After a successful login: the connection's user, database and host, and its password only when
    // the options say to remember it, written to the user's store.
    void StoreLogin(platform::SettingsStore& user);

    // Saves the scenario as a new version of itself, deleting the previous version's content, all in
    // one transaction; false at once when not connected. On failure nothing remains in the database, the
    // scenario keeps its previous id and parent, and the error passes on.
    bool ExportScenario(model::TMorvaneScenario& scenario);
    // The same under the project, name and description the save dialog asks for: `saveDialog` stores
    // the new version row and returns false when the user cancels.
    using TSaveDialog = std::function<bool(model::TMorvaneScenario&)>;
    bool ExportScenarioAs(model::TMorvaneScenario& scenario, const TSaveDialog& saveDialog);

    // Opens a stored version into a new scenario of the session, which becomes current; false when not
    // connected or when `openDialog` is cancelled. The dialog is given the project to show (-1 for none)
    // and gives the scenario the chosen version's id and row. On failure the new scenario is freed, the
    // read transaction is rolled back, and the error passes on.
    using TOpenDialog = std::function<bool(model::TMorvaneScenario&, std::int32_t project)>;
    bool ImportScenario(model::TMorvaneSession& session, const TOpenDialog& openDialog);

    // model::DatabaseConnectionPort
    bool Connected() const override;
    std::string UserName() const override;
    std::string DatabaseName() const override;
    std::string HostName() const override;

    // model::IdSource
    std::int32_t NextSequenceValue(std::string_view sequence) override;
    std::int32_t LastSequenceValue(std::string_view sequence) override;

    TDBConnection ZConnectionMv;
    TGenApplicationOptions Options;
    TFlagsComponent Flags;

    static constexpr const char* SearchPath = "hydro, public";
};

} // namespace db
