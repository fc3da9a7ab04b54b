#pragma once

#include "platform/exception.h"
#include "ui/common/placedForms.h"

#include <memory>

namespace Ui {
class TFrmProcessingDialog;
}

namespace ui {

// The user stopped a long computation.
class EStopByUser : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Progress of a long computation that runs in the GUI thread, with a Stop button the computation
// polls between its steps.
class TFrmProcessingDialog : public TLForm {
    Q_OBJECT

public:
    explicit TFrmProcessingDialog(QWidget* owner = nullptr);
    ~TFrmProcessingDialog() override;

    // Shows the dialog, lets pending events through and clears any earlier stop request.
    void Start(int steps);
    // Advances the bar, then polls.
    void Step();
    // Lets events through and raises EStopByUser "Process terminated by user" once Stop was pressed.
    void Poll();
    bool StopRequested = false;

private:
    std::unique_ptr<Ui::TFrmProcessingDialog> design_;
};

} // namespace ui
