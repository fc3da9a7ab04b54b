#include "ui/common/frmProcessingDialog.h"

#include "platform/catalogue.h"
#include "ui/common/formTranslation.h"
#include "ui_frmProcessingDialog.h"

#include <QCoreApplication>

namespace ui {

TFrmProcessingDialog::TFrmProcessingDialog(QWidget* owner)
    : TLForm(owner), design_(std::make_unique<Ui::TFrmProcessingDialog>()) {
    SetupDesign(*design_);
    translateForm(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    connect(design_->bntStop, &QPushButton::clicked, this, [this] { StopRequested = true; });
}

TFrmProcessingDialog::~TFrmProcessingDialog() = default;

void TFrmProcessingDialog::Start(int steps) {
    design_->ProgressBar->setRange(0, steps);
    design_->ProgressBar->setValue(0);
    show();
    QCoreApplication::processEvents();
    StopRequested = false;
}

void TFrmProcessingDialog::Step() {
    design_->ProgressBar->setValue(design_->ProgressBar->value() + 1);
    Poll();
}

void TFrmProcessingDialog::Poll() {
    QCoreApplication::processEvents();
    if (StopRequested)
        throw EStopByUser(platform::tr("Process terminated by user"));
}

} // namespace ui
