#pragma once

#include "db/dbConnection.h"
#include "model/network/kvScenario.h"
#include "ui/common/placedForms.h"

#include <memory>

namespace Ui {
class TFrmProjectDlg;
}

namespace db {

// Name and description of a new or existing project.
class TFrmProjectDlg : public ui::TLForm {
    Q_OBJECT

public:
    explicit TFrmProjectDlg(QWidget* owner = nullptr);
    ~TFrmProjectDlg() override;

    // Shows the project modally and, on OK, inserts a new one (id below 0) or updates an existing one.
    bool Execute(TDBConnection& connection, model::TKvModel model, model::TKvProject* project);

    // The steps around the modal run.
    void LoadProject(const model::TKvProject& project);
    void StoreProject(TDBConnection& connection, model::TKvModel model, model::TKvProject& project) const;

private:
    void BitBtn1Click();
    std::unique_ptr<Ui::TFrmProjectDlg> ui_;
};

} // namespace db
