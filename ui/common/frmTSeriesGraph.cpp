#include "ui/common/frmTSeriesGraph.h"

#include "platform/catalogue.h"
#include "ui/common/bgrColor.h"
#include "ui/common/formTranslation.h"
#include "ui/common/helpApplication.h"
#include "ui/common/slotGuard.h"
#include "ui_frmTSeriesGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Four frames of a 60 Hz screen.
constexpr int kZoomAnimationMs = 4 * 1000 / 60;

// The palette in the order colours are handed out, as $BBGGRR.
constexpr std::uint32_t kPalette[12] = {0x000000, 0x008000, 0xFF0000, 0x0000FF, 0x008080, 0xFFFF00,
                                        0x800080, 0x800000, 0x000080, 0x808000, 0x00FF00, 0xFF00FF};

int PaletteIndex(const QColor& color) {
    for (int i = 0; i < 12; ++i)
        if (colorFromBgr(kPalette[i]) == color)
            return i;
    return -1;
}

// The legend title: the series' title and the first two lines of its comment without "Variable:".
QString GraphTitle(const tslib::TTimeseries& series) {
    const QString title = QString::fromStdString(series.Title());
    const QStringList lines = QString::fromStdString(series.Comment()).split('\r');
    if (lines.size() < 2)
        return title;
    QString comment = lines[0] + '\r' + lines[1];
    comment.remove('\r');
    comment.remove(
        QRegularExpression(QStringLiteral("Variable:"), QRegularExpression::CaseInsensitiveOption));
    comment.replace('\n', QStringLiteral(", "));
    return title + ' ' + comment;
}

} // namespace

TFrmTSeriesGraph::TFrmTSeriesGraph(QWidget* owner)
    : TLForm(owner), design_(std::make_unique<Ui::TFrmTSeriesGraph>()) {
    SetupDesign(*design_);
    translateForm(*this);
    SetHelpContext(195);
    setWindowFlag(Qt::Window);
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignTop);
    // The axes glide to a new zoom instead of jumping.
    chart->setAnimationOptions(QChart::GridAxisAnimations);
    chart->setAnimationDuration(kZoomAnimationMs);
    dateAxis_ = new QDateTimeAxis;
    dateAxis_->setFormat(QStringLiteral("dd/MM/yyyy"));
    valueAxis_ = new QValueAxis;
    chart->addAxis(dateAxis_, Qt::AlignBottom);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    design_->chartTSGraph->setChart(chart);
    design_->chartTSGraph->setRubberBand(QChartView::RectangleRubberBand);
    design_->chartTSGraph->setRenderHint(QPainter::Antialiasing);
    BuildMenus();

    auto styleButton = [this](QToolButton* button, int style) {
        connect(button, &QToolButton::clicked, this, [this, style] { guardSlot([&] { SetStyle(style); }); });
    };
    styleButton(design_->tbtnLineSeries, TTimeseriesGraphSeries::stLines);
    styleButton(design_->tbtnSideBars, TTimeseriesGraphSeries::stSideBySideBars);
    styleButton(design_->tbtnStackedBars, TTimeseriesGraphSeries::stOverlappingBars);
    connect(design_->tbtnZoomAll, &QToolButton::clicked, this, &TFrmTSeriesGraph::UndoZoom);
    connect(design_->tbtnZoomIn, &QToolButton::clicked, this, &TFrmTSeriesGraph::ZoomIn);
    connect(design_->tbtnZoomOut, &QToolButton::clicked, this, &TFrmTSeriesGraph::ZoomOut);
    connect(design_->tbtnThick, &QToolButton::clicked, this, &TFrmTSeriesGraph::ThickLines);
    connect(design_->tbtnThin, &QToolButton::clicked, this, &TFrmTSeriesGraph::ThinLines);
    connect(design_->tbtnCycleColors, &QToolButton::clicked, this, &TFrmTSeriesGraph::CycleColors);
    connect(design_->tbtnLegent, &QToolButton::toggled, this, &TFrmTSeriesGraph::ShowLegend);
}

TFrmTSeriesGraph::~TFrmTSeriesGraph() {
    graphSeries_.clear();
}

QChart* TFrmTSeriesGraph::Chart() const {
    return design_->chartTSGraph->chart();
}

