#include "app/frmObjFktCriterion.h"

#include "model/network/nodes.h"
#include "model/network/target.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/slotGuard.h"
#include "ui_frmObjFktCriterion.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace app {

namespace {

constexpr std::uint8_t kAnnualWithdrawal = 7;

bool isConsumption(const model::TTarget& target) {
    return target.CATEGORY == model::TTargetCategory::Irrigation ||
           target.CATEGORY == model::TTargetCategory::WaterSupply;
}

} // namespace

TFormObjFktCriterion::TFormObjFktCriterion(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormObjFktCriterion>()) {
    ui_->setupUi(this);
    connect(ui_->cmbBoxCritType, &QComboBox::activated, this, [this](int index) {
        ui::guardSlot([&] {
            if (index >= 0 && index < static_cast<int>(allowedTypes_.size()))
                SetCriterionType(allowedTypes_[static_cast<std::size_t>(index)]);
        });
    });
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TFormObjFktCriterion::~TFormObjFktCriterion() = default;

void TFormObjFktCriterion::Fill(model::TMorvaneScenario& scenario,
                                const std::vector<std::uint8_t>& allowedTypes) {
    scenario_ = &scenario;
    allowedTypes_ = allowedTypes;
    ui_->edtCoeff->clear();
    const QSignalBlocker blocker(ui_->cmbBoxCritType);
    ui_->cmbBoxCritType->clear();
    for (std::uint8_t type : allowedTypes_)
        ui_->cmbBoxCritType->addItem(QString::fromStdString(model::CriterionTypeName(type)));
    if (!allowedTypes_.empty())
        SetCriterionType(allowedTypes_.front());
}

void TFormObjFktCriterion::SetCriterionType(std::uint8_t type) {
    type_ = type;
    {
        const QSignalBlocker blocker(ui_->cmbBoxCritType);
        const auto found = std::find(allowedTypes_.begin(), allowedTypes_.end(), type);
        ui_->cmbBoxCritType->setCurrentIndex(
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
    ui_->cmbBoxRef->clear();
    for (const model::TNet* reference : references_)
        ui_->cmbBoxRef->addItem(QString::fromStdString(reference->NAME()));
    ui_->cmbBoxRef->setEnabled(type >= kAnnualWithdrawal);
    ui_->cmbBoxRef->setCurrentIndex(ui_->cmbBoxRef->count() - 1);
}

model::TNet* TFormObjFktCriterion::SelectedReference() const {
    const int index = ui_->cmbBoxRef->currentIndex();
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
    ui_->cmbBoxCritType->setEnabled(true);
    if (!ShowModal())
        return false;
    criterion = new model::TObjFktCriterion(type_, ui::TextValue(ui_->edtCoeff->text()), SelectedReference());
    return true;
}

bool TFormObjFktCriterion::EditCriterion(model::TMorvaneScenario& scenario,
                                         const std::vector<std::uint8_t>& allowedTypes,
                                         model::TObjFktCriterion& criterion) {
    Fill(scenario, allowedTypes);
    {
        const QSignalBlocker blocker(ui_->cmbBoxCritType);
        ui_->cmbBoxCritType->clear();
        ui_->cmbBoxCritType->addItem(QString::fromStdString(model::CriterionTypeName(criterion.Type)));
    }
    type_ = criterion.Type;
    ui_->cmbBoxCritType->setEnabled(false);
    references_.assign(criterion.Reference ? 1 : 0, criterion.Reference);
    ui_->cmbBoxRef->clear();
    if (criterion.Reference)
        ui_->cmbBoxRef->addItem(QString::fromStdString(criterion.Reference->NAME()));
    ui_->cmbBoxRef->setEnabled(false);
    ui_->edtCoeff->setText(ui::ValueText(criterion.Weight));
    if (!ShowModal())
        return false;
    criterion.Weight = ui::TextValue(ui_->edtCoeff->text());
    return true;
}

void TFormObjFktCriterion::CollectErrors(model::TMessageDialog& messages) {
    const auto weight = platform::parseDouble(ui_->edtCoeff->text().toStdString());
    if (!weight || *weight <= 0)
        ui::AddError(messages, platform::N_("The weight coefficient should have a positive real value"));
    if (type_ == 0 || ui_->cmbBoxCritType->currentIndex() < 0)
        ui::AddError(messages, platform::N_("No criterion selected"));
    else if (type_ >= kAnnualWithdrawal && !SelectedReference())
        ui::AddError(messages, platform::N_("No reference object selected"));
}

} // namespace app
