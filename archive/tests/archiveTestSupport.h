#pragma once

#include "archive/arkivo.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the archive tests: fixture paths, file bytes, the fixture contents rebuilt from
// their generators (as make_fixtures.py makes them), external tools and a directory listing.
namespace archive_test {

std::filesystem::path fixture(const std::string& name);
std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// "runoff i i*i%997\n" for i < 2000, and the high bytes of a 32-bit linear congruential generator.
std::string textContent();
std::string binaryContent(std::size_t count = 3000);

archive::WideString wide(const std::string& utf8);
archive::WideString wide(const std::filesystem::path& path);

// Runs a shell command; returns its exit status and fills `output` with what it printed on stdout.
int runCommand(const std::string& command, std::string* output = nullptr);
std::string quoted(const std::filesystem::path& path);

// The central directory of an archive file as the directory manager reads it.
std::vector<archive::TDirItem> readDirectory(const std::filesystem::path& path,
                                             std::int64_t* stubSize = nullptr);

// All entry names of an open archive through FindFirstEntry / FindNextEntry with "*".
std::vector<archive::WideString> entryNames(archive::TArkivo& archiver);

// The bytes of one entry through ExtractEntryToStream.
std::string extract(archive::TArkivo& archiver, const archive::WideString& name);

// Writes an archive of the given (name, data) entries with default settings.
void writeArchive(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::string>>& entries);

// While it lives, no file of this process may grow beyond `bytes`: writes past them fail as on a full
// disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uintmax_t savedSoft_ = 0;
};

} // namespace archive_test

namespace archive_test {

// Bytes from hexadecimal digits and back (lower case), for pasted test vectors.
std::string fromHex(std::string_view hex);
std::string toHex(std::string_view bytes);

} // namespace archive_test