void TFrmTSeriesGraph::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    auto add = [this](QMenu* menu, const char* text, const QKeySequence& keys, auto slot) {
        QAction* action = menu->addAction(QString::fromStdString(platform::tr(text)));
        action->setShortcut(keys);
        if constexpr (!std::is_same_v<decltype(slot), std::nullptr_t>)
            connect(action, &QAction::triggered, this, [this, slot] { guardSlot([&] { (this->*slot)(); }); });
        return action;
    };
    QMenu* file = menuBar_->addMenu(QString::fromStdString(platform::tr("File")));
    QAction* save = file->addAction(QString::fromStdString(platform::tr("Save graph as bitmap")));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save, &QAction::triggered, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("Bitmap (*.bmp)"));
        if (!name.isEmpty())
            guardSlot([&] {
                SaveBitmap(name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? name : name + ".bmp");
            });
    });
    QAction* print = file->addAction(QString::fromStdString(platform::tr("Print")));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    printer_ = std::make_unique<QPrinter>();
    connect(print, &QAction::triggered, this, [this] {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            guardSlot([&] { PrintTo(*printer_); });
    });
    QAction* setup = file->addAction(QString::fromStdString(platform::tr("Print setup")));
    connect(setup, &QAction::triggered, this, [this] { QPageSetupDialog(printer_.get(), this).exec(); });
    add(file, platform::N_("Close window"), QKeySequence(QStringLiteral("Ctrl+F4")), &TFrmTSeriesGraph::hide);
    QMenu* edit = menuBar_->addMenu(QString::fromStdString(platform::tr("Edit")));
    add(edit, platform::N_("Copy Clipboard"), QKeySequence(QStringLiteral("Ctrl+C")),
        &TFrmTSeriesGraph::CopyToClipboard);
    add(edit, platform::N_("Clear Graph"), QKeySequence(QStringLiteral("Ctrl+Shift+R")),
        &TFrmTSeriesGraph::ClearGraph);
    QMenu* view = menuBar_->addMenu(QString::fromStdString(platform::tr("View")));
    add(view, platform::N_("Undo Zoom"), QKeySequence(QStringLiteral("Ctrl+Z")), &TFrmTSeriesGraph::UndoZoom);
    add(view, platform::N_("Refresh"), QKeySequence(Qt::Key_F5), &TFrmTSeriesGraph::Refresh);
    add(view, platform::N_("Cycle Colors"), QKeySequence(Qt::Key_F6), &TFrmTSeriesGraph::CycleColors);
    add(view, platform::N_("Thin lines"), QKeySequence(Qt::Key_F7), &TFrmTSeriesGraph::ThinLines);
    add(view, platform::N_("Thick lines"), QKeySequence(Qt::Key_F8), &TFrmTSeriesGraph::ThickLines);
    add(view, platform::N_("Zoom in"), QKeySequence(Qt::Key_Insert), &TFrmTSeriesGraph::ZoomIn);
    add(view, platform::N_("Zoom out"), QKeySequence(Qt::Key_Delete), &TFrmTSeriesGraph::ZoomOut);
    add(view, platform::N_("Arrow keys to pan"), QKeySequence(), nullptr);
    QMenu* help = menuBar_->addMenu(QString::fromStdString(platform::tr("Help")));
    connect(help->addAction(QString::fromStdString(platform::tr("Time series graph help"))),
            &QAction::triggered, this, [this] { ui::HelpContext(HelpContext()); });
}

bool TFrmTSeriesGraph::AddSeries(const tslib::TTimeseries* series) {
    if (std::find(plotted_.begin(), plotted_.end(), series) != plotted_.end())
        return false;
    if (series->TimeStep() == tslib::TTimeStep::Annual && series->Count() <= 1)
        return false;
    if (plotted_.empty()) {
        unit_ = series->MUnit();
        valueAxis_->setTitleText(QString::fromStdString(unit_));
    } else if (series->MUnit() != unit_ && !allowDifferentUnits_)
        throw EIncompatible(platform::tr("Time series with incompatible units."));
    plotted_.push_back(series);
    auto graph = std::make_unique<TTimeseriesGraphSeries>();
    graph->SetStyle(style_);
    graph->SetChart(Chart());
    colorCounter_ = colorCounter_ % 12 + 1;
    graph->SetColor(colorFromBgr(kPalette[colorCounter_ - 1]));
    graph->SetTitle(GraphTitle(*series));
    graph->SetWidth(width_);
    AddPoints(*series, *graph);
    graphSeries_.push_back(std::move(graph));
    ArrangeBars();
    FitDateAxis();
    return true;
}

