#include "ui/common/statisticsChart.h"

#include "platform/catalogue.h"

#include <QFontMetricsF>
#include <QPen>
#include <QtCharts/QLegendMarker>
#include <algorithm>

namespace ui {

namespace {

using platform::N_;

constexpr std::array<const char*, 27> kCurveTitles = {N_("Normal"),
                                                      N_("L-Moments Normal"),
                                                      N_("LogNormal"),
                                                      N_("Galton"),
                                                      N_("Exponential"),
                                                      N_("L-Moments Exponential"),
                                                      N_("Gamma"),
                                                      N_("PearsonIII"),
                                                      N_("LogPearsonIII"),
                                                      N_("Gumbel Max"),
                                                      N_("EV2-Max"),
                                                      N_("Gumbel Min"),
                                                      N_("Weibull"),
                                                      N_("GEV Max"),
                                                      N_("GEV Min"),
                                                      N_("Pareto"),
                                                      N_("L-Moments GEV Max"),
                                                      N_("L-Moments GEV Min"),
                                                      N_("L-Moments EV1-Max"),
                                                      N_("L-Moments EV2-Max"),
                                                      N_("L-Moments EV1-Min"),
                                                      N_("L-Moments EV3-Min"),
                                                      N_("L-Moments Pareto"),
                                                      N_("GEV-Max (k spec.)"),
                                                      N_("GEV-Min (k spec.)"),
                                                      N_("L-Moments GEV-Max (k. spec.)"),
                                                      N_("L-Moments GEV-Min (k. spec.)")};

QString Tr(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

} // namespace

TStatisticsChart::TStatisticsChart() {
    setAnimationOptions(QChart::NoAnimation);
    connect(this, &QChart::plotAreaChanged, this, [this] { ShowGridLabels(); });
    setBackgroundBrush(Qt::white);
    legend()->setAlignment(Qt::AlignBottom);
    linearAxis_ = new QValueAxis(this);
    logAxis_ = new QLogValueAxis(this);
    logAxis_->setMinorTickCount(9);
    logAxis_->setLabelFormat(QStringLiteral("%g"));
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(linearAxis_), static_cast<QAbstractAxis*>(logAxis_)}) {
        axis->setGridLineColor(Qt::black);
        axis->setMinorGridLinePen(QPen(Qt::gray, 1, Qt::DotLine));
    }
    linearAxis_->setMinorTickCount(1);
    linearAxis_->setLabelFormat(QStringLiteral("%g"));
    paperAxis_ = new QValueAxis(this);
    probabilityAxis_ = new QCategoryAxis(this);
    probabilityAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    probabilityAxis_->setLabelsAngle(-90);
    probabilityAxis_->setTruncateLabels(false); // neighbouring marks lie closer than a label is long
    QFont small = probabilityAxis_->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    probabilityAxis_->setLabelsFont(small);
    probabilityAxis_->setTitleText(Tr("Exceedance Probability (%)"));
    addAxis(linearAxis_, Qt::AlignLeft);
    addAxis(logAxis_, Qt::AlignLeft);
    logAxis_->setVisible(false);
    addAxis(paperAxis_, Qt::AlignBottom);
    addAxis(probabilityAxis_, Qt::AlignTop);
    paperAxis_->setVisible(false);

    gridPoint_ = new QScatterSeries(this);
    gridPoint_->setObjectName(QStringLiteral("GridPoint"));
    gridPoint_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    gridPoint_->setMarkerSize(1);
    gridPoint_->setColor(Qt::black);
    Attach(gridPoint_);
    legend()->markers(gridPoint_).first()->setVisible(false);

    const std::array<const char*, 4> names = {"WeibullPoints", "BlomPoints", "CunnanePoints",
                                              "GringortenPoints"};
    const std::array<const char*, 4> titles = {N_("Weibull"), N_("Blom"), N_("Cunnane"), N_("Gringorten")};
    const std::array<QScatterSeries::MarkerShape, 4> shapes = {
        QScatterSeries::MarkerShapeCircle, QScatterSeries::MarkerShapeTriangle,
        QScatterSeries::MarkerShapeStar, QScatterSeries::MarkerShapeRotatedRectangle};
    const std::array<QColor, 4> colours = {Qt::blue, Qt::darkGreen, Qt::red, Qt::darkMagenta};
    for (std::size_t i = 0; i < 4; ++i) {
        points_[i] = new QScatterSeries(this);
        points_[i]->setObjectName(QString::fromLatin1(names[i]));
        points_[i]->setName(Tr(titles[i]));
        points_[i]->setMarkerShape(shapes[i]);
        points_[i]->setMarkerSize(7);
        points_[i]->setColor(colours[i]);
        // Outlined in their own colour: a light outline would erase the points it overlaps where
        // they lie dense, and the curves and grid beneath them.
        points_[i]->setBorderColor(colours[i]);
        Attach(points_[i]);
    }
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        curves_[i] = new QLineSeries(this);
        curves_[i]->setName(Tr(kCurveTitles[i]));
        // Hues spread round the colour wheel so that neighbouring curves differ.
        curves_[i]->setPen(QPen(QColor::fromHsv(static_cast<int>(i * 97 % 360), 220, 200), 2));
        Attach(curves_[i]);
    }
    const std::array<const char*, 4> limitNames = {"LowSampleLimitLine", "HighSampleLimitLine",
                                                   "HighConfidenceLimitLine", "LowConfidenceLimitLine"};
    for (std::size_t i = 0; i < 4; ++i) {
        limits_[i] = new QLineSeries(this);
        limits_[i]->setObjectName(QString::fromLatin1(limitNames[i]));
        const bool sample = i == LowSampleLimit || i == HighSampleLimit;
        limits_[i]->setPen(sample ? QPen(Qt::black, 1, Qt::DotLine)
                                  : QPen(QColor(128, 0, 0), 1, Qt::DashLine));
        Attach(limits_[i]);
        limits_[i]->setVisible(false);
    }
    limits_[LowSampleLimit]->setName(Tr("Low sample limit"));
    for (QLineSeries* curve : curves_)
        curve->setVisible(false);
    for (QScatterSeries* series : points_)
        series->setVisible(false);
}

