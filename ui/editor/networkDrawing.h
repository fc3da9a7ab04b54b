#pragma once

#include "ui/editor/capacityCurves.h"

#include <memory>
#include <vector>

namespace model {
class TNetScenario;
}

namespace ui {

class TGraphicNetwork;

// One canvas's drawing of a scenario's network: the model turned into drawn elements, and the layout the
// user gave them copied back into the model. Every canvas that draws a network keeps one, so that each
// can be rebuilt when the model changes under it.
class TNetworkDrawing {
public:
    explicit TNetworkDrawing(TGraphicNetwork& canvas) : canvas_(canvas) {}
    TNetworkDrawing(const TNetworkDrawing&) = delete;
    TNetworkDrawing& operator=(const TNetworkDrawing&) = delete;

    // Empties the canvas and draws one element per model object of `scenario`; nodes come before what
    // attaches to them and targets last, since a target may hang on any element, lines included.
    void Rebuild(const model::TNetScenario& scenario);
    // Empties the canvas; its elements no longer point into any model.
    void Clear();
    // Copies the position, label and vertices of every drawn element into its model object.
    void StoreLayout() const;

    TGraphicNetwork& Canvas() const { return canvas_; }

private:
    void BindCapacityCurves(TGraphicNetworkElement& element, const model::TAqueductStructure& structure);

    TGraphicNetwork& canvas_;
    std::vector<std::unique_ptr<TConduitCapacityCurves>> capacityCurves_;
};

} // namespace ui
