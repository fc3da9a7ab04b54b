#include "app/windowMenuItem.h"

#include "ui/common/slotGuard.h"

#include <QAction>
#include <QMenu>

namespace app {

TWindowMenuItem::TWindowMenuItem(QMenu& menu, std::function<void(model::TMenuItem* sender)> onClick)
    : action_(menu.addAction(QString())) {
    action_->setCheckable(true);
    QObject::connect(action_, &QAction::triggered, action_,
                     [this, onClick = std::move(onClick)] { ui::guardSlot([&] { onClick(this); }); });
}

TWindowMenuItem::~TWindowMenuItem() {
    delete action_;
}

void TWindowMenuItem::SetCaption(const std::string& caption) {
    // A scenario name is shown as it is, without mnemonics.
    action_->setText(QString::fromStdString(caption).replace(u'&', QStringLiteral("&&")));
}

void TWindowMenuItem::SetChecked(bool checked) {
    action_->setChecked(checked);
}

} // namespace app
