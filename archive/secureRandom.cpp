#include "archive/secureRandom.h"

#include "platform/exception.h"

#include <climits>
#include <openssl/rand.h>

namespace archive {

void SecureRandomBytes(std::uint8_t* buffer, std::size_t count) {
    // Never fall back to a guessable source: without good randomness nothing is encrypted.
    if (count > 0 && (count > INT_MAX || RAND_bytes(buffer, static_cast<int>(count)) != 1))
        throw platform::EPlatformError("The system's secure random source failed");
}

void SecureRandomBelow(std::uint8_t* buffer, std::size_t count, unsigned limit) {
    // Rejecting the values past the last whole multiple of `limit` keeps every value equally likely.
    const unsigned accepted = 256 / limit * limit;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        do
            SecureRandomBytes(&byte, 1);
        while (byte >= accepted);
        buffer[i] = static_cast<std::uint8_t>(byte % limit);
    }
}

} // namespace archive
