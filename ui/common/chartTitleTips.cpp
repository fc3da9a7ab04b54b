#include "ui/common/chartTitleTips.h"

#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QToolTip>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

namespace ui {

namespace {

// What the chart puts in place of the cut end of a title.
const QString kCutMark = QStringLiteral("...");

} // namespace

TChartTitleTips::TChartTitleTips(QChartView& view) : QObject(&view), view_(view) {
    view.viewport()->installEventFilter(this);
}

QString TChartTitleTips::CutTitleAt(const QPoint& position) const {
    const QChart* chart = view_.chart();
    if (!chart)
        return {};
    QStringList titles = {chart->title()};
    for (const QAbstractAxis* axis : chart->axes())
        titles.append(axis->titleText());
    for (const QGraphicsItem* item : view_.items(position)) {
        const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        const QString drawn = text->toPlainText();
        if (!drawn.endsWith(kCutMark))
            continue;
        const QString kept = drawn.chopped(kCutMark.size());
        for (const QString& title : titles)
            if (title != drawn && title.startsWith(kept))
                return title;
    }
    return {};
}

bool TChartTitleTips::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const QString title = CutTitleAt(help->pos()); !title.isEmpty()) {
            QToolTip::showText(help->globalPos(), title, view_.viewport());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