void TFrmTSeriesGraph::AddPoints(const tslib::TTimeseries& series, TTimeseriesGraphSeries& graph) {
    // A null is a gap: an invisible point at the mean of the values, so that it widens the date axis
    // to the series' whole period without stretching the value axis.
    double sum = 0;
    int count = 0;
    for (int i = 0; i < series.Count(); ++i)
        if (!series.Items(i).IsNull()) {
            sum += series.Items(i).Value();
            ++count;
        }
    const double gap = count > 0 ? sum / count : 0;
    for (int i = 0; i < series.Count(); ++i) {
        const tslib::TTsRecord& record = series.Items(i);
        graph.AddXY(record.Date(), record.IsNull() ? gap : record.Value(), !record.IsNull());
    }
    graph.Redraw();
}

bool TFrmTSeriesGraph::RemoveSeries(const tslib::TTimeseries* series) {
    const auto found = std::find(plotted_.begin(), plotted_.end(), series);
    if (found == plotted_.end())
        return false;
    const auto index = found - plotted_.begin();
    graphSeries_.erase(graphSeries_.begin() + index);
    plotted_.erase(found);
    ArrangeBars();
    return true;
}

void TFrmTSeriesGraph::Refresh() {
    for (std::size_t i = 0; i < plotted_.size(); ++i) {
        graphSeries_[i]->Clear();
        AddPoints(*plotted_[i], *graphSeries_[i]);
    }
    FitDateAxis();
}

void TFrmTSeriesGraph::ClearGraph() {
    UndoZoom();
    graphSeries_.clear();
    plotted_.clear();
    colorCounter_ = 0;
}

void TFrmTSeriesGraph::ArrangeBars() {
    const int count = static_cast<int>(graphSeries_.size());
    for (int i = 0; i < count; ++i)
        graphSeries_[i]->SetBarSlot(i, count);
    FitValueAxis();
}

void TFrmTSeriesGraph::FitDateAxis() {
    const tslib::TTimeseries* steps = nullptr;
    for (const tslib::TTimeseries* series : plotted_)
        if (series->TimeStep() >= tslib::TTimeStep::Hourly && series->TimeStep() <= tslib::TTimeStep::Annual)
            steps = series;
    const tslib::TTimeStep step = steps ? steps->TimeStep() : tslib::TTimeStep::TenMinute;
    const int count = plotted_.empty() ? 0 : plotted_.back()->Count();
    double increment = 600000.0;
    QString format = QStringLiteral("yyyy-MM-dd hh:mm");
    int angle = 0;
    switch (step) {
    case tslib::TTimeStep::Hourly:
        increment = 3600000.0;
        break;
    case tslib::TTimeStep::Daily:
        increment = 86400000.0;
        format = QStringLiteral("yyyy-MM-dd");
        break;
    case tslib::TTimeStep::Monthly:
        increment = (count > 20000 ? 120 : 1) * 30.44 * 86400000.0;
        format = QStringLiteral("MMM yyyy");
        angle = 90;
        break;
    case tslib::TTimeStep::Annual:
        increment = (count > 500 ? 10 : 1) * 365.25 * 86400000.0;
        format = QStringLiteral("yyyy");
        angle = 90;
        break;
    default:
        break;
    }
    dateAxis_->setFormat(format);
    dateAxis_->setLabelsAngle(angle);
    double first = 0, last = 0;
    bool any = false;
    for (const auto& graph : graphSeries_)
        for (const QPointF& point : graph->AllPoints()) {
            first = any ? std::min(first, point.x()) : point.x();
            last = any ? std::max(last, point.x()) : point.x();
            any = true;
        }
    if (!any)
        return;
    if (last <= first)
        last = first + increment;
    // The first and the last bar whole, not cut at the axis ends.
    double overhang = 0;
    for (const auto& graph : graphSeries_)
        overhang = std::max(overhang, graph->Overhang());
    first -= overhang;
    last += overhang;
    dateAxis_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
    // Labels at whole steps where they fit, never more than about ten.
    const double steps_ = (last - first) / increment;
    dateAxis_->setTickCount(std::clamp(static_cast<int>(steps_ / std::ceil(steps_ / 10.0)) + 1, 2, 11));
    FitValueAxis();
}

