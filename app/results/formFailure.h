#pragma once

#include "ui/common/placedForms.h"

#include <memory>

namespace model {
class TMorvaneScenario;
}

namespace ui {
class TKvStringGrid;
}

namespace Ui {
class TFormFailure;
}

namespace app {

// "Target failure probability": per target of the last run, its failure and deficit statistics.
class TFormFailure : public ui::TIForm {
    Q_OBJECT

public:
    explicit TFormFailure(QWidget* owner = nullptr);
    ~TFormFailure() override;

    // Fills the table and shows the window modally; the ready check's reason otherwise.
    void ShowFailures(model::TMorvaneScenario& scenario);
    // The table without the modal loop; False when the results are not ready.
    bool FillFailures(const model::TMorvaneScenario& scenario);

    ui::TKvStringGrid& KvStringGrid1() const;

private:
    std::unique_ptr<Ui::TFormFailure> ui_;
};

} // namespace app
