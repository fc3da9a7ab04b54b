#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The program's own stand-in for the registry: text values by name under key paths such as
// "Software/Zelta/General". Typed helpers store numbers in decimal and Booleans as "True"/"False".
namespace platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<std::string> readString(std::string_view keyPath, std::string_view name) const = 0;
    virtual void writeString(std::string_view keyPath, std::string_view name, std::string_view value) = 0;
    // True when the value existed.
    virtual bool deleteValue(std::string_view keyPath, std::string_view name) = 0;
    virtual bool keyExists(std::string_view keyPath) const = 0;

    // nullopt when absent; EConvertError when the stored text is not of the type asked for.
    std::optional<std::int32_t> readInteger(std::string_view keyPath, std::string_view name) const;
    std::optional<bool> readBool(std::string_view keyPath, std::string_view name) const;
    void writeInteger(std::string_view keyPath, std::string_view name, std::int32_t value);
    void writeBool(std::string_view keyPath, std::string_view name, bool value);
};

// Key paths are compared without leading, trailing or doubled slashes.
std::string normalizedKeyPath(std::string_view keyPath);

// Values held in memory only: the tests' store, and the base of the file store.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::string> readString(std::string_view keyPath, std::string_view name) const override;
    void writeString(std::string_view keyPath, std::string_view name, std::string_view value) override;
    bool deleteValue(std::string_view keyPath, std::string_view name) override;
    bool keyExists(std::string_view keyPath) const override;

protected:
    using Keys = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
    Keys keys_;
};

// Values kept in a small text file, rewritten atomically (temporary file and rename) with mode 0600
// after every change, because it holds the scrambled database password.
class FileSettingsStore : public MemorySettingsStore {
public:
    // Reads the file when it exists; a missing file is an empty store.
    explicit FileSettingsStore(std::filesystem::path file);

    // The program's file in the user's configuration folder.
    static std::filesystem::path defaultFile();

    void writeString(std::string_view keyPath, std::string_view name, std::string_view value) override;
    bool deleteValue(std::string_view keyPath, std::string_view name) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void save() const;

    std::filesystem::path file_;
};

} // namespace platform
