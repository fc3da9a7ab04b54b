#include "app/simStateForm.h"

#include "model/network/modelUtils.h"
#include "model/run/calculation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"
#include "ui/common/usableWindow.h"
#include "ui_simStateForm.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace app {

TSimStateForm::TSimStateForm(QWidget* owner) : TLForm(owner), ui_(std::make_unique<Ui::TSimStateForm>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    ui_->BitBtnGo->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui_->BitBtnHold->setIcon(style()->standardIcon(QStyle::SP_MediaPause));

    for (QPushButton* goHold : {ui_->BitBtnGoHold, ui_->BitBtnGo, ui_->BitBtnHold})
        connect(goHold, &QPushButton::clicked, this, [this] { ui::guardSlot([&] { BitBtnGoHoldClick(); }); });
    connect(ui_->BitBtnNext, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnNextClick(); }); });
    connect(ui_->BitBtnAbort, &QPushButton::clicked, this,
            [this] { ui::guardSlot([&] { BitBtnAbortClick(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::guardSlot([&] { Timer1Timer(); }); });
    SetHoldState(model::THoldState::Run);
}

TSimStateForm::~TSimStateForm() = default;

void TSimStateForm::FormCreate(QWidget& mainWindow, const model::TMorvaneSession& session) {
    mainWindow_ = &mainWindow;
    session_ = &session;
    windowPort_.emplace(nullptr, nullptr, this, nullptr);
    mainWindow.installEventFilter(this);
    Timer1->start();
}

void TSimStateForm::PlaceSimStateForm(const QWidget& mainWindow) {
    const QRect main = mainWindow.frameGeometry();
    move(main.left() + main.width() - frameGeometry().width() - 25, main.top() + 80);
}

bool TSimStateForm::eventFilter(QObject* watched, QEvent* event) {
    // Whenever the main window paints, moves or resizes, the form keeps its place beside it.
    const QEvent::Type type = event->type();
    if (mainWindow_ && watched == mainWindow_ &&
        (type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize))
        PlaceSimStateForm(*mainWindow_);
    return TLForm::eventFilter(watched, event);
}

model::TMorvaneScenario* TSimStateForm::CurrentScenario() const {
    return session_ ? model::GetCurrentScenario(session_) : nullptr;
}

model::TCalculation* TSimStateForm::LastCalculation() const {
    const model::TMorvaneScenario* scenario = CurrentScenario();
    return scenario ? scenario->LastCalculation : nullptr;
}

void TSimStateForm::SetHoldState(model::THoldState state) {
    const bool running = state == model::THoldState::Run;
    setFixedSize(kClientWidth, running ? kClientHeight : kHeldClientHeight);
    ui_->BitBtnGoHold->setText(state == model::THoldState::Hold ? "Go  " : "Hold");
    ui_->BitBtnGoHold->setIcon((running ? ui_->BitBtnHold : ui_->BitBtnGo)->icon());
}

const model::TMorvaneScenario* TSimStateForm::SimulatingScenario() const {
    const model::TMorvaneScenario* scenario = CurrentScenario();
    return scenario && scenario->SystemState() == model::TSystemState::Simulating ? scenario : nullptr;
}

void TSimStateForm::Timer1Timer() {
    if (!SimulatingScenario()) {
        hide();
        return;
    }
    ui::ShowUsable(*this);
    ShowProgress();
}

void TSimStateForm::ShowProgress() {
    const model::TMorvaneScenario* scenario = SimulatingScenario();
    if (!scenario)
        return;
    if (const model::TCalculation* run = scenario->LastCalculation)
        setWindowTitle(QString::fromStdString(platform::tr(" Elapsed time") + ":  " + run->ElapsedTime()));
    const double total = static_cast<double>(scenario->NrSteps()) * scenario->nr_hydr_scenarios();
    ui_->ProgressBar1->setValue(total > 0 ? static_cast<int>(scenario->RunStep() / total * 100) : 0);
    ui_->Edit10->setText(QString::fromStdString(platform::formatInteger(scenario->CurrentHydroScenario())));
    ui_->Edit9->setText(QString::fromStdString(platform::formatInteger(scenario->CurrentYear())));
    ui_->Edit11->setText(QString::fromStdString(platform::formatInteger(scenario->CurrentStep())));
}

void TSimStateForm::BitBtnGoHoldClick() {
    if (model::TCalculation* run = LastCalculation())
        run->SetHoldState(run->HoldState() == model::THoldState::Run ? model::THoldState::SingleStep
                                                                     : model::THoldState::Run);
}

void TSimStateForm::BitBtnNextClick() {
    if (model::TCalculation* run = LastCalculation())
        run->SetHoldState(model::THoldState::SingleStep);
}

void TSimStateForm::BitBtnAbortClick() {
    if (model::TCalculation* run = LastCalculation())
        run->SetABORT(true);
}

void TSimStateForm::reject() {
    if (SimulatingScenario())
        ui::guardSlot([&] { BitBtnAbortClick(); });
    else
        TLForm::reject();
}

void TSimStateForm::closeEvent(QCloseEvent* event) {
    ui::guardSlot([&] { BitBtnAbortClick(); });
    TLForm::closeEvent(event);
}

} // namespace app
