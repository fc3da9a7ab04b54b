#pragma once

#include "model/network/net.h"
#include "model/network/properties.h"

#include <QVariant>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The published properties of one class over a list of its objects, as the properties table reads
// them. An item is handed around as a pointer to the listed class held in a QVariant, so that whoever
// reads it back asks for that class and gets null for anything else.
class TPropertyRows {
public:
    virtual ~TPropertyRows() = default;

    virtual int PropertyCount() const = 0;
    virtual std::string_view PropertyName(int property) const = 0;
    virtual bool Writable(int property) const = 0;

    virtual int ItemCount() const = 0;
    virtual QVariant Item(int index) const = 0;
    // -1 when the list no longer holds the item.
    virtual int IndexOf(const QVariant& item) const = 0;
    virtual void MoveItem(int from, int to) = 0;
    // Frees the item; a scenario item takes itself out of its lists as it goes.
    virtual void FreeItem(const QVariant& item) = 0;

    // The value as the table shows it: blank for the missing value.
    virtual std::string Text(const QVariant& item, int property) const = 0;
};

// Raises "Operation not supported", for rows that cannot do what was asked.
[[noreturn]] void RaiseNotSupported();

// A value as table text: integers and ordinals in decimal, floats in the shortest general form, texts
// as they are, objects blank; blank too for the missing value -31111.
std::string GetPropertyText(model::TPropertyKind kind, const model::TPropertyValue& value);

// The property side of the rows of class T, whatever holds the items.
template <typename T> class TPropertyRowsOf : public TPropertyRows {
public:
    explicit TPropertyRowsOf(const model::TPropertyTable<T>& table) : table_(table) {}

    int PropertyCount() const override { return static_cast<int>(table_.size()); }
    std::string_view PropertyName(int property) const override { return descriptor(property).Name; }
    bool Writable(int property) const override { return descriptor(property).Writable(); }

    std::string Text(const QVariant& item, int property) const override {
        const auto& d = descriptor(property);
        return GetPropertyText(d.Kind, d.Get(*object(item)));
    }

protected:
    static QVariant held(T* object) { return QVariant::fromValue(object); }
    // The rows hand out only their own items: anything else is a programming error.
    static T* object(const QVariant& item) {
        T* held = item.value<T*>();
        if (!held)
            throw std::logic_error("not an item of these rows");
        return held;
    }

private:
    const model::TPropertyDescriptor<T>& descriptor(int property) const {
        return table_.at(static_cast<std::size_t>(property));
    }

    const model::TPropertyTable<T>& table_;
};

// The rows of a model list: `List` is one of the model's lists of T (or of a base of T).
template <typename T, typename List> class TListPropertyRows : public TPropertyRowsOf<T> {
public:
    TListPropertyRows(const model::TPropertyTable<T>& table, List& list)
        : TPropertyRowsOf<T>(table), list_(list) {}

    int ItemCount() const override { return list_.Count(); }
    QVariant Item(int index) const override { return this->held(static_cast<T*>(list_.Get(index))); }
    int IndexOf(const QVariant& item) const override { return list_.IndexOf(this->object(item)); }
    void MoveItem(int from, int to) override { list_.Move(from, to); }
    void FreeItem(const QVariant& item) override { delete this->object(item); }

private:
    List& list_;
};

// The rows of values that a run keeps in order and owns, such as a simulation's control-variable
// values: the table shows them but can neither reorder nor free them.
template <typename T> class TVectorPropertyRows : public TPropertyRowsOf<T> {
public:
    TVectorPropertyRows(const model::TPropertyTable<T>& table, const std::vector<std::unique_ptr<T>>& items)
        : TPropertyRowsOf<T>(table), items_(items) {}

    int ItemCount() const override { return static_cast<int>(items_.size()); }
    QVariant Item(int index) const override {
        return this->held(items_.at(static_cast<std::size_t>(index)).get());
    }
    int IndexOf(const QVariant& item) const override {
        const T* object = this->object(item);
        for (std::size_t index = 0; index < items_.size(); ++index)
            if (items_[index].get() == object)
                return static_cast<int>(index);
        return -1;
    }
    void MoveItem(int, int) override { RaiseNotSupported(); }
    void FreeItem(const QVariant&) override { RaiseNotSupported(); }

private:
    const std::vector<std::unique_ptr<T>>& items_;
};

} // namespace ui
