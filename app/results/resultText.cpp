#include "app/results/resultText.h"

#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/bgrColor.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace app {

QString PaddedNumber(double value, int width) {
    // A balance that closes up to round-off shows as 0, whichever side of it the round-off fell.
    return QString::fromStdString(platform::formatFixed(value, 3)).rightJustified(width, QLatin1Char(' '));
}

bool ResultsReady(const model::TMorvaneScenario& scenario) {
    std::string reason;
    if (scenario.CheckReady(reason))
        return true;
    platform::showMessage(platform::MessageKind::Error, reason);
    return false;
}

void ShowResultError(const char* english) {
    platform::showMessage(platform::MessageKind::Error, platform::tr(english));
}

QChart& RenewChart(QChartView& view) {
    std::unique_ptr<QChart> old(view.chart());
    auto* chart = new QChart;
    chart->setBackgroundBrush(old->backgroundBrush());
    chart->setTitle(old->title());
    chart->legend()->setVisible(old->legend()->isVisible());
    chart->legend()->setAlignment(old->legend()->alignment());
    view.setChart(chart);
    return *chart;
}

void PressPanel(QPushButton& panel, bool down) {
    panel.setChecked(down);
    panel.setStyleSheet(
        down ? QStringLiteral("background-color: %1; color: white;").arg(ui::colorFromBgr(128).name())
             : QString());
}

bool PrintForm(QWidget& form, const QString& title) {
    QPrinter printer;
    const QPixmap image = form.grab();
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, &form);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printer.setDocName(title);
    QPainter painter(&printer);
    painter.drawPixmap(
        0, 0, image.scaled(painter.viewport().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

} // namespace app