void TStatisticsChart::Attach(QAbstractSeries* series) {
    addSeries(series);
    series->attachAxis(paperAxis_);
    series->attachAxis(ValueAxis());
}

QAbstractAxis* TStatisticsChart::ValueAxis() const {
    return logarithmic_ ? static_cast<QAbstractAxis*>(logAxis_) : linearAxis_;
}

void TStatisticsChart::SetAxes(statistics::TRange paper, statistics::TRange values, bool logarithmic) {
    if (logarithmic != logarithmic_) {
        // Both axes stay on the chart; the series move to the one in use and the other is hidden.
        QAbstractAxis* old = ValueAxis();
        logarithmic_ = logarithmic;
        for (QAbstractSeries* series : this->series()) {
            // The old points may hold values a logarithmic axis cannot show; a redraw refills them.
            static_cast<QXYSeries*>(series)->clear();
            series->detachAxis(old);
            series->attachAxis(ValueAxis());
        }
        old->setVisible(false);
        ValueAxis()->setVisible(true);
    }
    ValueAxis()->setRange(values.Min, values.Max);
    valueMax_ = values.Max;
    paperAxis_->setRange(paper.Min, paper.Max);
    probabilityAxis_->setRange(paper.Min, paper.Max);
}

void TStatisticsChart::Fill(QXYSeries& series, const std::vector<statistics::TPlotPoint>& points,
                            bool positiveOnly) {
    QList<QPointF> list;
    for (const statistics::TPlotPoint& point : points)
        if (!positiveOnly || point.Y > 0)
            list.append(QPointF(point.X, point.Y));
    series.replace(list);
}

void TStatisticsChart::SetCurve(int index, const std::vector<statistics::TPlotPoint>& points) {
    Fill(*curves_[index], points, logarithmic_);
}

void TStatisticsChart::ClearCurves() {
    for (QLineSeries* curve : curves_)
        curve->clear();
}

void TStatisticsChart::SetEmpiricalPoints(const std::array<std::vector<statistics::TPlotPoint>, 4>& points) {
    for (std::size_t i = 0; i < 4; ++i)
        Fill(*points_[i], points[i], logarithmic_); // values of 0 have no place on a log axis
}

void TStatisticsChart::SetGrid(const std::vector<statistics::TGridMark>& marks, const QString& title) {
    probabilityAxis_->setTitleText(title);
    gridMarks_ = marks;
    QList<QPointF> list;
    for (const statistics::TGridMark& mark : marks)
        list.append(QPointF(mark.X, valueMax_ * 0.5));
    gridPoint_->replace(list);
    shownLabels_.clear();
    ShowGridLabels();
}

void TStatisticsChart::ShowGridLabels() {
    // The labels stand upright: each takes a line's height along the axis, and a little air.
    const double gap = QFontMetricsF(probabilityAxis_->labelsFont()).height() * 1.25;
    const statistics::TRange paper{paperAxis_->min(), paperAxis_->max()};
    QList<QPair<QString, double>> labels;
    for (const statistics::TGridMark& mark :
         statistics::ThinnedMarks(gridMarks_, paper, plotArea().width(), gap))
        labels.append({QString::fromStdString(mark.Text), mark.X});
    // Changing the labels lays the chart out again; the same labels need not be set twice.
    if (labels == shownLabels_)
        return;
    shownLabels_ = labels;
    for (const QString& label : probabilityAxis_->categoriesLabels())
        probabilityAxis_->remove(label);
    for (const auto& [text, x] : labels)
        probabilityAxis_->append(text, x);
    probabilityAxis_->setRange(paper.Min, paper.Max);
}

void TStatisticsChart::SetValueTitle(const QString& title) {
    linearAxis_->setTitleText(title);
    logAxis_->setTitleText(title);
}

void TStatisticsChart::SetLimits(const std::array<std::vector<statistics::TPlotPoint>, 4>& lines,
                                 const QString& remark) {
    setTitle(remark);
    for (std::size_t i = 0; i < 4; ++i) {
        Fill(*limits_[i], lines[i], logarithmic_);
        limits_[i]->setVisible(!lines[i].empty());
    }
    // Showing a series shows its legend entry again; one entry per pair is enough.
    legend()->markers(limits_[HighSampleLimit]).first()->setVisible(false);
    legend()->markers(limits_[HighConfidenceLimit]).first()->setVisible(false);
}

void TStatisticsChart::HideLimits() {
    setTitle(QString());
    for (QLineSeries* line : limits_)
        line->setVisible(false);
}

} // namespace ui
