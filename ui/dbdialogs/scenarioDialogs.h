#pragma once

#include "db/dbConnection.h"
#include "model/network/kvScenario.h"
#include "ui/dbdialogs/frmScenarioDlg.h"

#include <cstdint>
#include <string>

namespace db {

// The dialog components on the database module: each owns its form for the whole run, so that the
// names of the versions opened through it stay in the name drop-down.
class TScenarioDialog {
public:
    explicit TScenarioDialog(std::string caption) : Caption(std::move(caption)) {}
    std::string Caption;
    TDBConnection* Session = nullptr;
    model::TKvModel Model = model::TKvModel::KvMorvane;
};

class TOpenScenarioDialog : public TScenarioDialog {
public:
    TOpenScenarioDialog();
    // On success the scenario carries the chosen version's id, row and project.
    bool Execute(model::TKvScenario& scenario);
    bool ExecuteForId(std::int32_t& scenarioId);

    // The project of the last successful open; -1 before one.
    std::int32_t ProjectId = -1;
    TFrmOpenScenarioDlg Form;
};

class TSaveScenarioDialog : public TScenarioDialog {
public:
    TSaveScenarioDialog();
    // True when the form stored a new version row of the scenario.
    bool Execute(model::TKvScenario* scenario);

    TFrmSaveScenarioDlg Form;
};

} // namespace db
