#pragma once

#include <cstddef>

// The bytes requested through operator new by the whole test program (the library included) since it
// started: the difference over a call bounds what the call allocated at any moment.
std::size_t bytesAllocated();
