#pragma once

#include <QObject>
#include <QString>

class QPoint;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace ui {

// A chart cuts a title that does not fit ("Exceedance probability (%..."): over such a title the view's
// tooltip shows it whole. The chart's own title and its axes' titles are watched.
class TChartTitleTips : public QObject {
public:
    // Watches the view for as long as it lives.
    explicit TChartTitleTips(QChartView& view);

    // The whole title of the cut title drawn at a point of the view's viewport; empty where none is.
    QString CutTitleAt(const QPoint& position) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QChartView& view_;
};

} // namespace ui
