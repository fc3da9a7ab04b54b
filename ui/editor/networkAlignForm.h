#pragma once

#include "ui/common/placedForms.h"

#include <memory>

class QLineEdit;
class QSlider;
class QSpinBox;

namespace Ui {
class TFrmNetworkAlign;
}

namespace ui {

class TGraphicNetwork;

// The layout dialog of a canvas: snaps every node to a grid or moves the whole network by a step.
// Per axis an edit, an up-down and a track bar show the same grid size; with "Same scale" both axes do.
class TFrmNetworkAlign : public TIForm {
    Q_OBJECT

public:
    explicit TFrmNetworkAlign(TGraphicNetwork& canvas, QWidget* owner = nullptr);
    ~TFrmNetworkAlign() override;

    Ui::TFrmNetworkAlign& Design() const { return *ui_; }

    void btnApplyClick();
    // Direction as the canvas numbers it: 0 up, 1 down, 2 left, 3 right.
    void MoveClick(int direction);

private:
    struct Axis {
        QLineEdit* edit;
        QSpinBox* upDown;
        QSlider* trackBar;
    };

    void EditChange(const Axis& axis, const Axis& other);
    void UpDownChanging(const Axis& axis, int position);
    void TrackBarChange(const Axis& axis);
    void chkRectangularGridClick();
    Axis Horizontal() const;
    Axis Vertical() const;

    std::unique_ptr<Ui::TFrmNetworkAlign> ui_;
    TGraphicNetwork& canvas_;
    bool changingFromUpDown_ = false;
    bool trackBarClamped_ = false;
};

} // namespace ui
