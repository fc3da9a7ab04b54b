#include "ui/editor/reservoirElement.h"

#include "platform/numberText.h"
#include "ui/common/bgrColor.h"
#include "ui/editor/graphicNetwork.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const QColor kAqua = colorFromBgr(0xFFFF00);
const QColor kSilver = colorFromBgr(0xC0C0C0);
// Differences below this are rounding noise, not a surplus or a deficit.
constexpr double kVolumeMargin = 0.00001;

int rounded(double value) {
    return static_cast<int>(platform::roundHalfEven(value));
}

} // namespace

TGraphicReservoir::TGraphicReservoir(TGraphicNetwork& canvas, const std::string& id)
    : TGraphicNodeElement(canvas, id, gnReservoir),
      showDeadStorage_(canvas.GetShowFlag(TShowFlag::ShowDeadStorage)),
      showMinMaxTargetVolumes_(canvas.GetShowFlag(TShowFlag::ShowMinMaxTargetVolumes)),
      showTargetVolume_(canvas.GetShowFlag(TShowFlag::ShowTargetVolume)),
      presentLabel_(MakeValueLabel(QColor(), Qt::blue)), targetLabel_(MakeValueLabel(QColor(), Qt::black)),
      surplusLabel_(MakeValueLabel(QColor(), Qt::red)), deficitLabel_(MakeValueLabel(QColor(), Qt::red)) {
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowReservoirFailure));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowReservoirName));
    SetShowPresentVolumeValue(canvas.GetShowFlag(TShowFlag::ShowPresentVolumeValue));
    SetShowTargetVolumeValue(canvas.GetShowFlag(TShowFlag::ShowTargetVolumeValue));
    FinishConstruction();
    BringElementToFront();
}

TGraphicReservoir::~TGraphicReservoir() = default;

int TGraphicReservoir::KindSize() const {
    const int base = BaseSize() * Scale();
    return capacity_ > 0 ? rounded(2 * std::sqrt(capacity_)) + base : 2 * base;
}

int TGraphicReservoir::GetHalfSize() const {
    return rounded(0.7 * Size());
}

void TGraphicReservoir::SetStorageCapacity(double capacity) {
    if (!(capacity > 0) || capacity == capacity_)
        return;
    capacity_ = capacity;
    UpdateSize();
}

bool TGraphicReservoir::BindStorageValues(const double* targetVolume, const double* presentVolume,
                                          const double* deadVolume, const double* minimumVolume,
                                          const double* maximumVolume) {
    if (!(capacity_ > 0))
        return false;
    targetVolume_ = targetVolume;
    presentVolume_ = presentVolume;
    deadVolume_ = deadVolume;
    minimumVolume_ = minimumVolume;
    maximumVolume_ = maximumVolume;
    ownValuesBound_ = targetVolume && presentVolume && deadVolume && minimumVolume && maximumVolume;
    SetDisplayMode(DisplayMode());
    return true;
}

void TGraphicReservoir::SetShowDeadStorage(bool show) {
    if (show == showDeadStorage_)
        return;
    showDeadStorage_ = show;
    Repaint();
}

void TGraphicReservoir::SetShowTargetVolume(bool show) {
    if (show == showTargetVolume_)
        return;
    showTargetVolume_ = show;
    Repaint();
}

void TGraphicReservoir::SetShowMinMaxTargetVolumes(bool show) {
    if (show == showMinMaxTargetVolumes_)
        return;
    showMinMaxTargetVolumes_ = show;
    ApplyLabelVisibility();
    Repaint();
}

void TGraphicReservoir::SetShowPresentVolumeValue(bool show) {
    showPresentVolumeValue_ = show;
    ApplyLabelVisibility();
}

void TGraphicReservoir::SetShowTargetVolumeValue(bool show) {
    showTargetVolumeValue_ = show;
    ApplyLabelVisibility();
}

bool TGraphicReservoir::SurplusShown() const {
    return showMinMaxTargetVolumes_ && *presentVolume_ > *maximumVolume_ + kVolumeMargin;
}

bool TGraphicReservoir::DeficitShown() const {
    return showMinMaxTargetVolumes_ && *presentVolume_ < *minimumVolume_ - kVolumeMargin;
}

void TGraphicReservoir::ApplyLabelVisibility() {
    const bool shown = DisplayMode() && StorageBound();
    // Labels are placed where they show before they show: before the first refresh they stood at the
    // canvas's corner.
    if (shown)
        PlaceStorageLabels();
    presentLabel_->setVisible(shown && showPresentVolumeValue_);
    targetLabel_->setVisible(shown && showTargetVolumeValue_);
    surplusLabel_->setVisible(shown && SurplusShown());
    deficitLabel_->setVisible(shown && DeficitShown());
}

