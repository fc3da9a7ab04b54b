#pragma once

#include <filesystem>
#include <string>

// Files written under a temporary name beside their target and renamed over it once complete. The
// name ".<target name>.morvane-XXXXXX" says that it is ours; the file holds an advisory lock for as
// long as its writer has it open, and the system drops that lock when the writer dies. So any later
// save into the folder tells the leftover of a killed save from a save in progress, whatever their
// ages, and removes the leftover.
namespace platform {

struct TemporaryFile {
    int handle = -1; // open for reading and writing, locked; -1 when creation failed (errno says why)
    std::string path;
};

// Removes the leftovers in the folder of `target`, then creates a new temporary (mode 0600) beside it.
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target);

// Removes every temporary of ours in `folder` (empty: the current folder) whose writer is no longer running;
// a temporary that a running save holds is never touched.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// The name pattern of the temporaries of `target`, "XXXXXX" standing for the unique part.
std::string TemporaryPattern(const std::filesystem::path& target);

} // namespace platform
