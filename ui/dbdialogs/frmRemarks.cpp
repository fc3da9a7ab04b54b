#include "ui/dbdialogs/frmRemarks.h"

#include "ui/common/formTranslation.h"
#include "ui_frmRemarks.h"

#include <QPlainTextEdit>
#include <QSplitter>

namespace db {

TFrmRemarks::TFrmRemarks(QWidget* owner) : ui::TLForm(owner), design_(std::make_unique<Ui::TFrmRemarks>()) {
    SetupDesign(*design_);
    setWindowFlag(Qt::Window);
    Splitter = design_->Splitter;
    PnlGreek = design_->PnlGreek;
    PnlEnglish = design_->PnlEnglish;
    DbmemRemarks = design_->DbmemRemarks;
    DbmemRemarks_en = design_->DbmemRemarks_en;
    ui::translateForm(*this);
}

TFrmRemarks::~TFrmRemarks() = default;

void TFrmRemarks::Bind(std::string& remarks, std::string& remarksEn) {
    remarks_ = &remarks;
    remarksEn_ = &remarksEn;
    DbmemRemarks->setPlainText(QString::fromStdString(remarks));
    DbmemRemarks_en->setPlainText(QString::fromStdString(remarksEn));
}

void TFrmRemarks::done(int result) {
    if (remarks_ && !DbmemRemarks->isReadOnly()) {
        *remarks_ = DbmemRemarks->toPlainText().toStdString();
        *remarksEn_ = DbmemRemarks_en->toPlainText().toStdString();
    }
    ui::TLForm::done(result);
}

void TFrmRemarks::showEvent(QShowEvent* event) {
    ui::TLForm::showEvent(event);
    SplitInHalves();
}

// The layout has already given the splitter the new client area.
void TFrmRemarks::resizeEvent(QResizeEvent* event) {
    ui::TLForm::resizeEvent(event);
    SplitInHalves();
}

void TFrmRemarks::SplitInHalves() {
    const int english = height() / 2;
    Splitter->setSizes({Splitter->height() - Splitter->handleWidth() - english, english});
}

} // namespace db
