#pragma once

#include "model/network/net.h"

namespace ui {

class TGraphicNetworkElement;

// Every drawn element carries its model object; this is the one way it is stored and read back.
void SetElementData(TGraphicNetworkElement& element, model::TNet* object);
model::TNet* ElementData(const TGraphicNetworkElement& element);

// The element's model object as the kind the caller expects; null when it is another kind or none.
template <typename Model> Model* ElementDataAs(const TGraphicNetworkElement& element) {
    return dynamic_cast<Model*>(ElementData(element));
}

} // namespace ui
