#pragma once

#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace model {

// The clean-ups that the wings above the network register with a scenario. When an item goes away,
// what those wings hold of it must go first; the network cannot name their classes, so it calls the
// hooks registered for the kind of item instead. The hooks of one kind run in the order they were
// added; a hook may free further items, whose own hooks then run in turn.
class TCleanupHooks {
public:
    template <typename T> void Add(std::function<void(const T& item)> hook) {
        hooks_.emplace_back(
            typeid(T), [hook = std::move(hook)](const void* item) { hook(*static_cast<const T*>(item)); });
    }

    // The kind is named at the call (GoingAway<TNet>(*this)), never deduced from the item's own class.
    template <typename T> void GoingAway(const std::type_identity_t<T>& item) const {
        for (const auto& [kind, hook] : hooks_)
            if (kind == typeid(T))
                hook(&item);
    }

private:
    std::vector<std::pair<std::type_index, std::function<void(const void*)>>> hooks_;
};

} // namespace model
