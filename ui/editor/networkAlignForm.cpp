#include "ui/editor/networkAlignForm.h"

#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/graphicNetwork.h"
#include "ui_networkAlignForm.h"

#include <QSignalBlocker>

namespace ui {

namespace {

// The edit's number: 1 when it holds none or less than 1.
int gridSizeOf(const QLineEdit& edit) {
    bool ok = false;
    const int number = edit.text().remove('_').trimmed().toInt(&ok);
    return ok && number >= 1 ? number : 1;
}

} // namespace

TFrmNetworkAlign::TFrmNetworkAlign(TGraphicNetwork& canvas, QWidget* owner)
    : TIForm(owner), ui_(std::make_unique<Ui::TFrmNetworkAlign>()), canvas_(canvas) {
    SetupDesign(*ui_);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    translateForm(*this);
    const auto wire = [this](const Axis& axis, auto otherOf) {
        connect(axis.edit, &QLineEdit::textEdited, this,
                [this, axis, otherOf] { guardSlot([&] { EditChange(axis, (this->*otherOf)()); }); });
        connect(axis.upDown, &QSpinBox::valueChanged, this,
                [this, axis](int position) { guardSlot([&] { UpDownChanging(axis, position); }); });
        connect(axis.trackBar, &QSlider::valueChanged, this,
                [this, axis] { guardSlot([&] { TrackBarChange(axis); }); });
    };
    wire(Horizontal(), &TFrmNetworkAlign::Vertical);
    wire(Vertical(), &TFrmNetworkAlign::Horizontal);
    connect(ui_->chkRectangularGrid, &QCheckBox::clicked, this,
            [this] { guardSlot([&] { chkRectangularGridClick(); }); });
    connect(ui_->btnApply, &QPushButton::clicked, this, [this] { guardSlot([&] { btnApplyClick(); }); });
    connect(ui_->btnExit, &QPushButton::clicked, this, &QWidget::hide);
    const std::pair<QToolButton*, int> moves[] = {
        {ui_->SpeedButton1, 2}, {ui_->SpeedButton2, 0}, {ui_->SpeedButton3, 1}, {ui_->SpeedButton4, 3}};
    for (const auto& [button, direction] : moves)
        connect(button, &QToolButton::clicked, this,
                [this, direction] { guardSlot([&] { MoveClick(direction); }); });
    UpDownChanging(Horizontal(), 20);
    ui_->trbrShiftNetwork->setValue(20);
}

TFrmNetworkAlign::~TFrmNetworkAlign() = default;

TFrmNetworkAlign::Axis TFrmNetworkAlign::Horizontal() const {
    return {ui_->medHorizontal, ui_->UpDownHorizontal, ui_->trbHorizontal};
}

TFrmNetworkAlign::Axis TFrmNetworkAlign::Vertical() const {
    return {ui_->medVertical, ui_->UpDownVertical, ui_->trbVertical};
}

void TFrmNetworkAlign::EditChange(const Axis& axis, const Axis& other) {
    const int number = gridSizeOf(*axis.edit);
    // Writing back only what changed keeps the cursor where the user types.
    if (axis.edit->text().remove('_').trimmed() != QString::number(number))
        axis.edit->setText(QString::number(number));
    if (number > axis.trackBar->maximum()) {
        // The clamped track bar must not push its maximum back into the edit.
        trackBarClamped_ = true;
        axis.trackBar->setValue(axis.trackBar->maximum());
        trackBarClamped_ = false;
    } else {
        axis.trackBar->setValue(number);
    }
    if (!changingFromUpDown_) {
        const QSignalBlocker blocker(axis.upDown);
        axis.upDown->setValue(number);
    }
    changingFromUpDown_ = false;
    if (ui_->chkRectangularGrid->isChecked() && gridSizeOf(*other.edit) != number) {
        other.edit->setText(QString::number(number));
        EditChange(other, axis);
    }
}

void TFrmNetworkAlign::UpDownChanging(const Axis& axis, int position) {
    {
        const QSignalBlocker blocker(axis.upDown);
        axis.upDown->setValue(position);
    }
    changingFromUpDown_ = true;
    if (axis.edit->text().remove('_').trimmed() != QString::number(position)) {
        axis.edit->setText(QString::number(position));
        EditChange(axis, axis.edit == ui_->medHorizontal ? Vertical() : Horizontal());
    }
    changingFromUpDown_ = false;
}

void TFrmNetworkAlign::TrackBarChange(const Axis& axis) {
    if (changingFromUpDown_ || trackBarClamped_)
        return;
    UpDownChanging(axis, axis.trackBar->value());
}

void TFrmNetworkAlign::chkRectangularGridClick() {
    if (!ui_->chkRectangularGrid->isChecked())
        return;
    ui_->medHorizontal->setText(ui_->medVertical->text());
    EditChange(Horizontal(), Vertical());
}

void TFrmNetworkAlign::btnApplyClick() {
    canvas_.SnapToGrid(gridSizeOf(*ui_->medHorizontal), gridSizeOf(*ui_->medVertical));
}

void TFrmNetworkAlign::MoveClick(int direction) {
    canvas_.ShiftNetwork(direction, ui_->trbrShiftNetwork->value());
}

} // namespace ui
