#include "ui/dbdialogs/frmRemarks.h"

#include "platform/catalogue.h"
#include "ui/common/formTranslation.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace db {

namespace {

QWidget* MemoPanel(const char* name, const char* label, QPlainTextEdit* memo) {
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(label));
    // The panels split the window evenly however small it is; a memo scrolls what does not fit.
    memo->setMinimumHeight(1);
    layout->addWidget(memo, 1);
    return panel;
}

} // namespace

TFrmRemarks::TFrmRemarks(QWidget* owner) : ui::TLForm(owner) {
    setObjectName("FrmRemarks");
    setWindowFlag(Qt::Window);
    SetInitialClientWidth(273);
    SetInitialClientHeight(170);
    resize(273, 170);
    DbmemRemarks = new QPlainTextEdit;
    DbmemRemarks->setObjectName("DbmemRemarks");
    DbmemRemarks_en = new QPlainTextEdit;
    DbmemRemarks_en->setObjectName("DbmemRemarks_en");
    Splitter = new QSplitter(Qt::Vertical, this);
    PnlGreek = MemoPanel("PnlGreek", platform::N_("Remarks (Greek):"), DbmemRemarks);
    PnlEnglish = MemoPanel("PnlEnglish", platform::N_("Remarks (English):"), DbmemRemarks_en);
    Splitter->addWidget(PnlGreek);
    Splitter->addWidget(PnlEnglish);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);
    ui::translateForm(*this);
}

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
