#include "ui/dbdialogs/frmLoginPrompt.h"

#include "ui/common/formTranslation.h"
#include "ui_frmLoginPrompt.h"

#include <QGuiApplication>
#include <QScreen>

namespace db {

TFrmLoginPrompt::TFrmLoginPrompt(QWidget* owner)
    : TLForm(owner), ui_(std::make_unique<Ui::TFrmLoginPrompt>()) {
    SetupDesign(*ui_);
    FormCreate();
}

TFrmLoginPrompt::~TFrmLoginPrompt() = default;

void TFrmLoginPrompt::FormCreate() {
    translateForm(*this);
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui_->edtPassword->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
    extended_ = false;
    connect(ui_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->ExtendButton, &QPushButton::clicked, this, [this] { ExtendButtonClick(); });
}

QLineEdit* TFrmLoginPrompt::edtUsername() const {
    return ui_->edtUsername;
}
QLineEdit* TFrmLoginPrompt::edtPassword() const {
    return ui_->edtPassword;
}
QLineEdit* TFrmLoginPrompt::edtDatabase() const {
    return ui_->edtDatabase;
}
QLineEdit* TFrmLoginPrompt::edtDatabaseServer() const {
    return ui_->edtDatabaseServer;
}
QLineEdit* TFrmLoginPrompt::edtDatabasePort() const {
    return ui_->edtDatabasePort;
}
QPushButton* TFrmLoginPrompt::ExtendButton() const {
    return ui_->ExtendButton;
}

void TFrmLoginPrompt::showEvent(QShowEvent* event) {
    TLForm::showEvent(event);
    FormShow();
}

void TFrmLoginPrompt::FormShow() {
    if (ui_->edtUsername->text().isEmpty())
        ui_->edtUsername->setFocus();
    else if (ui_->edtPassword->text().isEmpty())
        ui_->edtPassword->setFocus();
    else if (ui_->edtDatabase->text().isEmpty())
        ui_->edtDatabase->setFocus();
    UpdateExtent();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmLoginPrompt::ExtendButtonClick() {
    SetExtended(!extended_);
}

void TFrmLoginPrompt::SetExtended(bool extended) {
    extended_ = extended;
    UpdateExtent();
}

void TFrmLoginPrompt::UpdateExtent() {
    setFixedSize(width(), extended_ ? ExtendedClientHeight : NormalClientHeight);
    ui_->ExtendButton->setText(extended_ ? "<<<" : ">>>");
    ui_->edtDatabase->setEnabled(extended_);
    ui_->edtDatabaseServer->setEnabled(extended_);
    ui_->edtDatabasePort->setEnabled(extended_);
}

} // namespace db
