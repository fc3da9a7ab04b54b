#pragma once

#include <filesystem>

namespace platform {

// The folder of the running program, where locale/ and help/ lie beside it.
std::filesystem::path programFolder();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path userConfigFolder();

} // namespace platform
