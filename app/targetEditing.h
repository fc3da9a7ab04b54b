#pragma once

namespace ui {
class TGraphicNetwork;
class TGraphicNetworkElement;
class TTargetForm;
} // namespace ui

namespace app {

// The target tool on an element: the target form asks for a new target of the element's model object,
// which is then drawn hanging on the element. False when the form was cancelled or refused the
// element, so that the tool stays; True once the target exists or its creation failed (and was shown).
bool AttachTarget(ui::TTargetForm& form, ui::TGraphicNetwork& canvas, ui::TGraphicNetworkElement& element);

// A double click on a drawn target: the target form edits it, and the drawing takes back its
// show-name flag and its caption.
void EditTargetElement(ui::TTargetForm& form, ui::TGraphicNetworkElement& element);

} // namespace app
