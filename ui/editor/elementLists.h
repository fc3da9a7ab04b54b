#pragma once

#include "platform/exception.h"

#include <cstddef>
#include <vector>

namespace ui {

// The item at `index` of one of the canvas's element lists; an index outside it is a range error.
template <typename T> T* listItem(const std::vector<T*>& list, int index) {
    if (!(index >= 0 && index < static_cast<int>(list.size())))
        throw platform::ERangeError();
    return list[static_cast<std::size_t>(index)];
}

} // namespace ui
