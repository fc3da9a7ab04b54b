#include "tslib/flags.h"

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "tslib/errors.h"
#include "tslib/textHelpers.h"

#include <utility>

namespace tslib {

const std::shared_ptr<const TFlagDefinitions::TSlots>& TFlagDefinitions::NoFlags() {
    static const auto none = std::make_shared<const TSlots>();
    return none;
}

// The definitions change as a whole or not at all: a series left with some slots old and some new would
// read the bits of its flag words under the wrong names.
void TFlagDefinitions::SetText(std::string_view text) {
    const std::string items = CollapseBlanks(text);
    const int count = DelimitedItemCount(items, ' ');
    if (count > kSlots)
        throw platform::Exception(platform::tr("A time series cannot have more than 32 flags."));
    auto slots = std::make_shared<TSlots>();
    int totalWidth = 0;
    for (int i = count - 1; i >= 0; --i) {
        const std::string_view item = GetDelimitedItem(items, i + 1, ' ');
        const std::string_view widthText = GetDelimitedItem(item, 2, '=');
        auto& slot = (*slots)[static_cast<std::size_t>(i)];
        slot.Name = UpperCase(GetDelimitedItem(item, 1, '='));
        slot.Width = platform::toInteger(widthText);
        // Wider definitions would wrap the shifts of the 32-bit flag word.
        if (slot.Width < 0 || slot.Width > 32 - totalWidth)
            throw platform::Exception(
                platform::tr("The flags of a time series cannot take more than 32 bits."));
        totalWidth += slot.Width;
    }
    slots_ = std::move(slots);
}

std::string TFlagDefinitions::Text() const {
    std::string text;
    for (const TFlag& flag : *slots_) {
        if (flag.Width <= 0)
            continue;
        if (!text.empty())
            text += ' ';
        text += flag.Name + "=" + platform::formatInteger(flag.Width);
    }
    return text;
}

int TFlagDefinitions::Find(std::string_view name) const {
    for (int slot = 0; slot < kSlots; ++slot)
        if ((*slots_)[static_cast<std::size_t>(slot)].Name == name)
            return slot;
    return -1;
}

int TFlagDefinitions::Offset(int slot) const {
    int offset = 0;
    for (int i = 0; i < slot; ++i)
        offset += (*slots_)[static_cast<std::size_t>(i)].Width;
    return offset;
}

std::uint32_t TFlagDefinitions::Mask(int slot) const {
    const int width = (*slots_)[static_cast<std::size_t>(slot)].Width;
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}

std::uint32_t TFlagDefinitions::ValueIn(std::uint32_t word, int slot) const {
    return (word >> (Offset(slot) % 32)) & Mask(slot);
}

TFlags::TFlags() : items_(0, 3) {}

std::string TFlags::GetDefinitionsText() const {
    std::string text;
    for (int row = 0; row < items_.RowCount(); ++row) {
        if (row > 0)
            text += ' ';
        text += items_.GetCells(0, row) + "=" + items_.GetCells(1, row);
    }
    return text;
}

} // namespace tslib
