#include "ui/common/frmConfIntSettings.h"

#include "ui/common/formTranslation.h"
#include "ui_frmConfIntSettings.h"

#include <QRadioButton>

namespace ui {

namespace {

int CheckedIndex(const QWidget& group) {
    const QList<QRadioButton*> items = group.findChildren<QRadioButton*>();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}

void Check(const QWidget& group, int index) {
    const QList<QRadioButton*> items = group.findChildren<QRadioButton*>();
    if (index >= 0 && index < items.size())
        items[index]->setChecked(true);
}

} // namespace

TFrmConfIntSettings::TFrmConfIntSettings(QWidget* owner)
    : TLForm(owner), design_(std::make_unique<Ui::TFrmConfIntSettings>()) {
    SetupDesign(*design_);
    translateForm(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(design_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(design_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmConfIntSettings::~TFrmConfIntSettings() = default;

TFrmConfIntSettings::TIndices TFrmConfIntSettings::Indices() const {
    return {CheckedIndex(*design_->rgrpMCCount), CheckedIndex(*design_->rgrpMCPointsCount),
            CheckedIndex(*design_->rgrpMCConfidence)};
}

void TFrmConfIntSettings::SetIndices(const TIndices& indices) {
    Check(*design_->rgrpMCCount, indices.Iterations);
    Check(*design_->rgrpMCPointsCount, indices.Points);
    Check(*design_->rgrpMCConfidence, indices.Confidence);
}

} // namespace ui
