#pragma once

#include "ui/common/placedForms.h"

#include <QHash>
#include <QString>
#include <optional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace model {
class TMessageDialog;
class TMorvaneSession;
class TMorvaneScenario;
class TNetGentity;
class TNetScenario;
} // namespace model

namespace ui {

// The session whose current scenario the "new" entries create components on; the program sets it
// once, after creating its session.
void SetFormSession(model::TMorvaneSession* session);
model::TMorvaneScenario* FormScenario();

// The texts a form showed for stored values, per control: a text that is still as shown reads back as
// the stored value itself, so that opening a form and pressing OK changes no stored number.
class TShownValues {
public:
    QString Show(const QObject& control, double value);
    // Remembers that the control showed `text` for `value`, for values shown in other notations.
    void Remember(const QObject& control, const QString& text, double value);
    std::optional<double> Stored(const QObject& control, const QString& text) const;
    // The stored value when `text` is as shown in the control, else the value the text reads as.
    double Read(const QObject& control, const QString& text) const;
    void Clear() { shown_.clear(); }

private:
    QHash<const QObject*, QHash<QString, double>> shown_;
};

// What every component form shares: its controls are its only state, OK runs the form's check and
// keeps the form open while anything failed, Cancel (Esc, the title-bar button) leaves the model as
// it was. Every design names its name edit `EdtName` and its show check box `chkShowName`. The load,
// check and store steps are public so that they run without the modal loop.
class TComponentForm : public TLForm {
    Q_OBJECT

public:
    using TLForm::TLForm;

    // True when nothing was reported; otherwise every failed rule is shown, one Error each.
    bool CheckForm();
    void BitBtnOKClick();
    void BitBtnCancelClick();

protected:
    // Adds one Error per failed rule, in the order of the form's rules.
    virtual void CollectErrors(model::TMessageDialog& messages) = 0;

    // The end of every form's creation, once its design is read: texts translated, OK and Cancel
    // wired to their handlers, the snapshot of the design values taken.
    void FinishCreation(QAbstractButton& ok, QAbstractButton& cancel);
    // Shows the form modally; True when it was closed with OK.
    bool ShowModal();

    // The design values come back and the default name "prefix + next id" goes into the name edit.
    void ResetControls(const QString& prefix, const model::TNetScenario& scenario);
    void ShowNameOf(const model::TNetGentity& component);
    void StoreNameInto(model::TNetGentity& component) const;
    void AddNameError(model::TMessageDialog& messages, const char* message) const;

    // A stored value in an edit: empty when missing, otherwise enough digits to read back the same
    // number. ReadValue gives the stored value back untouched while the text is as it was shown.
    void ShowValue(QLineEdit& edit, double value);
    double ReadValue(const QLineEdit& edit) const;
    void ShowInteger(QLineEdit& edit, int value) const;
    int ReadInteger(const QLineEdit& edit) const;

    QLineEdit& NameEdit() const;
    QCheckBox& ShowNameBox() const;

    TShownValues shownValues_;
};

// The text of a stored value: empty for the missing value, else up to 15 significant digits.
QString ValueText(double value);
// The value of a text: the missing value when empty. The caller has checked the text.
double TextValue(const QString& text);

// The rules of the forms' checks on a text.
bool IsReal(const QString& text);
bool IsNonNegativeReal(const QString& text);
bool IsRealIn(const QString& text, double low, double high);
bool IsNonNegativeInteger(const QString& text);

// A collected Error in the user's language.
void AddError(model::TMessageDialog& messages, const char* message);

} // namespace ui
