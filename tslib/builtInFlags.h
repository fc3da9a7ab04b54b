#pragma once

#include "tslib/flags.h"

namespace tslib {

// The flag definitions that every series the program creates receives: the 28 built-in flags, from
// COMMENT to DUMMY2BIT, with their descriptions. The database keeps one set of them, and the scenario
// file and the series designer make their own for the series they build.
class TBuiltInFlags : public TFlags {
public:
    TBuiltInFlags();
};

} // namespace tslib
