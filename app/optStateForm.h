#pragma once

#include "model/run/windowPorts.h"
#include "ui/common/placedForms.h"

#include <memory>
#include <optional>
#include <vector>

class QChart;
class QLineSeries;
class QTimer;
class QValueAxis;

namespace Ui {
class TOptStateForm;
}

namespace model {
class TMorvaneScenario;
class TMorvaneSession;
class TOptimisation;
} // namespace model

namespace ui {
class TPropertiesDialog;
}

namespace app {

// The optimisation's progress: the control-variable values and criterion figures of the last
// candidate, the performance index of every candidate on a graph, and the best so far. Its timer
// shows it while an optimisation runs or aborts; it stays open afterwards until the user closes it,
// and it cannot be closed while the run goes on.
class TOptStateForm : public ui::TLForm, public model::OptStateWindowPort {
    Q_OBJECT

public:
    explicit TOptStateForm(QWidget* owner = nullptr);
    ~TOptStateForm() override;
    // Becomes the model's optimisation-state window; shows the runs of the session's current scenario.
    void FormCreate(const model::TMorvaneSession& session);

    // After every evaluated candidate.
    void ShowEvaluation(const model::TOptimisation& optimisation) override;
    void Timer1Timer();
    void TrackBar1Change();

    QLineSeries& Series() const { return *series_; }
    const std::vector<double>& PerformanceIndexes() const { return performance_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    model::TMorvaneScenario* CurrentScenario() const;
    // A close request while the optimisation runs asks whether to abort it and keeps the form; while
    // it aborts the form stays too.
    bool MayClose();
    void DrawGraph();
    void CreateGraph();

    std::unique_ptr<Ui::TOptStateForm> ui_;
    QChart* ChartOptim;
    QLineSeries* series_;
    QValueAxis* bottomAxis_;
    QValueAxis* leftAxis_;
    QTimer* Timer1;
    ui::TPropertiesDialog* PropDlgContrVar;
    ui::TPropertiesDialog* PropDlgObjFctnCrit;
    const model::TOptimisation* optimisation_ = nullptr;
    std::vector<double> performance_;
    const model::TMorvaneSession* session_ = nullptr;
    std::optional<model::ScopedWindowPorts> windowPort_;
};

} // namespace app
