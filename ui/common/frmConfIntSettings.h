#pragma once

#include "ui/common/placedForms.h"

#include <memory>

namespace Ui {
class TFrmConfIntSettings;
}

namespace ui {

// The Monte Carlo settings of the confidence limits: iterations, plotted points and level, each as
// an item index.
class TFrmConfIntSettings : public TLForm {
    Q_OBJECT

public:
    explicit TFrmConfIntSettings(QWidget* owner = nullptr);
    ~TFrmConfIntSettings() override;

    struct TIndices {
        int Iterations = 1;
        int Points = 1;
        int Confidence = 1;
    };
    TIndices Indices() const;
    void SetIndices(const TIndices& indices);

private:
    std::unique_ptr<Ui::TFrmConfIntSettings> design_;
};

} // namespace ui
