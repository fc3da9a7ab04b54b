#include "solver/parameters.h"

#include <atomic>

namespace lindral {
namespace {

// Shared by every problem, without a lock beyond what atomics give: they only switch how the library talks.
std::array<std::atomic<int>, ProcessParameterCount> processParameters{};

template <typename Table> int indexOf(const Table& table, int id) {
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (table[i].id == id) {
            return i;
        }
    }
    return -1;
}

} // namespace

int intParameterIndex(int id) {
    return indexOf(IntParameters, id);
}
int realParameterIndex(int id) {
    return indexOf(RealParameters, id);
}

int processParameter(int index) {
    return processParameters[index].load(std::memory_order_relaxed);
}
void setProcessParameter(int index, int value) {
    processParameters[index].store(value, std::memory_order_relaxed);
}

void ParameterValues::setDefaults() {
    for (std::size_t i = ProcessParameterCount; i < IntParameters.size(); ++i) {
        ints[i] = IntParameters[i].defaultValue;
    }
    for (std::size_t i = 0; i < RealParameters.size(); ++i) {
        reals[i] = RealParameters[i].defaultValue;
    }
}

} // namespace lindral
