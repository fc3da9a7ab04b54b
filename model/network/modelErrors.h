#pragma once

#include "platform/exception.h"

namespace model {

// An object was taken for a class it does not belong to.
class EInvalidCast : public platform::Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

} // namespace model
