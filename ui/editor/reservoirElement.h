#pragma once

#include "ui/editor/nodeElements.h"

#include <memory>

namespace ui {

// A reservoir: a square that grows with the square root of its storage capacity. In display mode it fills
// to its present storage and marks its dead, target, minimum and maximum storages with lines and labels.
class TGraphicReservoir : public TGraphicNodeElement {
public:
    TGraphicReservoir(TGraphicNetwork& canvas, const std::string& id);
    ~TGraphicReservoir() override;

    int GetHalfSize() const override;
    double StorageCapacity() const { return capacity_; }
    // Only a positive capacity that differs from the stored one counts.
    void SetStorageCapacity(double capacity);
    // False, binding nothing, while the capacity is not positive. The values must outlive the element.
    bool BindStorageValues(const double* targetVolume, const double* presentVolume, const double* deadVolume,
                           const double* minimumVolume, const double* maximumVolume);

    void SetShowDeadStorage(bool show);
    void SetShowTargetVolume(bool show);
    void SetShowMinMaxTargetVolumes(bool show);
    void SetShowPresentVolumeValue(bool show);
    void SetShowTargetVolumeValue(bool show);

    void SetDisplayMode(bool on) override;
    void UpdateValueLabels() override;
    void BringElementToFront() override;

    TValueLabel& PresentLabel() const { return *presentLabel_; }
    TValueLabel& TargetLabel() const { return *targetLabel_; }
    TValueLabel& SurplusLabel() const { return *surplusLabel_; }
    TValueLabel& DeficitLabel() const { return *deficitLabel_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    int KindSize() const override;
    QColor FillColor() const override;
    QPainterPath DrawMask() const override;
    void CollectShownValues(std::vector<double>& values) const override;

private:
    bool StorageBound() const { return ownValuesBound_; }
    // Pixels from the top for a volume: 0 (raised to the inset) when full, the size when empty.
    int LevelOf(double volume) const;
    bool SurplusShown() const;
    bool DeficitShown() const;
    void ApplyLabelVisibility();
    void PlaceStorageLabels();
    QRect Square() const;

    const double* deadVolume_ = nullptr;
    double capacity_ = 0;
    bool showDeadStorage_;
    bool showMinMaxTargetVolumes_;
    bool showPresentVolumeValue_ = false;
    bool showTargetVolume_;
    bool showTargetVolumeValue_ = false;
    const double* maximumVolume_ = nullptr;
    const double* minimumVolume_ = nullptr;
    int inset_ = 1;
    const double* presentVolume_ = nullptr;
    std::unique_ptr<TValueLabel> presentLabel_;
    int levelY_ = 0;
    const double* targetVolume_ = nullptr;
    std::unique_ptr<TValueLabel> targetLabel_;
    int targetY_ = 0;
    std::unique_ptr<TValueLabel> surplusLabel_;
    int maximumY_ = 0;
    std::unique_ptr<TValueLabel> deficitLabel_;
    int minimumY_ = 0;
};

} // namespace ui
