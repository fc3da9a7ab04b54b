#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TFormRuleReservoir;
class TFormRuleBHGroup;
} // namespace Ui

namespace ui {

// The rules on a reservoir's parametric-rule parameters, in their order: one Error for each that fails.
void AddRuleParameterErrors(model::TMessageDialog& messages, bool aWet, bool aDry, bool bWet, bool bDry);

// One reservoir's row of a rules set: parameters A and B of the wet and the dry season, as texts.
class TFormRuleReservoir : public TComponentForm {
    Q_OBJECT

public:
    explicit TFormRuleReservoir(QWidget* owner = nullptr);
    ~TFormRuleReservoir() override;

    // Shows the four texts; on OK the edited ones come back and the rule is parametric.
    bool EditReservoirRule(bool& parametric, QString& a, QString& b, QString& aDry, QString& bDry);
    // The texts of one opening, without the modal loop.
    void ShowRule(bool parametric, const QString& a, const QString& b, const QString& aDry,
                  const QString& bDry);
    // Greys the edits when off; they stay editable.
    void SetParametric(bool on);
    bool Parametric() const { return parametric_; }

    Ui::TFormRuleReservoir& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    std::unique_ptr<Ui::TFormRuleReservoir> ui_;
    bool parametric_ = true;
};

// One borehole group's row of a rules set: the lower and the upper usage threshold, as texts.
class TFormRuleBHGroup : public TComponentForm {
    Q_OBJECT

public:
    explicit TFormRuleBHGroup(QWidget* owner = nullptr);
    ~TFormRuleBHGroup() override;

    bool EditBHGroupRule(QString& lower, QString& upper);
    void ShowRule(const QString& lower, const QString& upper);

    Ui::TFormRuleBHGroup& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    std::unique_ptr<Ui::TFormRuleBHGroup> ui_;
};

} // namespace ui
