#include "ui/common/frmMessageDlg.h"

#include "ui/common/formTranslation.h"
#include "ui_frmMessageDlg.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace ui {

TFrmMessageDlg::TFrmMessageDlg(QWidget* owner) : TLForm(owner), ui_(std::make_unique<Ui::TFrmMessageDlg>()) {
    SetupDesign(*ui_);
    LFormCreate();
}

TFrmMessageDlg::~TFrmMessageDlg() = default;

void TFrmMessageDlg::LFormCreate() {
    translateForm(*this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui_->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

void TFrmMessageDlg::OKBtnClick() {
    close();
}

void TFrmMessageDlg::ShowLines(const std::vector<std::string>& lines) {
    ui_->MemoMessages->clear();
    for (const auto& line : lines)
        ui_->MemoMessages->appendPlainText(QString::fromStdString(line));
}

QString TFrmMessageDlg::MemoText() const {
    return ui_->MemoMessages->toPlainText();
}

void TMessageWindow::showMessages(const std::vector<std::string>& lines) {
    TFrmMessageDlg window;
    window.ShowLines(lines);
    window.exec();
}

} // namespace ui
