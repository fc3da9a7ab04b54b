#include "model/network/messageDialog.h"

#include "model/network/ports.h"
#include "platform/catalogue.h"
#include "tslib/errors.h"

namespace model {

namespace {

// The filling blanks line the texts up after the English kind words.
std::string kindPrefix(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Information:
        return "[" + platform::tr("Information") + "]";
    case TMessageKind::Warning:
        return "[" + platform::tr("Warning") + "]    ";
    case TMessageKind::Error:
        return "[" + platform::tr("Error") + "]      ";
    }
    return "[]";
}

} // namespace

void TMessageDialog::Clear() {
    messages_.clear();
}

int TMessageDialog::GetCount() const {
    return static_cast<int>(messages_.size());
}

void TMessageDialog::Add(const std::string& text, TMessageKind kind) {
    messages_.push_back(std::make_unique<TMsg>(text, kind));
}

const TMsg& TMessageDialog::GetMessage(int index) const {
    if (index < 0 || index >= GetCount())
        tslib::ListIndexError(index);
    return *messages_[static_cast<std::size_t>(index)];
}

std::vector<std::string> TMessageDialog::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(messages_.size());
    for (const auto& message : messages_)
        lines.push_back(kindPrefix(message->Kind) + " " + message->Text);
    return lines;
}

void TMessageDialog::Show() const {
    messageWindowPort().showMessages(Lines());
}

} // namespace model
