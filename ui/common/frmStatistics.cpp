#include "ui/common/frmStatistics.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"
#include "tslib/timeseries.h"
#include "ui/common/chartTitleTips.h"
#include "ui/common/formTranslation.h"
#include "ui/common/frmConfIntSettings.h"
#include "ui/common/frmProcessingDialog.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/slotGuard.h"
#include "ui/common/statisticsChart.h"
#include "ui/common/statisticsConfidence.h"
#include "ui/common/statisticsTable.h"
#include "ui_frmStatistics.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLocale>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidgetItem>
#include <QTimer>
#include <algorithm>
#include <array>

namespace ui {

namespace {

QString Tr(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

// What the probability plot needs to read: its grid labels apart, its curves told from each other.
constexpr QSize kPlotRoom(640, 520);

QString LongMonthName(int month) {
    return QLocale().monthName(month, QLocale::LongFormat);
}

} // namespace

TFrmStatistics::TFrmStatistics(QWidget* owner)
    : TLForm(owner), design_(std::make_unique<Ui::TFrmStatistics>()) {
    SetupDesign(*design_);
    translateForm(*this);
    setWindowFlag(Qt::Window);
    design_->sgrdData->SetSelectedCellColor(QColor(0x00, 0x40, 0x80)); // 8404992 as BGR
    design_->sgrdData->SetSelectedFontColor(Qt::white);
    design_->sgrdData->verticalHeader()->setDefaultSectionSize(18);
    processingDialog_ = std::make_unique<TFrmProcessingDialog>();
    settingsDialog_ = new TFrmConfIntSettings(this);
    chart_ = new TStatisticsChart;
    design_->chrtStatistics->setChart(chart_);
    design_->chrtStatistics->setRenderHint(QPainter::Antialiasing);
    new TChartTitleTips(*design_->chrtStatistics);
    BuildMenus();
    ArrangeBody();
    // A narrow window cuts the page titles short; their tooltips say them whole.
    for (int page = 0; page < design_->pgctrlMain->count(); ++page)
        design_->pgctrlMain->setTabToolTip(page, design_->pgctrlMain->tabText(page));
    for (int i = 0; i < tslib::kDistributionTypeCount; ++i)
        connect(CurveBox(i), &QCheckBox::toggled, this, [this] { guardSlot([&] { Redraw(true); }); });
    for (int i = 0; i < 4; ++i)
        connect(PointBox(i), &QCheckBox::toggled, this, [this] { guardSlot([&] { Redraw(true); }); });
    connect(design_->chkLogarithmic, &QCheckBox::clicked, this, [this] { guardSlot([&] { Redraw(); }); });
    connect(design_->tabMonths, &QTabBar::currentChanged, this,
            [this](int position) { guardSlot([&] { MonthTabChanged(position); }); });
    connect(design_->btnReset, &QPushButton::clicked, this, [this] {
        guardSlot([&] {
            UncheckAllCurves();
            CurveBox(0)->setChecked(true);
        });
    });
}

TFrmStatistics::~TFrmStatistics() = default;

void TFrmStatistics::ArrangeBody() {
    // The month tabs are many: they scroll rather than widen the window past the screen.
    design_->tabMonths->setUsesScrollButtons(true);
    design_->tabMonths->setExpanding(false);
    QSplitter& body = *design_->splBody;
    body.setStretchFactor(0, 1);
    body.setStretchFactor(1, 0);
    body.setCollapsible(0, false);
    connect(&body, &QSplitter::splitterMoved, this, [this] { sideChosen_ = true; });
    // The design's 632 x 414 squeezes the curve table below its titles' width and leaves the plot a
    // third of the window, where the probability labels pile up: the window opens with the side
    // panel at its full width and room beside it for the plot, as far as the screen allows.
    // The plot, the page tabs above it and the month tabs, as high as those, below it.
    const int plotColumn = kPlotRoom.height() + 2 * design_->pgctrlMain->tabBar()->sizeHint().height();
    resize(std::max(width(), SidePanelWidth() + body.handleWidth() + kPlotRoom.width()),
           std::max(height(), std::max(design_->pnlSide->sizeHint().height(), plotColumn) +
                                  menuBar_->sizeHint().height()));
    SplitBody();
}

int TFrmStatistics::SidePanelWidth() const {
    const QScrollArea& side = *design_->scrlSide;
    return design_->pnlSide->sizeHint().width() + side.verticalScrollBar()->sizeHint().width();
}

void TFrmStatistics::SplitBody() {
    // On a small screen the plot keeps most of the width; the side panel scrolls, and its handle
    // narrows, widens or hides it.
    QSplitter& body = *design_->splBody;
    const int total = body.width() - body.handleWidth();
    const int side = std::min(SidePanelWidth(), std::max(total - kPlotRoom.width(), total * 2 / 5));
    body.setSizes({total - side, side});
}

void TFrmStatistics::resizeEvent(QResizeEvent* event) {
    TLForm::resizeEvent(event);
    // Once the layout gave the splitter its new width.
    if (!sideChosen_)
        QTimer::singleShot(0, this, [this] {
            if (!sideChosen_)
                SplitBody();
        });
}

void TFrmStatistics::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    QMenu* file = menuBar_->addMenu(Tr("File"));
    QAction* print = file->addAction(Tr("Print Chart"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    printer_ = std::make_unique<QPrinter>();
    connect(print, &QAction::triggered, this, [this] {
        if (QPrintDialog(printer_.get(), this).exec() != QDialog::Accepted)
            return;
        QPainter painter(printer_.get());
        QSize size = design_->chrtStatistics->size();
        size.scale(painter.viewport().size(), Qt::KeepAspectRatio);
        design_->chrtStatistics->render(&painter, QRect(painter.viewport().topLeft(), size));
    });
    connect(file->addAction(Tr("Print Setup")), &QAction::triggered, this,
            [this] { QPageSetupDialog(printer_.get(), this).exec(); });
    QAction* exit = file->addAction(Tr("Exit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    QMenu* edit = menuBar_->addMenu(Tr("Edit"));
    QAction* copyChart = edit->addAction(Tr("Copy chart to clipboard"));
    copyChart->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(copyChart, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setImage(design_->chrtStatistics->grab().toImage()); });
    QAction* copyGrid = edit->addAction(Tr("Copy entire grid to clipbrd"));
    copyGrid->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    connect(copyGrid, &QAction::triggered, this, [this] {
        guardSlot([&] {
            const TKvStringGrid& grid = *design_->sgrdData;
            CopyGridToClipboard(grid, 0, grid.ColCount() - 1, 0, grid.RowCount() - 1);
        });
    });
    QAction* copySelection = edit->addAction(Tr("Copy grid selection"));
    copySelection->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    connect(copySelection, &QAction::triggered, this, [this] {
        guardSlot([&] {
            const TKvStringGrid& grid = *design_->sgrdData;
            const TGridRect selection = grid.Selection();
            CopyGridToClipboard(grid, selection.Left, selection.Right, selection.Top, selection.Bottom);
        });
    });
    QMenu* view = menuBar_->addMenu(Tr("View"));
    auto* papers = new QActionGroup(this);
    const std::array<const char*, 8> paperItems = {platform::N_("Linear"),     platform::N_("Normal"),
                                                   platform::N_("Log Normal"), platform::N_("Gumbel Max"),
                                                   platform::N_("Gumbel Min"), platform::N_("Weibull (Min)"),
                                                   platform::N_("GEV Max"),    platform::N_("GEV Min")};
    for (int item = 0; item < 8; ++item) {
        QAction* action = view->addAction(Tr(paperItems[item]));
        action->setCheckable(true);
        action->setChecked(item == 1);
        papers->addAction(action);
        paperActions_.push_back(action);
        connect(action, &QAction::triggered, this, [this, item] { guardSlot([&] { SelectPaper(item); }); });
    }
    view->addSeparator();
    auto* labellings = new QActionGroup(this);
    const std::array<const char*, 4> labellingItems = {
        platform::N_("Exceedance probability"), platform::N_("Probability function"),
        platform::N_("Return Period (Max)"), platform::N_("Return period (Min)")};
    for (int item = 0; item < 4; ++item) {
        QAction* action = view->addAction(Tr(labellingItems[item]));
        action->setCheckable(true);
        action->setChecked(item == 0);
        labellings->addAction(action);
        connect(action, &QAction::triggered, this, [this, item] {
            guardSlot([&] {
                labelling_ = static_cast<statistics::TLabelling>(item);
                Redraw();
            });
        });
    }
    view->addSeparator();
    QAction* refresh = view->addAction(Tr("Refresh parameters table"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, this, [this] { guardSlot([&] { FillParameterTable(); }); });
    QMenu* forecasts = menuBar_->addMenu(Tr("Forecasts"));
    const std::array<const char*, 5> forecastItems = {
        platform::N_("To a probability value"), platform::N_("To an exceedance probability value"),
        platform::N_("To a return period (Max)"), platform::N_("To a return period (Min)"),
        platform::N_("To a value")};
    for (int item = 0; item < 5; ++item)
        connect(forecasts->addAction(Tr(forecastItems[item])), &QAction::triggered, this, [this, item] {
            guardSlot([&] { AskForecast(static_cast<statistics::TForecastKind>(item)); });
        });
    forecasts->addSeparator();
    connect(forecasts->addAction(Tr("Hide forecasts")), &QAction::triggered, this,
            [this] { guardSlot([&] { FillParameterTable(); }); });
    BuildConfidenceMenu(*menuBar_->addMenu(Tr("Confidence")));
    QMenu* tests = menuBar_->addMenu(Tr("Tests"));
    connect(tests->addAction(Tr("X-Square test")), &QAction::triggered, this,
            [this] { guardSlot([&] { AskXSquareTest(); }); });
    connect(tests->addAction(Tr("Kolmogorov - Smirnov")), &QAction::triggered, this,
            [this] { guardSlot([&] { ShowTest(statistics::TTestKind::KolmogorovSmirnov, 0); }); });
    QMenu* options = menuBar_->addMenu(Tr("Options"));
    unbiasedAction_ = options->addAction(Tr("Unbiased evaluation"));
    unbiasedAction_->setCheckable(true);
    unbiasedAction_->setChecked(true);
    connect(unbiasedAction_, &QAction::triggered, this, [this](bool on) {
        guardSlot([&] {
            unbiased_ = on;
            Recalculate();
        });
    });
    QAction* maxValue = options->addAction(Tr("Set Max X Value"));
    connect(maxValue, &QAction::triggered, this, [this] { guardSlot([&] { AskMaxValue(); }); });
    QAction* shape = options->addAction(Tr("Specify K (GEV shape parm.)"));
    connect(shape, &QAction::triggered, this, [this] { guardSlot([&] { AskGEVShape(); }); });
    options->addSeparator();
    options->addAction(Tr("Negative values:"))->setEnabled(false);
    truncateAction_ = options->addAction(Tr("Truncated to 0"));
    truncateAction_->setCheckable(true);
    truncateAction_->setChecked(true);
    connect(truncateAction_, &QAction::triggered, this, [this] { guardSlot([&] { ToggleTruncation(); }); });
}

QCheckBox* TFrmStatistics::CurveBox(int index) const {
    return findChild<QCheckBox*>(QStringLiteral("chkCurve%1").arg(index, 2, 10, QLatin1Char('0')));
}

void TFrmStatistics::BuildConfidenceMenu(QMenu& menu) {
    using platform::N_;
    struct Item {
        const char* text;
        int tag;
    };
    struct Family {
        const char* title;
        std::vector<Item> items;
    };
    const std::array<Family, 4> families = {{
        {N_("Normal family"),
         {{N_("Normal"), 1}, {N_("Log Normal"), 2}, {N_("Galton (LN 3p)"), 3}, {N_("L-Moments Normal"), 15}}},
        {N_("Gamma family"),
         {{N_("Exponential"), 4},
          {N_("Gamma (2p)"), 5},
          {N_("PearsonIII"), 6},
          {N_("LogPearsonIII"), 7},
          {N_("L-Moments Exponential"), 16}}},
        {N_("EV family (Moment)"),
         {{N_("Gumbel Max"), 8},
          {N_("EV2 Max"), 9},
          {N_("Gumbel Min"), 10},
          {N_("Weibull"), 11},
          {N_("GEV Max"), 12},
          {N_("GEV Min"), 13},
          {N_("GEV Max (k spec.)"), 24},
          {N_("GEV Min (k spec.)"), 25},
          {N_("Pareto"), 14}}},
        {N_("EV family (L-Moments)"),
         {{N_("Gumbel Max"), 17},
          {N_("EV2 Max"), 18},
          {N_("Gumbel Min"), 19},
          {N_("Weibull"), 20},
          {N_("GEV Max"), 21},
          {N_("GEV Min"), 22},
          {N_("GEV Max (k spec.)"), 26},
          {N_("GEV Min (k spec.)"), 27},
          {N_("Pareto"), 23}}},
    }};
    for (const Family& family : families) {
        QMenu* sub = menu.addMenu(Tr(family.title));
        for (const Item& item : family.items)
            connect(sub->addAction(Tr(item.text)), &QAction::triggered, this,
                    [this, tag = item.tag] { guardSlot([&] { DrawConfidenceLimits(tag); }); });
    }
    menu.addSeparator();
    connect(menu.addAction(Tr("Forecasts")), &QAction::triggered, this, [this] {
        guardSlot([&] {
            const QString prompt = Tr("Enter probability value F(%)");
            bool ok = false;
            ShowConfidenceForecasts(std::nullopt);
            const QString text =
                QInputDialog::getText(this, prompt, prompt, QLineEdit::Normal, QStringLiteral("50"), &ok);
            if (ok)
                ShowConfidenceForecasts(platform::toDouble(text.toStdString()) / 100);
        });
    });
    connect(menu.addAction(Tr("Settings")), &QAction::triggered, this,
            [this] { guardSlot([&] { EditConfidenceSettings(); }); });
    connect(menu.addAction(Tr("Hide forecasts")), &QAction::triggered, this,
            [this] { guardSlot([&] { FillParameterTable(); }); });
}

void TFrmStatistics::EditConfidenceSettings() {
    settingsDialog_->SetIndices({MCIterationsIndex, MCPointsIndex, MCConfidenceIndex});
    if (settingsDialog_->exec() != QDialog::Accepted)
        return;
    const TFrmConfIntSettings::TIndices indices = settingsDialog_->Indices();
    MCIterationsIndex = indices.Iterations;
    MCPointsIndex = indices.Points;
    MCConfidenceIndex = indices.Confidence;
}

void TFrmStatistics::DrawConfidenceLimits(int tag) {
    UncheckAllCurves();
    const auto type = static_cast<tslib::TDistributionType>(tag - 1);
    const int index =
        static_cast<int>(std::find(statistics::kFormOrder.begin(), statistics::kFormOrder.end(), type) -
                         statistics::kFormOrder.begin());
    CurveBox(index)->setChecked(true);
    const statistics::TConfidenceSettings settings =
        statistics::ConfidenceSettings(MCIterationsIndex, MCPointsIndex, MCConfidenceIndex);
    tslib::TDataList& sample = CurrentSample();
    QLineSeries* curve = chart_->Curve(index);
    statistics::TRange range{0, 1};
    if (curve->count() > 0) {
        const QList<QPointF> points = curve->points();
        const auto [low, high] = std::minmax_element(
            points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        range = {low->x(), high->x()};
    }
    const QString percent =
        QString::fromStdString(statistics::FormatHash(100 * settings.Level)) + QLatin1Char('%');
    chart_->Limit(TStatisticsChart::LowConfidenceLimit)->setName(Tr("Confidence interval limits ") + percent);
    chart_->Limit(TStatisticsChart::LowSampleLimit)->setName(Tr("Sample limits ") + percent);
    tslib::SetRandomSeed(0);
    setEnabled(false);
    processingDialog_->Start(settings.Points);
    const auto restore = qScopeGuard([this] {
        setEnabled(true);
        processingDialog_->hide();
    });
    try {
        tslib::TStatisticalDistribution distribution(type, gevShape_, sample);
        const statistics::TConfidenceBand band = statistics::ConfidenceLimits(
            distribution, paperKind_, gevShape_, range, settings, [this](bool done) {
                if (done)
                    processingDialog_->Step();
                else
                    processingDialog_->Poll();
            });
        // Where the correction did not hold, the confidence lines run on the sample limits; the chart
        // says so.
        chart_->SetLimits(
            band.Lines,
            band.RawFallbacks == 0
                ? QString()
                : QString::fromStdString(platform::formatText(
                      platform::tr("At %d of %d points the confidence limits are the sample limits"),
                      band.RawFallbacks, settings.Points)));
    } catch (...) {
        chart_->SetLimits({});
        throw;
    }
}

namespace {

std::vector<statistics::TPlotPoint> PlotPoints(const QXYSeries& series) {
    std::vector<statistics::TPlotPoint> points;
    for (const QPointF& point : series.points())
        points.push_back({point.x(), point.y()});
    return points;
}

} // namespace

void TFrmStatistics::ShowConfidenceForecasts(std::optional<double> interpolateF) {
    using statistics::FormatHash;
    QLineSeries* lowSample = chart_->Limit(TStatisticsChart::LowSampleLimit);
    if (!lowSample->isVisible())
        throw platform::Exception(platform::tr("In order to get forecast for aconfidence interval, you may "
                                               "first draw a set of Upper-Lower limit lines"));
    design_->pgctrlMain->setCurrentWidget(design_->tbshtParameters);
    int curveIndex = 0;
    while (curveIndex < tslib::kDistributionTypeCount && !chart_->Curve(curveIndex)->isVisible())
        ++curveIndex;
    const QLineSeries* curve =
        curveIndex < tslib::kDistributionTypeCount ? chart_->Curve(curveIndex) : lowSample;
    statistics::TLimitLines lines;
    for (int limit = 0; limit < 4; ++limit)
        lines[limit] = PlotPoints(*chart_->Limit(static_cast<TStatisticsChart::TLimit>(limit)));
    const auto rows =
        statistics::ConfidenceForecastRows(PlotPoints(*curve), lines, paperKind_, gevShape_, interpolateF);
    TKvStringGrid& grid = *design_->sgrdData;
    grid.clearContents();
    grid.SetColCount(8);
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    grid.SetDefaultColWidth(50);
    const std::array<int, 8> widths = {120, 50, 50, 50, 120, 120, 180, 180};
    for (int column = 0; column < 8; ++column)
        grid.SetColWidth(column, widths[column]);
    const QString sampleTitle = lowSample->name();
    const QString confidenceTitle = chart_->Limit(TStatisticsChart::LowConfidenceLimit)->name();
    const std::array<QString, 8> headers = {curve->name(),
                                            QStringLiteral("F"),
                                            QStringLiteral("F1"),
                                            Tr("Value"),
                                            Tr("Upper ") + sampleTitle,
                                            Tr("Lower ") + sampleTitle,
                                            Tr("Upper ") + confidenceTitle,
                                            Tr("Lower ") + confidenceTitle};
    for (int column = 0; column < 8; ++column) {
        grid.SetCells(column, 0, headers[column]);
        // The limit lines' titles are longer than their columns on a small screen.
        if (QTableWidgetItem* title = grid.item(0, column))
            title->setToolTip(headers[column]);
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const statistics::TConfidenceRow& row = rows[i];
        grid.SetCells(0, i + 1, QString::fromStdString(row.Label));
        grid.SetCells(1, i + 1, QString::fromStdString(FormatHash(100 * row.F) + "%"));
        grid.SetCells(2, i + 1, QString::fromStdString(FormatHash(100 - 100 * row.F) + "%"));
        for (int v = 0; v < 5; ++v)
            if (row.Values[v])
                grid.SetCells(3 + v, i + 1, QString::fromStdString(FormatHash(*row.Values[v])));
    }
}

QCheckBox* TFrmStatistics::PointBox(int index) const {
    const std::array<QCheckBox*, 4> boxes = {design_->chkWeibullPoints, design_->chkBlomPoints,
                                             design_->chkCunnanePoints, design_->chkGringortenPoints};
    return boxes[index];
}

void TFrmStatistics::UncheckAllCurves() {
    for (int i = 0; i < tslib::kDistributionTypeCount; ++i)
        CurveBox(i)->setChecked(false);
}

void TFrmStatistics::SetGEVShape(double shape) {
    gevShape_ = std::clamp(shape, 0.001, 0.5);
}

tslib::TDataList& TFrmStatistics::Prepared(tslib::TDataList& sample) const {
    sample.Unbiased = unbiased_;
    return sample;
}

tslib::TDataList& TFrmStatistics::CurrentSample() {
    return Prepared(monthIndex_ == 0 ? static_cast<tslib::TDataList&>(full_) : monthly_.Months(monthIndex_));
}

void TFrmStatistics::LoadTimeseries(const tslib::TTimeseries& series) {
    const tslib::TTimeStep step = series.TimeStep();
    if (step != tslib::TTimeStep::Monthly && step != tslib::TTimeStep::Annual)
        throw platform::Exception(
            platform::tr("Operation permited only in time series with monthly or yearly time step"));
    monthlySeries_ = step == tslib::TTimeStep::Monthly;
    const bool truncate = truncateAction_->isChecked();
    full_.LoadFromTimeseries(series, truncate);
    if (monthlySeries_)
        monthly_.LoadFromDataList(full_, truncate);
    CurveBox(0)->setChecked(true);
    unbiasedAction_->setChecked(true);
    design_->chkLogarithmic->setChecked(false);
    unbiased_ = true;
    paperKind_ = tslib::TProbabilityPaper::Normal;
    paperActions_[1]->setChecked(true);
    UserMaxValue = 0;
    const QSignalBlocker blocker(design_->tabMonths);
    while (design_->tabMonths->count() > 0)
        design_->tabMonths->removeTab(0);
    if (monthlySeries_) {
        monthIndex_ = 10;
        for (int position = 0; position < 12; ++position)
            design_->tabMonths->addTab(LongMonthName(statistics::MonthToTab(position + 1)));
    } else {
        monthIndex_ = 0;
    }
    design_->tabMonths->addTab(Tr("All data"));
    design_->tabMonths->setCurrentIndex(0);
    // A hidden bar does not tell its layout that it got tabs; the window would keep it 0 high.
    design_->tabMonths->updateGeometry();
    Recalculate();
}

void TFrmStatistics::Recalculate(bool redrawOnly) {
    if (!redrawOnly)
        FillParameterTable();
    Redraw();
}

void TFrmStatistics::Redraw(bool visibilityOnly) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    if (!visibilityOnly) {
        SetAxes();
        SetAxisTitlesAndGrid();
    }
    UpdateSeriesVisibility();
}

void TFrmStatistics::SelectPaper(int item) {
    static constexpr std::array<int, 8> kinds = {0, 1, 1, 2, 3, 4, 5, 6};
    paperKind_ = static_cast<tslib::TProbabilityPaper>(kinds[item]);
    design_->chkLogarithmic->setChecked(item == 2 || item == 5); // setChecked does not emit clicked
    paperActions_[item]->setChecked(true);
    Redraw();
}

void TFrmStatistics::SetAxes() {
    paperRange_ = statistics::PaperRange(paperKind_, gevShape_);
    const bool logarithmic = design_->chkLogarithmic->isChecked();
    valueRange_ = statistics::ValueRange(CurrentSample(), logarithmic, UserMaxValue);
    UserMaxValue = 0; // holds for one redraw only
    chart_->SetAxes(paperRange_, valueRange_, logarithmic);
    DrawDistributionCurves();
    DrawEmpiricalPoints();
}

void TFrmStatistics::DrawDistributionCurves() {
    chart_->ClearCurves();
    tslib::TDataList& sample = CurrentSample();
    if (!statistics::CanDrawCurves(sample))
        return;
    const statistics::TCurveFrame frame{.Kind = paperKind_,
                                        .GEVShape = gevShape_,
                                        .Values = valueRange_,
                                        .Paper = paperRange_,
                                        .Logarithmic = design_->chkLogarithmic->isChecked()};
    for (int i = 0; i < tslib::kDistributionTypeCount; ++i) {
        try {
            tslib::TStatisticalDistribution distribution(statistics::kFormOrder[i], gevShape_, sample);
            distribution.SetGEVShape(gevShape_);
            chart_->SetCurve(i, statistics::CurvePoints(distribution, frame));
        } catch (const std::exception&) {
            // A distribution that cannot be fitted to this sample draws no curve.
        }
    }
}

void TFrmStatistics::DrawEmpiricalPoints() {
    chart_->SetEmpiricalPoints(statistics::EmpiricalPoints(CurrentSample(), paperKind_, gevShape_));
}

void TFrmStatistics::SetAxisTitlesAndGrid() {
    chart_->SetValueTitle(QString::fromStdString(full_.MUnit));
    chart_->SetGrid(statistics::GridMarks(paperKind_, gevShape_, labelling_, paperRange_),
                    QString::fromStdString(statistics::ProbabilityAxisTitle(labelling_, paperKind_)));
}

void TFrmStatistics::UpdateSeriesVisibility() {
    chart_->HideLimits();
    for (int i = 0; i < tslib::kDistributionTypeCount; ++i)
        chart_->Curve(i)->setVisible(CurveBox(i)->isChecked());
    for (int i = 0; i < 4; ++i)
        chart_->Points(i)->setVisible(PointBox(i)->isChecked());
}

void TFrmStatistics::FillParameterTable() {
    TKvStringGrid& grid = *design_->sgrdData;
    grid.clearContents();
    grid.SetRowCount(statistics::kParameterRows + 1);
    grid.SetColCount(monthlySeries_ ? 14 : 2);
    grid.SetDefaultColWidth(60);
    grid.SetColWidth(0, 155);
    const auto& labels = statistics::ParameterLabels();
    for (int row = 1; row <= statistics::kParameterRows; ++row)
        grid.SetCells(0, row, Tr(labels[row - 1]));
    const auto fill = [&](int column, const QString& header, tslib::TDataList& sample) {
        grid.SetCells(column, 0, header);
        const std::vector<std::string> texts =
            statistics::ParameterTexts(statistics::ParameterColumn(Prepared(sample), gevShape_));
        for (int row = 1; row <= statistics::kParameterRows; ++row)
            grid.SetCells(column, row, QString::fromStdString(texts[row - 1]));
    };
    fill(monthlySeries_ ? statistics::MonthToColumn(0) : 1, Tr("All data"), full_);
    if (monthlySeries_)
        for (int month = 1; month <= 12; ++month)
            fill(statistics::MonthToColumn(month), LongMonthName(month), monthly_.Months(month));
}

void TFrmStatistics::MonthTabChanged(int position) {
    monthIndex_ = monthlySeries_ && position < 12 ? statistics::MonthToTab(position + 1) : 0;
    Recalculate(true);
}

void TFrmStatistics::ToggleTruncation() {
    const bool truncate = truncateAction_->isChecked();
    full_.SortAndEvaluate(true, truncate);
    if (monthlySeries_)
        for (int month = 1; month <= 12; ++month)
            monthly_.Months(month).SortAndEvaluate(false, truncate);
    Recalculate();
}

QString TFrmStatistics::SampleCaption() const {
    return monthIndex_ == 0 ? Tr("All data") : LongMonthName(monthIndex_);
}

void TFrmStatistics::AskForecast(statistics::TForecastKind kind) {
    using platform::N_;
    static constexpr std::array<const char*, 5> prompts = {
        N_("Enter probability value F(%)"), N_("Enter exceedance probability value F1(%)"),
        N_("Enter return period (Max) in years"), N_("Enter return period (Min) in years"),
        N_("Enter a value to interpolate probability")};
    static constexpr std::array<const char*, 5> defaults = {"50", "50", "100", "100", "10"};
    const auto index = static_cast<std::size_t>(kind);
    bool ok = false;
    const QString prompt = Tr(prompts[index]);
    const QString text = QInputDialog::getText(this, prompt, prompt, QLineEdit::Normal,
                                               QString::fromLatin1(defaults[index]), &ok);
    if (ok)
        ShowForecasts(kind, platform::toDouble(text.toStdString()));
}

void TFrmStatistics::ShowForecasts(statistics::TForecastKind kind, double input) {
    using statistics::FormatHash;
    using statistics::TForecastKind;
    const std::optional<double> argument = statistics::ForecastArgument(kind, input);
    if (!argument)
        return;
    const double p = *argument;
    design_->pgctrlMain->setCurrentWidget(design_->tbshtParameters);
    TKvStringGrid& grid = *design_->sgrdData;
    grid.clearContents();
    grid.SetRowCount(28);
    grid.SetColCount(kind == TForecastKind::Value ? 5 : 2);
    grid.SetDefaultColWidth(60);
    grid.SetColWidth(0, 200);
    std::string header;
    switch (kind) {
    case TForecastKind::Probability:
        header = "F= " + FormatHash(100 - 100 * p) + " %";
        break;
    case TForecastKind::Exceedance:
        header = "F1= " + FormatHash(100 * p) + " %";
        break;
    case TForecastKind::ReturnPeriodMax:
        header = "T(Max)= " + FormatHash(1 / p) + " y";
        break;
    case TForecastKind::ReturnPeriodMin:
        header = "T(Min)= " + FormatHash(1 / (1 - p)) + " y";
        break;
    case TForecastKind::Value:
        header = platform::tr("Value") + "= " + FormatHash(p);
        break;
    }
    grid.SetCells(0, 0, SampleCaption() + QStringLiteral(" - ") + QString::fromStdString(header));
    if (kind == TForecastKind::Value) {
        const std::array<const char*, 4> headers = {"F(%)", "F1(%)", "T(Max)(y)", "T(Min)(y)"};
        for (int column = 1; column <= 4; ++column)
            grid.SetCells(column, 0, QString::fromLatin1(headers[column - 1]));
    } else {
        grid.SetCells(1, 0, Tr("Value"));
    }
    const auto rows = statistics::Forecasts(CurrentSample(), gevShape_, kind, p);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const statistics::TForecastRow& row = rows[i];
        grid.SetCells(0, i + 1, row.Valid ? QString::fromStdString(row.Name) : Tr("Invalid"));
        if (kind == TForecastKind::Value) {
            const std::vector<std::string> texts = statistics::ValueForecastTexts(row.Result);
            for (int column = 1; column <= 4; ++column)
                grid.SetCells(column, i + 1, QString::fromStdString(texts[column - 1]));
        } else if (row.Result) {
            grid.SetCells(1, i + 1, QString::fromStdString(FormatHash(*row.Result)));
        }
    }
}

void TFrmStatistics::AskXSquareTest() {
    const int n = CurrentSample().GetCount();
    const QString prompt = Tr("Enter number of classes or keep the default value");
    bool ok = false;
    const QString text = QInputDialog::getText(this, prompt, prompt, QLineEdit::Normal,
                                               QString::number(statistics::DefaultClassCount(n)), &ok);
    if (!ok)
        return;
    const int classes = platform::toInteger(text.toStdString());
    if (classes < 4 || classes > statistics::MaximumClassCount(n))
        throw platform::Exception(platform::tr("Number of classes shold be between 4 and n/5=") +
                                  std::to_string(n / 5 + 1));
    ShowTest(statistics::TTestKind::XSquare, classes);
}

void TFrmStatistics::ShowTest(statistics::TTestKind kind, int classes) {
    tslib::TDataList& sample = CurrentSample();
    if (!(sample.GetStandardDeviation() > 0 && sample.GetLogStandardDeviation() > 0))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    design_->pgctrlMain->setCurrentWidget(design_->tbshtParameters);
    TKvStringGrid& grid = *design_->sgrdData;
    grid.clearContents();
    grid.SetColCount(6);
    grid.SetRowCount(28);
    const std::array<int, 6> widths = {190, 70, 70, 70, 70, 100};
    for (int column = 0; column < 6; ++column)
        grid.SetColWidth(column, widths[column]);
    const bool xSquare = kind == statistics::TTestKind::XSquare;
    grid.SetCells(
        0, 0,
        Tr(xSquare ? platform::N_("X-Square test for ") : platform::N_("Kolmogorov-Smirnov test for:")) +
            SampleCaption());
    const std::array<QString, 5> headers = {
        QStringLiteral("a=1%"), QStringLiteral("a=5%"), QStringLiteral("a=10%"), Tr("Attained a"),
        Tr(xSquare ? platform::N_("Pearson Param.") : platform::N_("DMax"))};
    for (int column = 1; column <= 5; ++column)
        grid.SetCells(column, 0, headers[column - 1]);
    const auto rows = statistics::GoodnessOfFit(sample, gevShape_, kind, classes);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid.SetCells(0, i + 1, QString::fromStdString(rows[i].Name));
        for (int column = 0; column < static_cast<int>(rows[i].Cells.size()); ++column)
            grid.SetCells(column + 1, i + 1, QString::fromStdString(rows[i].Cells[column]));
    }
}

void TFrmStatistics::AskMaxValue() {
    bool ok = false;
    const QString text = QInputDialog::getText(this, Tr("Enter Maximum X Value"),
                                               Tr("Enter a value for the maximum value to the X axis"),
                                               QLineEdit::Normal, QString::number(valueRange_.Max), &ok);
    if (!ok)
        return;
    UserMaxValue = platform::toDouble(text.toStdString());
    Redraw();
}

void TFrmStatistics::AskGEVShape() {
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, Tr("Enter GEV Parameter"), Tr("Enter a GEV Parameter (0.001-0.5), [default value is 0.15]"),
        QLineEdit::Normal, QString::number(gevShape_), &ok);
    if (!ok)
        return;
    SetGEVShape(platform::toDouble(text.toStdString()));
    Recalculate();
}

} // namespace ui
