#include "ui/editor/componentForm.h"

#include "model/network/gentity.h"
#include "model/network/messageDialog.h"
#include "model/network/modelTypes.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdint>
#include <limits>

namespace ui {

namespace {

model::TMorvaneSession* formSession = nullptr;

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

void SetFormSession(model::TMorvaneSession* session) {
    formSession = session;
}

model::TMorvaneScenario* FormScenario() {
    return model::GetCurrentScenario(formSession);
}

QString TShownValues::Show(const QObject& control, double value) {
    const QString text = ValueText(value);
    Remember(control, text, value);
    return text;
}

void TShownValues::Remember(const QObject& control, const QString& text, double value) {
    shown_[&control].insert(text, value);
}

std::optional<double> TShownValues::Stored(const QObject& control, const QString& text) const {
    const auto values = shown_.constFind(&control);
    if (values != shown_.constEnd()) {
        const auto value = values->constFind(text);
        if (value != values->constEnd())
            return *value;
    }
    return std::nullopt;
}

double TShownValues::Read(const QObject& control, const QString& text) const {
    return Stored(control, text).value_or(TextValue(text));
}

bool TComponentForm::CheckForm() {
    model::TMessageDialog messages;
    messages.Clear();
    CollectErrors(messages);
    if (messages.GetCount() > 0)
        messages.Show();
    return messages.GetCount() == 0;
}

void TComponentForm::BitBtnOKClick() {
    if (CheckForm())
        accept();
}

void TComponentForm::BitBtnCancelClick() {
    reject();
}

void TComponentForm::FinishCreation(QAbstractButton& ok, QAbstractButton& cancel) {
    translateForm(*this);
    connect(&ok, &QAbstractButton::clicked, this, [this] { guardSlot([this] { BitBtnOKClick(); }); });
    connect(&cancel, &QAbstractButton::clicked, this, [this] { BitBtnCancelClick(); });
    SaveState();
}

bool TComponentForm::ShowModal() {
    return exec() == QDialog::Accepted;
}

void TComponentForm::ResetControls(const QString& prefix, const model::TNetScenario& scenario) {
    shownValues_.Clear();
    RestoreState();
    const std::int32_t lastID = model::LastUsedID(scenario, model::kGentitiesSequence);
    NameEdit().setText(prefix + QString::number(static_cast<qint64>(lastID) + 1));
}

void TComponentForm::ShowNameOf(const model::TNetGentity& component) {
    NameEdit().setText(QString::fromStdString(component.NAME()));
    ShowNameBox().setChecked(component.vis_show_text_name);
}

void TComponentForm::StoreNameInto(model::TNetGentity& component) const {
    component.SetNAME(utf8(NameEdit().text()));
    component.vis_show_text_name = ShowNameBox().isChecked();
}

void TComponentForm::AddNameError(model::TMessageDialog& messages, const char* message) const {
    if (NameEdit().text().isEmpty())
        AddError(messages, message);
    // A pasted NUL would cut the name short where it is stored.
    if (NameEdit().text().contains(QChar(0)))
        AddError(messages, platform::N_("The value for the property NAME is not valid"));
}

void TComponentForm::ShowValue(QLineEdit& edit, double value) {
    edit.setText(shownValues_.Show(edit, value));
}

double TComponentForm::ReadValue(const QLineEdit& edit) const {
    return shownValues_.Read(edit, edit.text());
}

void TComponentForm::ShowInteger(QLineEdit& edit, int value) const {
    edit.setText(value == model::kMissingInteger ? QString() : QString::number(value));
}

int TComponentForm::ReadInteger(const QLineEdit& edit) const {
    return edit.text().isEmpty() ? model::kMissingInteger : platform::toInteger(utf8(edit.text()));
}

QLineEdit& TComponentForm::NameEdit() const {
    return *findChild<QLineEdit*>("EdtName");
}

QCheckBox& TComponentForm::ShowNameBox() const {
    return *findChild<QCheckBox*>("chkShowName");
}

QString ValueText(double value) {
    if (value == model::kMissingValue)
        return {};
    return QString::fromStdString(platform::formatGeneral(value));
}

double TextValue(const QString& text) {
    return text.isEmpty() ? model::kMissingValue : platform::toDouble(utf8(text));
}

bool IsReal(const QString& text) {
    return platform::parseDouble(utf8(text)).has_value();
}

bool IsNonNegativeReal(const QString& text) {
    const auto value = platform::parseDouble(utf8(text));
    return value && *value >= 0;
}

bool IsRealIn(const QString& text, double low, double high) {
    const auto value = platform::parseDouble(utf8(text));
    return value && *value >= low && *value <= high;
}

bool IsNonNegativeInteger(const QString& text) {
    // Within the stored integer's range, so that storing a checked text cannot fail.
    const auto value = platform::parseInteger(utf8(text));
    return value && *value >= 0 && *value <= std::numeric_limits<std::int32_t>::max();
}

void AddError(model::TMessageDialog& messages, const char* message) {
    messages.Add(platform::tr(message), model::TMessageKind::Error);
}

} // namespace ui
