#pragma once

#include "solver/engineRun.h"

#include <cstdint>
#include <optional>

namespace lindral {

// The engine of the non-smooth problem types: a penalty-based population search.
EngineDescriptor nspEngine(SolverControl& control);

// While one lives, population searches on this thread start their generator from the given seed instead
// of the clock, so that runs repeat.
class FixedSearchSeed {
public:
    explicit FixedSearchSeed(std::int32_t seed);
    ~FixedSearchSeed();
    FixedSearchSeed(const FixedSearchSeed&) = delete;
    FixedSearchSeed& operator=(const FixedSearchSeed&) = delete;

private:
    std::optional<std::int32_t> previous_;
};

} // namespace lindral
