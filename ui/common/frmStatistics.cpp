#include "ui/common/frmStatistics.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "tslib/timeseries.h"
#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"
#include "ui/common/statisticsTable.h"
#include "ui_frmStatistics.h"

#include <QInputDialog>
#include <QLocale>
#include <QMenuBar>
#include <algorithm>

namespace ui {

namespace {

QString Tr(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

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
    BuildMenus();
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

void TFrmStatistics::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    QMenu* view = menuBar_->addMenu(Tr("View"));
    QAction* refresh = view->addAction(Tr("Refresh parameters table"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, this, [this] { guardSlot([&] { FillParameterTable(); }); });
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
    Recalculate();
}

void TFrmStatistics::Recalculate(bool redrawOnly) {
    if (!redrawOnly)
        FillParameterTable();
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
