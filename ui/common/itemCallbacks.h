#pragma once

#include <QVariant>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace ui {

// The item of a hook call, read back as the class the hook takes; an item of another class is refused.
template <typename T> T& HookItem(const QVariant& item) {
    T* object = item.value<T*>();
    if (!object)
        throw std::invalid_argument("the item is not of the class the hook takes");
    return *object;
}

// A hook of the properties table on one of its items, set from a function typed on the listed class T
// (taking T&, returning a Boolean or nothing); empty when not set.
class TItemCallback {
public:
    TItemCallback() = default;
    TItemCallback(std::nullptr_t) {}
    template <typename R, typename T>
    TItemCallback(std::function<R(T&)> hook)
        : call_([hook = std::move(hook)](const QVariant& item) { hook(HookItem<T>(item)); }) {
        static_assert(!std::is_pointer_v<T>, "an item hook takes the item, not a variable for one");
    }
    template <typename F>
    requires(!std::is_same_v<F, TItemCallback> && !std::is_null_pointer_v<F>) TItemCallback(F hook)
        : TItemCallback(std::function{std::move(hook)}) {}

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()(const QVariant& item) const { call_(item); }

private:
    std::function<void(const QVariant&)> call_;
};

// A hook of the properties table that makes an item, set from a function typed on the listed class T
// (taking a variable T*& that it sets to the new object, null when cancelled); empty when not set. The
// table shows the new object from its list.
class TNewItemCallback {
public:
    TNewItemCallback() = default;
    TNewItemCallback(std::nullptr_t) {}
    template <typename R, typename T>
    TNewItemCallback(std::function<R(T*&)> hook)
        : call_([hook = std::move(hook)] {
              T* item = nullptr;
              hook(item);
          }) {}
    template <typename F>
    requires(!std::is_same_v<F, TNewItemCallback> && !std::is_null_pointer_v<F>) TNewItemCallback(F hook)
        : TNewItemCallback(std::function{std::move(hook)}) {}

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()() const { call_(); }

private:
    std::function<void()> call_;
};

} // namespace ui
