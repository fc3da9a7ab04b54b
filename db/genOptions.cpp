#include "db/genOptions.h"

#include "platform/exception.h"
#include "platform/numberText.h"
#include "tslib/scramble.h"
#include "tslib/textHelpers.h"

#include <cstdlib>
#include <functional>
#include <limits>

namespace db {

namespace {

using Reader = std::function<void(const std::string&)>;

std::int16_t toSmallInteger(const std::string& text) {
    const auto value = platform::toInteger(text);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw platform::ERangeError();
    return static_cast<std::int16_t>(value);
}

// The scrambling takes at most 255 bytes: a longer password is kept as scrambled pieces joined by '-',
// which no scrambled text contains, so a password of up to 255 bytes is stored as it always was.
constexpr std::size_t kScrambledPiece = 255;
constexpr char kPieceSeparator = '-';

std::string scrambledPassword(const std::string& password, std::uint16_t key) {
    std::string text = tslib::ScrambleString(password.substr(0, kScrambledPiece), key);
    for (std::size_t start = kScrambledPiece; start < password.size(); start += kScrambledPiece)
        text += kPieceSeparator + tslib::ScrambleString(password.substr(start, kScrambledPiece), key);
    return text;
}

std::string unscrambledPassword(const std::string& text, std::uint16_t key) {
    std::string password;
    std::size_t start = 0;
    for (std::size_t end = text.find(kPieceSeparator); end != std::string::npos;
         start = end + 1, end = text.find(kPieceSeparator, start))
        password += tslib::UnscrambleString(text.substr(start, end - start), key);
    return password + tslib::UnscrambleString(text.substr(start), key);
}

} // namespace

std::vector<std::string> TGenApplicationOptions::Load(const platform::SettingsStore& machine,
                                                      const platform::SettingsStore& user) {
    const std::vector<std::pair<const char*, Reader>> values = {
        {"LastLogonUser", [this](const std::string& text) { User = text; }},
        {"LastLogonService", [this](const std::string& text) { Service = text; }},
        {"LastLogonServer", [this](const std::string& text) { Server = text; }},
        {"LastLogonPassword",
         [this](const std::string& text) { Password = unscrambledPassword(text, PasswordKey); }},
        {"LastLogonPort", [this](const std::string& text) { Port = platform::toInteger(text); }},
        {"AutoConnect", [this](const std::string& text) { AutoConnect = tslib::StrToBoolean(text); }},
        {"LocalCoordinateSystem",
         [this](const std::string& text) { LocalCoordinateSystem = toSmallInteger(text); }},
        {"DatabaseEncoding", [this](const std::string& text) { DatabaseEncoding = toSmallInteger(text); }},
    };
    std::vector<std::string> skipped;
    for (const platform::SettingsStore* store : {&machine, &user}) {
        for (const auto& [name, read] : values) {
            try {
                if (const auto text = store->readString(KeyPath, name))
                    read(*text);
            } catch (const platform::Exception&) {
                skipped.emplace_back(name);
            }
        }
    }
    return skipped;
}

void TGenApplicationOptions::Save(platform::SettingsStore& user) const {
    user.writeString(KeyPath, "LastLogonUser", User);
    user.writeString(KeyPath, "LastLogonService", Service);
    user.writeString(KeyPath, "LastLogonServer", Server);
    user.writeString(KeyPath, "LastLogonPassword", scrambledPassword(Password, PasswordKey));
    user.writeInteger(KeyPath, "LastLogonPort", Port);
    user.writeString(KeyPath, "AutoConnect", tslib::BooleanToStr(AutoConnect));
    user.writeInteger(KeyPath, "LocalCoordinateSystem", LocalCoordinateSystem);
    user.writeInteger(KeyPath, "DatabaseEncoding", DatabaseEncoding);
}

std::unique_ptr<platform::SettingsStore> OpenOptionsFile(const std::filesystem::path& file,
                                                         std::vector<std::string>& problems) {
    try {
        return std::make_unique<platform::FileSettingsStore>(file);
    } catch (const platform::Exception& error) {
        problems.emplace_back(error.what());
        return std::make_unique<platform::MemorySettingsStore>();
    }
}

std::filesystem::path MachineOptionsFile() {
    std::string folders = std::getenv("XDG_CONFIG_DIRS") ? std::getenv("XDG_CONFIG_DIRS") : "";
    const auto first = folders.substr(0, folders.find(':'));
    return std::filesystem::path(first.empty() ? "/etc/xdg" : first) / "Zelta" / "morvane.ini";
}

std::filesystem::path UserOptionsFile() {
    return platform::FileSettingsStore::defaultFile();
}

} // namespace db
