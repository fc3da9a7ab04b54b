#include "ui/editor/elementData.h"

#include "ui/editor/networkElement.h"

namespace ui {

void SetElementData(TGraphicNetworkElement& element, model::TNet* object) {
    element.SetData(object);
}

model::TNet* ElementData(const TGraphicNetworkElement& element) {
    return element.Data();
}

} // namespace ui
