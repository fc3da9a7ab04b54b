#include "ui/common/usableWindow.h"

#include <QApplication>
#include <QWidget>

namespace ui {

void ShowUsable(QWidget& window) {
    if (window.isVisible())
        return;
    // The modality is read when the window shows, so it is set anew for every showing.
    const QWidget* modal = QApplication::activeModalWidget();
    window.setWindowModality(modal && modal != &window ? Qt::ApplicationModal : Qt::NonModal);
    window.show();
}

} // namespace ui
