#include "app/simStateForm.h"

#include "model/network/modelUtils.h"
#include "model/run/calculation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "ui/common/slotGuard.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace app {

namespace {

QLineEdit* positionEdit(QWidget* form, const char* name, const char* label, int top) {
    auto* caption = new QLabel(QString::fromStdString(platform::tr(label)), form);
    caption->setGeometry(8, top, 122, 21);
    auto* edit = new QLineEdit(form);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setGeometry(132, top, 40, 21);
    return edit;
}

QPushButton* button(QWidget* form, const char* name, const QString& caption, QRect geometry) {
    auto* pressed = new QPushButton(caption, form);
    pressed->setObjectName(name);
    pressed->setGeometry(geometry);
    return pressed;
}

} // namespace

TSimStateForm::TSimStateForm(QWidget* owner) : TLForm(owner) {
    setObjectName("SimStateForm");
    setWindowTitle("Simulation");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setFixedSize(kClientWidth, kClientHeight);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setGeometry(8, 6, 164, 18);
    BitBtnGoHold = button(this, "BitBtnGoHold", "GoHold", {8, 30, 56, 24});
    BitBtnNext = button(this, "BitBtnNext", "Next", {66, 30, 50, 24});
    BitBtnAbort = button(this, "BitBtnAbort", "Abort", {118, 30, 54, 24});
    BitBtnGo = button(this, "BitBtnGo", {}, {0, 0, 0, 0});
    BitBtnGo->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    BitBtnGo->hide();
    BitBtnHold = button(this, "BitBtnHold", {}, {0, 0, 0, 0});
    BitBtnHold->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    BitBtnHold->hide();
    // Below the design height: shown only while the run is held.
    Edit10 = positionEdit(this, "Edit10", "Hydrologic scenario", 72);
    Edit9 = positionEdit(this, "Edit9", "Year", 100);
    Edit11 = positionEdit(this, "Edit11", "Month", 128);

    for (QPushButton* goHold : {BitBtnGoHold, BitBtnGo, BitBtnHold})
        connect(goHold, &QPushButton::clicked, this, [this] { ui::guardSlot([&] { BitBtnGoHoldClick(); }); });
    connect(BitBtnNext, &QPushButton::clicked, this, [this] { ui::guardSlot([&] { BitBtnNextClick(); }); });
    connect(BitBtnAbort, &QPushButton::clicked, this, [this] { ui::guardSlot([&] { BitBtnAbortClick(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::guardSlot([&] { Timer1Timer(); }); });
    SetHoldState(model::THoldState::Run);
}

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
    BitBtnGoHold->setText(state == model::THoldState::Hold ? "Go  " : "Hold");
    BitBtnGoHold->setIcon((running ? BitBtnHold : BitBtnGo)->icon());
}

void TSimStateForm::Timer1Timer() {
    const model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario || scenario->SystemState() != model::TSystemState::Simulating) {
        hide();
        return;
    }
    show();
    if (const model::TCalculation* run = scenario->LastCalculation)
        setWindowTitle(QString::fromStdString(platform::tr(" Elapsed time") + ":  " + run->ElapsedTime()));
    const double total = static_cast<double>(scenario->NrSteps()) * scenario->nr_hydr_scenarios();
    ProgressBar1->setValue(total > 0 ? static_cast<int>(scenario->RunStep() / total * 100) : 0);
    Edit10->setText(QString::fromStdString(platform::formatInteger(scenario->CurrentHydroScenario())));
    Edit9->setText(QString::fromStdString(platform::formatInteger(scenario->CurrentYear())));
    Edit11->setText(QString::fromStdString(platform::formatInteger(scenario->CurrentStep())));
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

void TSimStateForm::closeEvent(QCloseEvent* event) {
    ui::guardSlot([&] { BitBtnAbortClick(); });
    TLForm::closeEvent(event);
}

} // namespace app
