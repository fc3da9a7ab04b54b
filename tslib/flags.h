#pragma once

#include "tslib/stringTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Flag definitions: names and widths that give the bits of a record's 32-bit flag word meaning.
namespace tslib {

struct TFlag {
    std::string Name; // upper case; empty for an unused slot
    int Width = 0;    // bits
};

// The 32 definition slots of a series, in definition order. A flag's bits start after the bits of
// the slots before it.
class TFlagDefinitions {
public:
    static constexpr int kSlots = 32;

    const TFlag& operator[](int slot) const { return (*slots_)[static_cast<std::size_t>(slot)]; }
    // Blank-separated items NAME=width; at most 32 items, widths adding up to at most 32 bits.
    // Nothing changes when the text is refused.
    void SetText(std::string_view text);
    // Items NAME=width of the slots with a width above 0, joined by blanks.
    std::string Text() const;
    // The first slot whose name equals `name` exactly, or -1.
    int Find(std::string_view name) const;
    int Offset(int slot) const;
    std::uint32_t Mask(int slot) const;
    std::uint32_t ValueIn(std::uint32_t word, int slot) const;

private:
    using TSlots = std::array<TFlag, kSlots>;
    static const std::shared_ptr<const TSlots>& NoFlags();

    // Set seldom and copied to every section of a series, which may have thousands: copies share the
    // slots, and setting them makes new ones.
    std::shared_ptr<const TSlots> slots_ = NoFlags();
};

// A reusable set of flag definitions: Items has one row per flag with the columns name, width in
// bits (decimal text) and description. Series created from it copy its definitions.
class TFlags {
public:
    TFlags();
    virtual ~TFlags() = default;

    TStringTable& Items() { return items_; }
    const TStringTable& Items() const { return items_; }
    void SetItems(const TStringTable& items) { items_.Assign(items); }
    void Assign(const TFlags& source) { SetItems(source.items_); }
    // Items name=width of every row, joined by blanks.
    std::string GetDefinitionsText() const;

private:
    TStringTable items_;
};

} // namespace tslib
