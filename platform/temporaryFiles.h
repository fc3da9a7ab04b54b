#pragma once

#include <chrono>
#include <filesystem>
#include <string>

// Files written under a temporary name beside their target and renamed over it once complete. The
// name ".<target name>.morvane-XXXXXX" says whose it is and for which target; the file holds an
// advisory lock for as long as its writer has it open, so that a later save of the same target can
// tell the leftover of a killed save from a save in progress, and remove it.
namespace platform {

// A temporary that nothing has touched for this long and that no process holds is stale.
inline constexpr std::chrono::minutes kStaleTemporaryAge{5};

struct TemporaryFile {
    int handle = -1; // open for reading and writing, locked; -1 when creation failed (errno says why)
    std::string path;
};

// Removes the stale temporaries of `target`, then creates a new one (mode 0600) beside it.
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target);

// Removes temporaries of `target` older than kStaleTemporaryAge that no process holds locked.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// The name pattern of the temporaries of `target`, "XXXXXX" standing for the unique part.
std::string TemporaryPattern(const std::filesystem::path& target);

} // namespace platform
