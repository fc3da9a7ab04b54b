#include "app/targetEditing.h"

#include "model/network/gentity.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/networkDrawing.h"
#include "ui/editor/targetForm.h"

#include <memory>

namespace app {

bool AttachTarget(ui::TTargetForm& form, ui::TGraphicNetwork& canvas, ui::TGraphicNetworkElement& element) {
    auto* reference = ui::ElementDataAs<model::TGentity>(element);
    if (!reference)
        return false;
    model::TTarget* created = nullptr;
    if (!form.NewTargetForElement(*reference, created))
        return false;
    // A creation that fails leaves neither the target nor its drawing behind.
    std::unique_ptr<model::TTarget> target(created);
    ui::TGraphicTarget* drawn = nullptr;
    try {
        if (!target)
            throw std::runtime_error("no target");
        target->REF = reference;
        drawn = canvas.AddTarget(platform::formatInteger(target->ID()), &element);
        ui::SetElementData(*drawn, target.get());
        drawn->SetCaption(ui::TargetCaption(*target));
        drawn->SetShowName(target->vis_show_text_name);
        target.release();
    } catch (const std::exception&) {
        if (drawn)
            canvas.DeleteElement(drawn);
        platform::showMessage(platform::MessageKind::Error, platform::tr("Unable to create target"));
    }
    return true;
}

void EditTargetElement(ui::TTargetForm& form, ui::TGraphicNetworkElement& element) {
    auto* target = ui::ElementDataAs<model::TTarget>(element);
    if (!target)
        return;
    target->vis_show_text_name = element.ShowName();
    form.EditTarget(*target);
    element.SetShowName(target->vis_show_text_name);
    element.SetCaption(ui::TargetCaption(*target));
}

} // namespace app