void TGraphicReservoir::SetDisplayMode(bool on) {
    TGraphicNodeElement::SetDisplayMode(on);
    if (on) {
        for (TValueLabel* label :
             {presentLabel_.get(), targetLabel_.get(), surplusLabel_.get(), deficitLabel_.get()})
            RaiseItem(*label);
        BringCommonLabelsToFront();
    }
    ApplyLabelVisibility();
}

int TGraphicReservoir::LevelOf(double volume) const {
    return std::max(rounded(Size() - Size() * volume / capacity_), inset_);
}

void TGraphicReservoir::PlaceStorageLabels() {
    levelY_ = LevelOf(*presentVolume_);
    presentLabel_->SetPosition(X() + inset_ + 1, Y() + levelY_ + 1);
    presentLabel_->SetText(ValueText(*presentVolume_));
    targetY_ = LevelOf(*targetVolume_);
    if (showTargetVolumeValue_) {
        targetLabel_->SetPosition(X() + Width(), Y() + targetY_);
        targetLabel_->SetText(ValueText(*targetVolume_));
    }
    maximumY_ = LevelOf(*maximumVolume_);
    if (SurplusShown()) {
        surplusLabel_->SetText(ValueText(*presentVolume_ - *maximumVolume_));
        surplusLabel_->SetPosition(std::max(0, X() - surplusLabel_->Width() - 1), Y() + maximumY_);
    }
    minimumY_ = LevelOf(*minimumVolume_);
    if (DeficitShown()) {
        deficitLabel_->SetText(ValueText(*minimumVolume_ - *presentVolume_));
        deficitLabel_->SetPosition(std::max(0, X() - deficitLabel_->Width() - 1), Y() + minimumY_);
    }
}

void TGraphicReservoir::UpdateValueLabels() {
    ApplyLabelVisibility();
    TGraphicNodeElement::UpdateValueLabels();
}

void TGraphicReservoir::CollectShownValues(std::vector<double>& values) const {
    TGraphicNodeElement::CollectShownValues(values);
    if (StorageBound())
        values.insert(values.end(),
                      {*targetVolume_, *presentVolume_, *deadVolume_, *minimumVolume_, *maximumVolume_});
}

void TGraphicReservoir::BringElementToFront() {
    TGraphicNodeElement::BringElementToFront();
    for (TValueLabel* label : {presentLabel_.get(), targetLabel_.get(), surplusLabel_.get(),
                               deficitLabel_.get(), &TargetValueLabel(), &MissingVolumeLabel()})
        RaiseItem(*label);
}

QColor TGraphicReservoir::FillColor() const {
    return kAqua;
}

QRect TGraphicReservoir::Square() const {
    return QRect(QPoint(inset_, inset_), QPoint(Size() - 1, Size() - 1));
}

QPainterPath TGraphicReservoir::DrawMask() const {
    QPainterPath mask;
    mask.addRect(QRectF(inset_, inset_, Size() - inset_, Size() - inset_));
    return mask;
}

void TGraphicReservoir::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRect square = Square();
    if (!DisplayMode()) {
        painter->setPen(SymbolPen());
        painter->setBrush(HighlightedFill(FillColor()));
        painter->drawRect(square.adjusted(0, 0, -1, -1));
        return;
    }
    const int right = Size() - 1;
    painter->setBrush(Qt::NoBrush);
    if (StorageBound()) {
        painter->fillRect(square, kSilver);
        painter->fillRect(QRect(QPoint(inset_, levelY_), QPoint(right, right)), kAqua);
        painter->setPen(QPen(Qt::black, 1));
        if (showDeadStorage_) {
            const int deadY = LevelOf(*deadVolume_);
            painter->drawLine(inset_, deadY, right, deadY);
        }
        if (showTargetVolume_) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawLine(inset_, targetY_, right, targetY_);
        }
    } else {
        painter->setBrush(Qt::white);
    }
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(square.adjusted(0, 0, -1, -1));
    if (!HasTarget())
        return;
    if (showMinMaxTargetVolumes_ && StorageBound()) {
        painter->setPen(QPen(Qt::red, 1));
        painter->drawLine(inset_, maximumY_, right, maximumY_);
        painter->drawLine(inset_, minimumY_, right, minimumY_);
    }
    if (FailureShown()) {
        painter->setPen(QPen(Qt::red, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(square).adjusted(0.5, 0.5, -1.5, -1.5));
    }
}

} // namespace ui
