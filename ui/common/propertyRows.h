#pragma once

#include "model/network/net.h"
#include "model/network/properties.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace ui {

// The published properties of one class over a list of its objects, as the properties table reads
// and writes them. An item is handed around untyped, as the listed class; the callers that set the
// table's callbacks know that class and cast back.
class TPropertyRows {
public:
    virtual ~TPropertyRows() = default;

    virtual int PropertyCount() const = 0;
    virtual std::string_view PropertyName(int property) const = 0;
    virtual bool Writable(int property) const = 0;

    virtual int ItemCount() const = 0;
    virtual void* Item(int index) const = 0;
    // -1 when the list no longer holds the item.
    virtual int IndexOf(const void* item) const = 0;
    virtual void MoveItem(int from, int to) = 0;
    // Frees the item; a scenario item takes itself out of its lists as it goes.
    virtual void FreeItem(void* item) = 0;

    // The value as the table shows it: blank for the missing value.
    virtual std::string Text(const void* item, int property) const = 0;
    // Reads the text as the property's kind (blank means missing) and writes it into the item. Text
    // that is not a value of that kind raises the conversion error and changes nothing.
    virtual void Store(void* item, int property, const std::string& text) = 0;
};

// A value as table text: integers and ordinals in decimal, floats in the shortest general form, texts
// as they are, objects blank; blank too for the missing value -31111.
std::string PropertyText(model::TPropertyKind kind, const model::TPropertyValue& value);
// Table text as a value of the kind: blank is the missing value for numbers.
model::TPropertyValue PropertyValueFromText(model::TPropertyKind kind, const std::string& text);

// The rows of a model list: `List` is one of the model's lists of T (or of a base of T).
template <typename T, typename List> class TListPropertyRows : public TPropertyRows {
public:
    TListPropertyRows(const model::TPropertyTable<T>& table, List& list) : table_(table), list_(list) {}

    int PropertyCount() const override { return static_cast<int>(table_.size()); }
    std::string_view PropertyName(int property) const override { return descriptor(property).Name; }
    bool Writable(int property) const override { return descriptor(property).Writable(); }

    int ItemCount() const override { return list_.Count(); }
    void* Item(int index) const override { return list_.Get(index); }
    int IndexOf(const void* item) const override { return list_.IndexOf(object(item)); }
    void MoveItem(int from, int to) override { list_.Move(from, to); }
    void FreeItem(void* item) override { delete object(item); }

    std::string Text(const void* item, int property) const override {
        const auto& d = descriptor(property);
        return PropertyText(d.Kind, d.Get(*object(item)));
    }
    // A scenario item that took a new value tells its scenario, so that the change is saved and
    // results computed before it are no longer taken as current.
    void Store(void* item, int property, const std::string& text) override {
        const auto& d = descriptor(property);
        if (!d.Writable())
            return;
        const std::string before = Text(item, property);
        d.Set(*object(item), PropertyValueFromText(d.Kind, text));
        if constexpr (std::is_base_of_v<model::TNet, T>)
            if (Text(item, property) != before)
                object(item)->Changed();
    }

private:
    const model::TPropertyDescriptor<T>& descriptor(int property) const {
        return table_.at(static_cast<std::size_t>(property));
    }
    static T* object(const void* item) { return static_cast<T*>(const_cast<void*>(item)); }

    const model::TPropertyTable<T>& table_;
    List& list_;
};

} // namespace ui
