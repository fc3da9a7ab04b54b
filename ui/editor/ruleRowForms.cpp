#include "ui/editor/ruleRowForms.h"

#include "platform/catalogue.h"
#include "ui_ruleBHGroupForm.h"
#include "ui_ruleReservoirForm.h"

#include <QGuiApplication>
#include <QLineEdit>

namespace ui {

void AddRuleParameterErrors(model::TMessageDialog& messages, bool aWet, bool aDry, bool bWet, bool bDry) {
    if (aWet)
        AddError(messages,
                 platform::N_("The Parameter A (for the wet season) should have a positive real value"));
    if (aDry)
        AddError(messages,
                 platform::N_("The Parameter A for the dry season should have a positive real value"));
    if (bWet)
        AddError(messages,
                 platform::N_("The Parameter B (for the wet season) should have a positive real value"));
    if (bDry)
        AddError(messages,
                 platform::N_("The Parameter B for the dry season should have a positive real value"));
}

TFormRuleReservoir::TFormRuleReservoir(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormRuleReservoir>()) {
    SetupDesign(*ui_);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
    SetParametric(true);
}

TFormRuleReservoir::~TFormRuleReservoir() = default;

bool TFormRuleReservoir::EditReservoirRule(bool& parametric, QString& a, QString& b, QString& aDry,
                                           QString& bDry) {
    ShowRule(parametric, a, b, aDry, bDry);
    if (!ShowModal())
        return false;
    parametric = true;
    a = ui_->EdtA->text();
    b = ui_->EdtB->text();
    aDry = ui_->EdtADry->text();
    bDry = ui_->EdtBDry->text();
    return true;
}

void TFormRuleReservoir::ShowRule(bool parametric, const QString& a, const QString& b, const QString& aDry,
                                  const QString& bDry) {
    RestoreState();
    SetParametric(parametric);
    ui_->EdtA->setText(a);
    ui_->EdtB->setText(b);
    ui_->EdtADry->setText(aDry);
    ui_->EdtBDry->setText(bDry);
}

void TFormRuleReservoir::SetParametric(bool on) {
    parametric_ = on;
    for (QLineEdit* edit : {ui_->EdtA, ui_->EdtB, ui_->EdtADry, ui_->EdtBDry}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, on ? QGuiApplication::palette().color(QPalette::Base)
                                            : QGuiApplication::palette().color(QPalette::Mid));
        edit->setPalette(palette);
    }
}

void TFormRuleReservoir::CollectErrors(model::TMessageDialog& messages) {
    const auto fails = [](const QLineEdit& edit) {
        return !edit.text().isEmpty() && !IsNonNegativeReal(edit.text());
    };
    AddRuleParameterErrors(messages, fails(*ui_->EdtA), fails(*ui_->EdtADry), fails(*ui_->EdtB),
                           fails(*ui_->EdtBDry));
}

TFormRuleBHGroup::TFormRuleBHGroup(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormRuleBHGroup>()) {
    SetupDesign(*ui_);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TFormRuleBHGroup::~TFormRuleBHGroup() = default;

bool TFormRuleBHGroup::EditBHGroupRule(QString& lower, QString& upper) {
    ShowRule(lower, upper);
    if (!ShowModal())
        return false;
    lower = ui_->EdtLoThresh->text();
    upper = ui_->EdtUpThresh->text();
    return true;
}

void TFormRuleBHGroup::ShowRule(const QString& lower, const QString& upper) {
    RestoreState();
    ui_->EdtLoThresh->setText(lower);
    ui_->EdtUpThresh->setText(upper);
}

void TFormRuleBHGroup::CollectErrors(model::TMessageDialog& messages) {
    const QString upper = ui_->EdtUpThresh->text();
    const QString lower = ui_->EdtLoThresh->text();
    if (!upper.isEmpty() && !IsRealIn(upper, 0, 1))
        AddError(messages,
                 platform::N_("The upper threshold should be blank or have a real value between 0..1"));
    if (!lower.isEmpty() && !IsRealIn(lower, 0, 1))
        AddError(messages,
                 platform::N_("The lower threshold should be blank or have a real value between 0..1"));
    if (IsReal(upper) && IsReal(lower) && TextValue(lower) >= TextValue(upper))
        AddError(
            messages,
            platform::N_(
                "The value of the upper threshold should be greater than the value of the lower threshold"));
}

} // namespace ui
