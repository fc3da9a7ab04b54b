#include "ui/common/iComponent.h"

namespace ui {

TIComponent::TIComponent(QObject* owner) : QObject(owner) {}

void TIComponent::HandHelpTo(TKvForm& window) const {
    window.SetHelpType(HelpType);
    window.SetHelpKeyword(HelpKeyword);
    window.SetHelpFile(HelpFile);
    window.SetHelpContext(HelpContext);
}

} // namespace ui
