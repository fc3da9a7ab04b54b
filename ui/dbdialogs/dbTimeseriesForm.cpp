#include "ui/dbdialogs/dbTimeseriesForm.h"

#include "platform/catalogue.h"
#include "ui/common/slotGuard.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <utility>

namespace db {

TDbTimeseriesForm::TDbTimeseriesForm(QObject* owner)
    : ui::TIComponent(owner), DataButtonCaption(QString::fromStdString(platform::tr("Data..."))) {}

TDbTimeseriesForm::~TDbTimeseriesForm() {
    ReleaseForm();
}

bool TDbTimeseriesForm::ReadOnly() const {
    return form_ ? !form_->Live : readOnly_;
}

void TDbTimeseriesForm::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (form_)
        form_->Live = !readOnly;
}

void TDbTimeseriesForm::CreateForm() {
    ReleaseForm();
    form_ = new TFrmTimeseries(qobject_cast<QWidget*>(parent()));
    HandHelpTo(*form_);
    form_->Live = !readOnly_;
    form_->Connection = Connection;
    form_->BtnData->setVisible(DataButton);
    form_->BtnData->setText(DataButtonCaption);
    form_->BtnRemarks->setVisible(RemarksButton);
    form_->BtnEvents->setVisible(EventsButton);
    form_->BtnParents->setVisible(ParentsButton);
    form_->BtnGraph->setVisible(GraphButton);
    connect(form_, &TFrmTimeseries::DataClicked, this, [this] { ui::guardSlot([this] { DataClick(); }); });
    connect(form_, &TFrmTimeseries::GridDoubleClicked, this,
            [this] { ui::guardSlot([this] { DataClick(); }); });
    connect(form_->mnuPrint, &QAction::triggered, this, [this] { ui::guardSlot([this] { PrintClick(); }); });
    form_->Initialize();
}

void TDbTimeseriesForm::Execute() {
    const std::int32_t initial = std::exchange(InitialID, 0);
    if (!form_)
        return;
    form_->InitialID = initial;
    // Read before the window shows: a failure is the caller's to tell, and no empty browser is left
    // standing for a database without series.
    form_->Load();
    form_->exec();
}

void TDbTimeseriesForm::ReleaseForm() {
    if (form_) {
        // The edits of a window that goes are posted now: its deferred free may come when the
        // connection is gone.
        ui::guardSlot([this] { form_->PostIfEditing(); });
        form_->hide();
        form_->deleteLater();
    }
    form_ = nullptr;
}

void TDbTimeseriesForm::DataClick() {
    if (!form_ || !OnDataClick)
        return;
    OnDataClick(*this, form_->CurrentID());
}

void TDbTimeseriesForm::PrintClick() {
    if (OnPrintClick)
        OnPrintClick(*this);
}

} // namespace db
