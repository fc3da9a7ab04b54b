#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The parsers that read files by name get each fuzz input as a file of their own.
namespace fuzzing {

// Writes the input to a file of this process (in /dev/shm when there is one) and returns its path;
// every call overwrites the same file, with the given extension.
const std::string& InputFile(const std::uint8_t* data, std::size_t size, const std::string& extension);

} // namespace fuzzing
