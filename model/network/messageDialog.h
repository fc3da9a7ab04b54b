#pragma once

#include "model/network/modelTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace model {

// One collected message.
class TMsg {
public:
    TMsg(std::string text, TMessageKind kind) : Text(std::move(text)), Kind(kind) {}

    std::string Text;
    TMessageKind Kind;
};

// The collector that a validation fills: it keeps every message in order and shows them together
// in one list window (the message-window port).
class TMessageDialog {
public:
    TMessageDialog() = default;
    TMessageDialog(const TMessageDialog&) = delete;
    TMessageDialog& operator=(const TMessageDialog&) = delete;

    void Clear();
    int GetCount() const;
    void Add(const std::string& text, TMessageKind kind);
    const TMsg& GetMessage(int index) const;

    // The lines of the list window, one per message: the bracketed kind word, filling blanks and the text.
    std::vector<std::string> Lines() const;
    // Shows the lines modally; returns when the window is closed. The messages stay.
    void Show() const;

private:
    std::vector<std::unique_ptr<TMsg>> messages_;
};

} // namespace model
