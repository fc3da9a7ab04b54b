#include "app/frmObjFktCriterion.h"

#include "model/network/nodes.h"
#include "model/network/target.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/slotGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

namespace {

constexpr std::uint8_t kAnnualWithdrawal = 7;

bool isConsumption(const model::TTarget& target) {
    return target.CATEGORY == model::TTargetCategory::Irrigation ||
           target.CATEGORY == model::TTargetCategory::WaterSupply;
}

} // namespace

TFormObjFktCriterion::TFormObjFktCriterion(QWidget* owner) : TComponentForm(owner) {
    setObjectName("FormObjFktCriterion");
    setWindowTitle("Objective function criterion");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    cmbBoxCritType = new QComboBox(this);
    cmbBoxCritType->setObjectName("cmbBoxCritType");
    cmbBoxRef = new QComboBox(this);
    cmbBoxRef->setObjectName("cmbBoxRef");
    edtCoeff = new QLineEdit(this);
    edtCoeff->setObjectName("edtCoeff");
    fields->addRow("Criterion type", cmbBoxCritType);
    fields->addRow("Reference", cmbBoxRef);
    fields->addRow("Weight coefficient", edtCoeff);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtnOK = new QPushButton("OK", this);
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnCancel = new QPushButton("Cancel", this);
    BitBtnCancel->setObjectName("BitBtnCancel");
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    connect(cmbBoxCritType, &QComboBox::activated, this, [this](int index) {
        ui::guardSlot([&] {
            if (index >= 0 && index < static_cast<int>(allowedTypes_.size()))
                SetCriterionType(allowedTypes_[static_cast<std::size_t>(index)]);
        });
    });
    FinishCreation(*BitBtnOK, *BitBtnCancel);
}

void TFormObjFktCriterion::Fill(model::TMorvaneScenario& scenario,
                                const std::vector<std::uint8_t>& allowedTypes) {
    scenario_ = &scenario;
    allowedTypes_ = allowedTypes;
    edtCoeff->clear();
    const QSignalBlocker blocker(cmbBoxCritType);
    cmbBoxCritType->clear();
    for (std::uint8_t type : allowedTypes_)
        cmbBoxCritType->addItem(QString::fromStdString(model::CriterionTypeName(type)));
    if (!allowedTypes_.empty())
        SetCriterionType(allowedTypes_.front());
}

void TFormObjFktCriterion::SetCriterionType(std::uint8_t type) {
    type_ = type;
    {
        const QSignalBlocker blocker(cmbBoxCritType);
        const auto found = std::find(allowedTypes_.begin(), allowedTypes_.end(), type);
        cmbBoxCritType->setCurrentIndex(
            found == allowedTypes_.end() ? -1 : static_cast<int>(found - allowedTypes_.begin()));
    }
    references_.clear();
    if (type >= kAnnualWithdrawal && scenario_) {
        if (type == kAnnualWithdrawal)
            for (model::TNode* node : scenario_->Nodes())
                references_.push_back(node);
        else
            for (model::TTarget* target : scenario_->Targets())
                if (type <= 9 || isConsumption(*target))
                    references_.push_back(target);
    }
    cmbBoxRef->clear();
    for (const model::TNet* reference : references_)
        cmbBoxRef->addItem(QString::fromStdString(reference->NAME()));
    cmbBoxRef->setEnabled(type >= kAnnualWithdrawal);
    cmbBoxRef->setCurrentIndex(cmbBoxRef->count() - 1);
}

model::TNet* TFormObjFktCriterion::SelectedReference() const {
    const int index = cmbBoxRef->currentIndex();
    return index >= 0 && index < static_cast<int>(references_.size())
               ? references_[static_cast<std::size_t>(index)]
               : nullptr;
}

bool TFormObjFktCriterion::NewCriterion(model::TMorvaneScenario& scenario,
                                        const std::vector<std::uint8_t>& allowedTypes,
                                        model::TObjFktCriterion*& criterion) {
    criterion = nullptr;
    if (allowedTypes.empty()) {
        platform::showMessage(platform::MessageKind::Error,
                              platform::tr("There are no remaining criteria to use"));
        return false;
    }
    Fill(scenario, allowedTypes);
    cmbBoxCritType->setEnabled(true);
    if (!ShowModal())
        return false;
    criterion = new model::TObjFktCriterion(type_, ui::TextValue(edtCoeff->text()), SelectedReference());
    return true;
}

bool TFormObjFktCriterion::EditCriterion(model::TMorvaneScenario& scenario,
                                         const std::vector<std::uint8_t>& allowedTypes,
                                         model::TObjFktCriterion& criterion) {
    Fill(scenario, allowedTypes);
    {
        const QSignalBlocker blocker(cmbBoxCritType);
        cmbBoxCritType->clear();
        cmbBoxCritType->addItem(QString::fromStdString(model::CriterionTypeName(criterion.Type)));
    }
    type_ = criterion.Type;
    cmbBoxCritType->setEnabled(false);
    references_.assign(criterion.Reference ? 1 : 0, criterion.Reference);
    cmbBoxRef->clear();
    if (criterion.Reference)
        cmbBoxRef->addItem(QString::fromStdString(criterion.Reference->NAME()));
    cmbBoxRef->setEnabled(false);
    edtCoeff->setText(ui::ValueText(criterion.Weight));
    if (!ShowModal())
        return false;
    criterion.Weight = ui::TextValue(edtCoeff->text());
    return true;
}

void TFormObjFktCriterion::CollectErrors(model::TMessageDialog& messages) {
    const auto weight = platform::parseDouble(edtCoeff->text().toStdString());
    if (!weight || *weight <= 0)
        ui::AddError(messages, platform::N_("The weight coefficient should have a positive real value"));
    if (type_ == 0 || cmbBoxCritType->currentIndex() < 0)
        ui::AddError(messages, platform::N_("No criterion selected"));
    else if (type_ >= kAnnualWithdrawal && !SelectedReference())
        ui::AddError(messages, platform::N_("No reference object selected"));
}

} // namespace app
