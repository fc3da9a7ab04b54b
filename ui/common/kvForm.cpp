#include "ui/common/kvForm.h"

namespace ui {

TKvForm::TKvForm(QWidget* owner) : QDialog(owner) {}

void TKvForm::SaveState() {
    snapshot_.save(*this);
}

void TKvForm::RestoreState() {
    snapshot_.restore();
}

void TKvForm::SetHelpKeyword(const QString& keyword) {
    helpKeyword_ = keyword;
    helpType_ = THelpType::htKeyword;
}

void TKvForm::SetHelpContext(int context) {
    helpContext_ = context;
    helpType_ = THelpType::htContext;
}

} // namespace ui
