#pragma once

#include "platform/settingsStore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace db {

// The application options that remember the last login, under Software/Zelta/General.
class TGenApplicationOptions {
public:
    static constexpr const char* KeyPath = "Software/Zelta/General";
    static constexpr std::uint16_t PasswordKey = 6238;

    std::string User;
    std::string Service; // the database name
    std::string Server = "localhost";
    std::string Password;
    std::int32_t Port = 5432;
    bool AutoConnect = false; // remember the password
    std::int16_t LocalCoordinateSystem = 0;
    std::int16_t DatabaseEncoding = 1;

    // Reads the machine-wide store, then the user's, so the user's values win. A value that does not
    // exist leaves its field alone; one that cannot be read is skipped (the field keeps what it had)
    // and its name is returned, so start-up goes on.
    std::vector<std::string> Load(const platform::SettingsStore& machine,
                                  const platform::SettingsStore& user);
    // Writes every value to the user's store.
    void Save(platform::SettingsStore& user) const;
};

// The store of an options file; a file that cannot be read gives an empty store and a line in `problems`,
// so start-up goes on with the defaults.
std::unique_ptr<platform::SettingsStore> OpenOptionsFile(const std::filesystem::path& file,
                                                         std::vector<std::string>& problems);

// Where the program keeps the options: a machine-wide file beside the system's configuration
// ($XDG_CONFIG_DIRS, else /etc/xdg) and the user's own file.
std::filesystem::path MachineOptionsFile();
std::filesystem::path UserOptionsFile();

} // namespace db
