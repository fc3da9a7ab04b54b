#include "tests/support/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace testing_support {

void keepScreenshot(QWidget& form, const QString& name) {
    const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const bool wasVisible = form.isVisible();
    form.show();
    QApplication::processEvents();
    form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png"));
    if (!wasVisible)
        form.hide();
}

} // namespace testing_support
