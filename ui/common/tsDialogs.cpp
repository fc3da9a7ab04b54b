#include "ui/common/tsDialogs.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "tslib/timeseries.h"
#include "ui/common/frmMultiTimeseries.h"
#include "ui/common/frmStatistics.h"
#include "ui/common/frmTSeriesGraph.h"
#include "ui/common/frmTimeseriesProperties.h"
#include "ui/common/usableWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <memory>

namespace ui {

namespace {

// Windows a dialog component creates for one call and frees afterwards, also on failure.
template <typename Window> std::unique_ptr<Window> CreateWindowFor(TIComponent& component) {
    auto window = std::make_unique<Window>(qobject_cast<QWidget*>(component.parent()));
    return window;
}

[[noreturn]] void AssertionFailure(const char* module) {
    throw platform::Exception(platform::tr("Assertion failure") + " (" + module + ")");
}

} // namespace

// ---- graph

TTimeSeriesGraphForm::~TTimeSeriesGraphForm() {
    if (window_)
        window_->deleteLater();
}

TFrmTSeriesGraph* TTimeSeriesGraphForm::Window() const {
    return window_;
}

void TTimeSeriesGraphForm::Show() {
    if (!window_)
        window_ = new TFrmTSeriesGraph(qobject_cast<QWidget*>(parent()));
    window_->SetAllowDifferentUnits(AllowDifferentUnits);
    HandHelpTo(*window_);
    // Opened from a modal editor it must still take the user's input, and close back to the editor.
    ShowUsable(*window_);
}

bool TTimeSeriesGraphForm::Add(const tslib::TTimeseries& series) {
    if (!window_)
        return false;
    window_->SetAllowDifferentUnits(AllowDifferentUnits);
    return window_->AddSeries(&series);
}

bool TTimeSeriesGraphForm::Remove(const tslib::TTimeseries& series) {
    if (!window_)
        return false;
    window_->SetAllowDifferentUnits(AllowDifferentUnits);
    return window_->RemoveSeries(&series);
}

void TTimeSeriesGraphForm::Hide() {
    if (window_)
        window_->hide();
}

void TTimeSeriesGraphForm::Clear() {
    if (window_)
        window_->ClearGraph();
}

void TTimeSeriesGraphForm::BringToFront() {
    if (window_) {
        window_->raise();
        window_->activateWindow();
    }
}

void TTimeSeriesGraphForm::SetWindowState(Qt::WindowStates state) {
    if (window_)
        window_->setWindowState(state);
}

bool TTimeSeriesGraphForm::Visible() const {
    return window_ && window_->isVisible();
}

Qt::WindowStates TTimeSeriesGraphForm::WindowState() const {
    return window_ ? window_->windowState() : Qt::WindowNoState;
}

// ---- statistics

bool TStatisticsForm::Execute() {
    const tslib::TTimeseries* series = Timeseries;
    Timeseries = nullptr;
    if (!series)
        AssertionFailure("tsdialogs");
    auto window = CreateWindowFor<TFrmStatistics>(*this);
    HandHelpTo(*window);
    window->LoadTimeseries(*series);
    return window->exec() == QDialog::Accepted;
}

// ---- properties

bool TTimeseriesPropertiesDialog::Execute() {
    auto window = CreateWindowFor<TFrmTimeseriesProperties>(*this);
    window->CmbTimeStep->setCurrentIndex(TFrmTimeseriesProperties::PositionOfTimeStep(TimeStep));
    window->CmbVariableType->setCurrentIndex(VariableType);
    window->ChkStrictTimeStep->setChecked(StrictTimeStep);
    window->ChkHydrologicalYear->setChecked(HydrologicalYear);
    window->EdtDateOffset->setText(DateOffsetUnspecified ? QString()
                                                         : QString::number(std::lround(DateOffset * 1440)));
    window->EdtTitle->setText(Title);
    window->EdtMUnit->setText(MUnit);
    window->EdtPrecision->setText(QString::number(Precision));
    window->MemComment->setPlainText(Comment);
    HandHelpTo(*window);
    if (window->exec() != QDialog::Accepted)
        return false;
    TimeStep = TFrmTimeseriesProperties::TimeStepOfPosition(window->CmbTimeStep->currentIndex());
    VariableType = window->CmbVariableType->currentIndex();
    MUnit = window->EdtMUnit->text();
    Precision = PrecisionOfText(window->EdtPrecision->text());
    StrictTimeStep = window->ChkStrictTimeStep->isChecked();
    HydrologicalYear = window->ChkHydrologicalYear->isChecked();
    const QString offset = window->EdtDateOffset->text().trimmed();
    DateOffsetUnspecified = offset.isEmpty();
    if (!offset.isEmpty())
        DateOffset = StrToInt(offset) / 1440.0;
    Title = window->EdtTitle->text();
    Comment = window->MemComment->toPlainText();
    return true;
}

// ---- multi-series

TMultiTimeseriesDialog::TMultiTimeseriesDialog(QObject* owner)
    : TIComponent(owner), Caption(QString::fromStdString(platform::tr("Multi time series view"))) {}

bool TMultiTimeseriesDialog::Execute() {
    if (!MultiTimeseries)
        AssertionFailure("tsdialogs");
    auto window = CreateWindowFor<TFrmMultiTimeseries>(*this);
    window->MultiTimeseries = MultiTimeseries;
    window->TargetTimestep = TargetTimestep;
    window->IsHydrologicalYear = IsHydrologicalYear;
    window->ReadOnly = ReadOnly;
    window->Caption = Caption;
    window->setWindowTitle(Caption);
    HandHelpTo(*window);
    return window->exec() == QDialog::Accepted;
}

int TargetTimestepOf(int scenarioTimeStep) {
    switch (scenarioTimeStep) {
    case 0:
        return 5;
    case 1:
        return 4;
    case 2:
        return 3;
    default:
        throw platform::Exception(platform::tr("Unknown time step"));
    }
}

} // namespace ui
