#include "platform/settingsStore.h"

#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/programPaths.h"
#include "platform/temporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void checkName(std::string_view name) {
    if (name.empty() || name.find_first_of("=\n\r[]") != std::string_view::npos)
        throw EPlatformError("Invalid settings value name '" + std::string(name) + "'");
}

std::string escapeValue(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string unescapeValue(std::string_view text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const char next = text[++i];
        value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return value;
}

[[noreturn]] void raiseSystemError(const std::string& what, const std::filesystem::path& path) {
    throw EPlatformError(what + " '" + path.string() + "': " + std::strerror(errno));
}

} // namespace

std::optional<std::int32_t> SettingsStore::readInteger(std::string_view keyPath,
                                                       std::string_view name) const {
    const auto text = readString(keyPath, name);
    if (!text)
        return std::nullopt;
    return toInteger(*text);
}

std::optional<bool> SettingsStore::readBool(std::string_view keyPath, std::string_view name) const {
    const auto text = readString(keyPath, name);
    if (!text)
        return std::nullopt;
    if (*text == "True")
        return true;
    if (*text == "False")
        return false;
    throw EConvertError("'" + *text + "' is not a valid boolean value");
}

void SettingsStore::writeInteger(std::string_view keyPath, std::string_view name, std::int32_t value) {
    writeString(keyPath, name, formatInteger(value));
}

void SettingsStore::writeBool(std::string_view keyPath, std::string_view name, bool value) {
    writeString(keyPath, name, value ? "True" : "False");
}

std::string normalizedKeyPath(std::string_view keyPath) {
    std::string path;
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        const auto end = std::min(keyPath.find('/', start), keyPath.size());
        if (end > start) {
            if (!path.empty())
                path += '/';
            path += keyPath.substr(start, end - start);
        }
        start = end + 1;
    }
    if (path.empty() || path.find_first_of("\n\r[]") != std::string::npos)
        throw EPlatformError("Invalid settings key '" + std::string(keyPath) + "'");
    return path;
}

std::optional<std::string> MemorySettingsStore::readString(std::string_view keyPath,
                                                           std::string_view name) const {
    const auto key = keys_.find(normalizedKeyPath(keyPath));
    if (key == keys_.end())
        return std::nullopt;
    const auto value = key->second.find(name);
    if (value == key->second.end())
        return std::nullopt;
    return value->second;
}

void MemorySettingsStore::writeString(std::string_view keyPath, std::string_view name,
                                      std::string_view value) {
    checkName(name);
    keys_[normalizedKeyPath(keyPath)][std::string(name)] = std::string(value);
}

bool MemorySettingsStore::deleteValue(std::string_view keyPath, std::string_view name) {
    const auto key = keys_.find(normalizedKeyPath(keyPath));
    if (key == keys_.end())
        return false;
    const auto value = key->second.find(name);
    if (value == key->second.end())
        return false;
    key->second.erase(value);
    return true;
}

bool MemorySettingsStore::keyExists(std::string_view keyPath) const {
    return keys_.find(normalizedKeyPath(keyPath)) != keys_.end();
}

FileSettingsStore::FileSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

std::filesystem::path FileSettingsStore::defaultFile() {
    return userConfigFolder() / "Zelta" / "morvane.ini";
}

void FileSettingsStore::writeString(std::string_view keyPath, std::string_view name, std::string_view value) {
    const Keys before = keys_;
    MemorySettingsStore::writeString(keyPath, name, value);
    try {
        save();
    } catch (...) {
        keys_ = before;
        throw;
    }
}

bool FileSettingsStore::deleteValue(std::string_view keyPath, std::string_view name) {
    const Keys before = keys_;
    if (!MemorySettingsStore::deleteValue(keyPath, name))
        return false;
    try {
        save();
    } catch (...) {
        keys_ = before;
        throw;
    }
    return true;
}

void FileSettingsStore::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in)
        return;
    Keys loaded;
    std::string line;
    std::string key;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            key = normalizedKeyPath(std::string_view(line).substr(1, line.size() - 2));
            loaded[key];
            continue;
        }
        const auto equals = line.find('=');
        if (key.empty() || equals == std::string::npos || equals == 0)
            throw EPlatformError("Settings file '" + file_.string() + "', line " +
                                 std::to_string(lineNumber) + ": not a value line");
        loaded[key][line.substr(0, equals)] = unescapeValue(std::string_view(line).substr(equals + 1));
    }
    keys_ = std::move(loaded);
}

void FileSettingsStore::save() const {
    std::ostringstream text;
    for (const auto& [key, values] : keys_) {
        text << '[' << key << "]\n";
        for (const auto& [name, value] : values)
            text << name << '=' << escapeValue(value) << '\n';
        text << '\n';
    }
    const std::string content = text.str();

    const auto folder = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw EPlatformError("Cannot create the settings folder '" + folder.string() +
                             "': " + error.message());

    const TemporaryFile created = CreateTemporaryBeside(file_);
    const std::string& temporary = created.path;
    const int fd = created.handle;
    if (fd < 0)
        raiseSystemError("Cannot create a temporary settings file in", folder);
    int failure = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 ? 0 : errno;
    for (std::size_t done = 0; failure == 0 && done < content.size();) {
        const auto n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno != EINTR)
            failure = errno;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    // Renamed while it is still open, and so locked: no clean-up of another save takes it for a leftover.
    if (failure == 0 && std::rename(temporary.c_str(), file_.c_str()) != 0)
        failure = errno;
    ::close(fd);
    if (failure != 0) {
        ::unlink(temporary.c_str());
        errno = failure;
        raiseSystemError("Cannot write the settings file", file_);
    }
}

} // namespace platform
