#pragma once

#include "model/run/windowPorts.h"
#include "ui/common/placedForms.h"

#include <memory>
#include <optional>

class QTimer;

namespace Ui {
class TSimStateForm;
}

namespace model {
class TCalculation;
class TMorvaneScenario;
class TMorvaneSession;
} // namespace model

namespace app {

// The small "Simulation" window of a running simulation: elapsed time, progress and, while held, the
// run's position. Its timer shows it exactly while the current scenario simulates; its buttons only
// set the hold state or the abort flag, which the run reads between steps.
class TSimStateForm : public ui::TLForm, public model::SimStateWindowPort {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 180;
    static constexpr int kClientHeight = 60;
    static constexpr int kHeldClientHeight = 165;

    explicit TSimStateForm(QWidget* owner = nullptr);
    ~TSimStateForm() override;
    // Becomes the model's simulation-state window, follows the main window and shows the runs of the
    // session's current scenario.
    void FormCreate(QWidget& mainWindow, const model::TMorvaneSession& session);
    // Near the main window's top right corner: 25 pixels in from its right edge, 80 below its top.
    void PlaceSimStateForm(const QWidget& mainWindow);

    // The run reshapes the form on every change of its hold state.
    void SetHoldState(model::THoldState state) override;
    // The elapsed time, progress and position of the running simulation, as the timer shows them; the
    // form stays shown or hidden as it is.
    void ShowProgress() override;

    // Every second: hide when nothing simulates, else show the form with the run's progress.
    void Timer1Timer();
    void BitBtnGoHoldClick();
    void BitBtnNextClick();
    void BitBtnAbortClick();

public slots:
    // Esc: while the run goes on it is the Abort button's key, afterwards it closes the form.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing asks the run to abort; the next tick shows the form again while it still runs.
    void closeEvent(QCloseEvent* event) override;

private:
    model::TMorvaneScenario* CurrentScenario() const;
    // The current scenario while it simulates, else null.
    const model::TMorvaneScenario* SimulatingScenario() const;
    model::TCalculation* LastCalculation() const;

    std::unique_ptr<Ui::TSimStateForm> ui_;
    QTimer* Timer1;
    std::optional<model::ScopedWindowPorts> windowPort_;
    QWidget* mainWindow_ = nullptr;
    const model::TMorvaneSession* session_ = nullptr;
};

} // namespace app