void TFrmTSeriesGraph::FitValueAxis() {
    double low = 0, high = 0;
    bool any = false;
    for (const auto& graph : graphSeries_)
        for (const QPointF& point : graph->AllPoints()) {
            low = any ? std::min(low, point.y()) : point.y();
            high = any ? std::max(high, point.y()) : point.y();
            any = true;
        }
    if (!any)
        return;
    if (style_ != TTimeseriesGraphSeries::stLines) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (high <= low)
        high = low + 1;
    valueAxis_->setRange(low, high);
    valueAxis_->applyNiceNumbers();
}

void TFrmTSeriesGraph::CycleColors() {
    for (const auto& graph : graphSeries_) {
        const int index = PaletteIndex(graph->Color());
        if (index >= 0)
            graph->SetColor(colorFromBgr(kPalette[(index + 1) % 12]));
    }
    colorCounter_ = (colorCounter_ + 1) % 12;
}

void TFrmTSeriesGraph::ThickLines() {
    width_ = std::min(width_ + 1, 13);
    for (const auto& graph : graphSeries_)
        graph->SetWidth(width_);
}

void TFrmTSeriesGraph::ThinLines() {
    width_ = std::max(width_ - 1, 1);
    for (const auto& graph : graphSeries_)
        graph->SetWidth(width_);
}

void TFrmTSeriesGraph::SetStyle(int style) {
    style_ = style;
    design_->tbtnLineSeries->setChecked(style == TTimeseriesGraphSeries::stLines);
    design_->tbtnSideBars->setChecked(style == TTimeseriesGraphSeries::stSideBySideBars);
    design_->tbtnStackedBars->setChecked(style == TTimeseriesGraphSeries::stOverlappingBars);
    for (const auto& graph : graphSeries_)
        graph->SetStyle(style);
    FitDateAxis();
}

void TFrmTSeriesGraph::ZoomIn() {
    Chart()->zoom(1.05);
}

void TFrmTSeriesGraph::ZoomOut() {
    Chart()->zoom(0.95);
}

void TFrmTSeriesGraph::UndoZoom() {
    Chart()->zoomReset();
    FitDateAxis();
}

void TFrmTSeriesGraph::ShowLegend(bool on) {
    Chart()->legend()->setVisible(on);
    design_->tbtnLegent->setChecked(on);
}

void TFrmTSeriesGraph::Pan(double horizontal, double vertical) {
    const qint64 min = dateAxis_->min().toMSecsSinceEpoch(), max = dateAxis_->max().toMSecsSinceEpoch();
    const auto shift = static_cast<qint64>((max - min) * horizontal);
    dateAxis_->setRange(QDateTime::fromMSecsSinceEpoch(min + shift),
                        QDateTime::fromMSecsSinceEpoch(max + shift));
    const double span = valueAxis_->max() - valueAxis_->min();
    valueAxis_->setRange(valueAxis_->min() + span * vertical, valueAxis_->max() + span * vertical);
}

void TFrmTSeriesGraph::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        Pan(-0.025, 0);
        break;
    case Qt::Key_Right:
        Pan(0.025, 0);
        break;
    case Qt::Key_Up:
        Pan(0, 0.025);
        break;
    case Qt::Key_Down:
        Pan(0, -0.025);
        break;
    default:
        TLForm::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TFrmTSeriesGraph::SaveBitmap(const QString& fileName) {
    if (!design_->chartTSGraph->grab().save(fileName, "BMP"))
        throw platform::Exception(platform::tr("Could not save the bitmap"));
}

void TFrmTSeriesGraph::PrintTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::Exception(platform::tr("Could not print the graph"));
    const QRect page = painter.viewport();
    QSize size = design_->chartTSGraph->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    design_->chartTSGraph->render(&painter, QRect(page.topLeft(), size));
}

void TFrmTSeriesGraph::CopyToClipboard() {
    QApplication::clipboard()->setPixmap(design_->chartTSGraph->grab());
}

void TFrmTSeriesGraph::showEvent(QShowEvent* event) {
    graphSeries_.clear();
    plotted_.clear();
    unit_.clear();
    valueAxis_->setTitleText({});
    ShowLegend(true);
    TLForm::showEvent(event);
    ReleaseTransientParent();
}

void TFrmTSeriesGraph::ReleaseTransientParent() {
    if (QWindow* window = windowHandle())
        window->setTransientParent(nullptr);
}

void TFrmTSeriesGraph::hideEvent(QHideEvent* event) {
    ClearGraph();
    TLForm::hideEvent(event);
}

} // namespace ui
