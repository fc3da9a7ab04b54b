#include "app/elementData.h"

#include "ui/editor/networkElement.h"

namespace app {

void SetElementData(ui::TGraphicNetworkElement& element, model::TNet* object) {
    element.SetData(object);
}

model::TNet* ElementData(const ui::TGraphicNetworkElement& element) {
    return static_cast<model::TNet*>(element.Data());
}

} // namespace app
