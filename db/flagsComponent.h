#pragma once

#include "tslib/flags.h"

namespace db {

// The flag definitions that every series the program creates receives: the database module keeps
// one, and the scenario file and the series designer make their own for the series they build.
class TFlagsComponent : public tslib::TFlags {
public:
    TFlagsComponent();
};

} // namespace db
