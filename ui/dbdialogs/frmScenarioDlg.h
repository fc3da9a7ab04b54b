#pragma once

#include "db/dbConnection.h"
#include "db/kvLists.h"
#include "model/network/kvScenario.h"
#include "ui/common/placedForms.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace Ui {
class TFrmScenarioDlg;
}

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace db {

// A project chooser, the project's stored versions with date and user, a name and a description:
// the form behind opening a scenario from the database and saving one into it. The variants decide
// what "Load" or "Save" does. Its lists are refilled as the user moves; the name drop-down keeps the
// ids of the versions opened through it, never the rows.
class TFrmScenarioDlg : public ui::TLForm {
    Q_OBJECT

public:
    explicit TFrmScenarioDlg(QWidget* owner = nullptr);
    ~TFrmScenarioDlg() override;

    model::TKvModel Model = model::TKvModel::KvMorvane;

    // Remembers the connection and shows the given project, or the first one; the variants' Execute
    // then runs the form modally.
    void Prepare(TDBConnection& connection, model::TKvModel model, std::int32_t projectId);
    void LoadProjects(std::int32_t projectId);
    void ShowProject(model::TKvProject* project);
    void ShowScenario(model::TKvScenario* scenario);
    // Selecting a cell of grid row `row` (1 is the first version).
    void SelectRow(int row);

    model::TKvProject* Project() const { return project_; }
    model::TKvScenario* Scenario() const { return scenario_; }
    int SelectedRow() const { return selectedRow_; }

    QComboBox* ComboBox1() const;
    QComboBox* ComboBox2() const;
    QToolButton* ToolButton1() const;
    QToolButton* ToolButton2() const;
    QToolButton* ToolButton3() const;
    QTableWidget* StringGrid1() const;
    QPlainTextEdit* Memo1() const;
    QPushButton* Button1() const;
    QPushButton* Button2() const;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void Button1Click() = 0;
    // The save variant keeps its button enabled without a version selected.
    virtual bool ButtonNeedsScenario() const { return true; }
    // Adds the version to the name drop-down once.
    void RememberScenario(const model::TKvScenario& scenario);
    void Centre();

    TDBConnection* connection_ = nullptr;
    TProjectsList projects_;
    TScenariosList scenarios_;

private:
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox2CloseUp(int index);
    void NewProject();
    void DeleteProject();
    void DeleteScenario();
    void ForgetScenarios(const std::vector<std::int32_t>& ids);
    void ColourGrid();
    // Fills the grid from the scenario list and shows no version.
    void ShowVersions();
    // After a list could not be read: an empty list, and no command that needs one.
    void ShowUnlisted();

    std::unique_ptr<Ui::TFrmScenarioDlg> ui_;
    model::TKvProject* project_ = nullptr;
    model::TKvScenario* scenario_ = nullptr;
    int selectedRow_ = -1;
    // The shown project's versions were read; false after a list that could not be.
    bool listed_ = false;
    // The version chosen by name whose project is not listed, read for the occasion.
    std::unique_ptr<model::TKvScenario> unlisted_;
};

// Picks a stored version to open.
class TFrmOpenScenarioDlg : public TFrmScenarioDlg {
    Q_OBJECT

public:
    explicit TFrmOpenScenarioDlg(QWidget* owner = nullptr);
    // True when the form closed with "Load" and a version is chosen.
    bool Execute(TDBConnection& connection, model::TKvModel model, std::int32_t projectId);
    bool Chosen() const;

protected:
    void Button1Click() override;
};

// Stores a new version row of the scenario under the chosen project, name and description.
class TFrmSaveScenarioDlg : public TFrmScenarioDlg {
    Q_OBJECT

public:
    explicit TFrmSaveScenarioDlg(QWidget* owner = nullptr);
    model::TKvScenario* SavedScenario = nullptr;
    bool Stored = false;
    // True when the form closed with "Save" and stored the version row; raises what made the storing
    // fail, which also closed the form.
    bool Execute(TDBConnection& connection, model::TKvModel model, std::int32_t projectId);

protected:
    void Button1Click() override;
    bool ButtonNeedsScenario() const override { return false; }

private:
    // Asks what the names in the database call for and stores the version row under `name`.
    void StoreVersion(const std::string& name);
    // The saved scenario takes a fresh copy of the shown project from the database.
    void AssignSelectedProject();

    std::exception_ptr failure_;
};

} // namespace db
