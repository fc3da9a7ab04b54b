#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TInflowForm;
}

namespace model {
class TInflow;
}

namespace ui {

class TSeriesRows;

// The inflow form: the name of an inflow point, its node, and the row of its inflow series.
class TInflowForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TInflowForm(QWidget* owner = nullptr);
    ~TInflowForm() override;

    bool EditInflow(model::TInflow& inflow);

    void ResetForm(const model::TInflow& inflow);
    void ObjectToForm(const model::TInflow& inflow);
    void FormToObject(model::TInflow& inflow) const;

    Ui::TInflowForm& Design() const { return *ui_; }
    TSeriesRows& SeriesRows() const { return *seriesRows_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    std::unique_ptr<Ui::TInflowForm> ui_;
    TSeriesRows* seriesRows_;
};

} // namespace ui
