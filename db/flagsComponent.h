#pragma once

#include "tslib/builtInFlags.h"

namespace db {

// The database module's flag definitions: the built-in flags that every series the program creates
// receives.
class TFlagsComponent : public tslib::TBuiltInFlags {};

} // namespace db
