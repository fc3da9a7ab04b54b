#include "solver/parameters.h"

#include <atomic>

namespace lindral {
namespace {

// Shared by every problem, without a lock beyond what atomics give: they only switch how the library talks.
std::array<std::atomic<int>, ProcessParameterCount> processParameters{};

} // namespace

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
