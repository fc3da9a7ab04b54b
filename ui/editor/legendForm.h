#pragma once

#include "ui/common/placedForms.h"

namespace ui {

// What the symbols and colours of a canvas in display mode mean: one section per element kind, with
// the kind's symbol as the canvas draws it and a sample of each colour and value label.
class TFrmLegend : public TIForm {
    Q_OBJECT

public:
    explicit TFrmLegend(QWidget* owner = nullptr);
};

} // namespace ui
