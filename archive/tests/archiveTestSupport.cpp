#include "archive/tests/archiveTestSupport.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

namespace archive_test {

using namespace archive;

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(ARCHIVE_TEST_DATA) / name;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string textContent() {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "runoff " + std::to_string(i) + " " + std::to_string(i * i % 997) + "\n";
    return text;
}

std::string binaryContent(std::size_t count) {
    std::uint32_t x = 12345;
    std::string data;
    for (std::size_t i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        data += static_cast<char>(x >> 24);
    }
    return data;
}

WideString wide(const std::string& utf8) {
    return Utf8Decode(utf8);
}
WideString wide(const std::filesystem::path& path) {
    return Utf8Decode(path.string());
}

int runCommand(const std::string& command, std::string* output) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 4096> buffer{};
    std::string text;
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::vector<TDirItem> readDirectory(const std::filesystem::path& path, std::int64_t* stubSize) {
    static const std::string owner;
    static const TAKOptions options;
    TTntFileStream stream(wide(path), fmOpenRead);
    TAKDirManager manager(stream, owner, options);
    manager.ReadCentralDirectory();
    if (stubSize)
        *stubSize = manager.StubSize;
    std::vector<TDirItem> items;
    for (int i = 0; i < manager.Directory.Count(); ++i)
        items.push_back(manager.Directory.GetItem(i));
    return items;
}

std::vector<WideString> entryNames(TArkivo& archiver) {
    std::vector<WideString> names;
    TAKArchiveItem item;
    for (bool found = archiver.FindFirstEntry(u"*", item, u"", 10431); found;
         found = archiver.FindNextEntry(item))
        names.push_back(item.ItemFolder + item.ItemName);
    return names;
}

std::string extract(TArkivo& archiver, const WideString& name) {
    TMemoryStream out;
    archiver.ExtractEntryToStream(name, out);
    return out.Text();
}

void writeArchive(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmCreate);
    for (const auto& [name, data] : entries) {
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        archiver.AddEntryFromStream(wide(name), stream, 0, faArchive, 0, 0, true);
    }
    archiver.CloseArchiveFile();
}

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    savedSoft_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = savedSoft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace archive_test

namespace archive_test {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

} // namespace archive_test
