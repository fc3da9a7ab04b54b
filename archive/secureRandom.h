#pragma once

#include <cstddef>
#include <cstdint>

// Unpredictable bytes from the system's secure random source, for salts, encryption headers and wiping.
namespace archive {

void SecureRandomBytes(std::uint8_t* buffer, std::size_t count);
// Each byte drawn evenly from 0 to `limit` - 1.
void SecureRandomBelow(std::uint8_t* buffer, std::size_t count, unsigned limit);

} // namespace archive
