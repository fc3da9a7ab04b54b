#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> definedDynamicSymbols(const std::string& library) {
    const std::string command = "nm -D --defined-only " + library;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), n);
    }
    pclose(pipe);
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExportedSymbols, AreExactlyThePublicEntryPoints) {
    std::vector<std::string> expected = {"constat",
                                         "findiis",
                                         "getiis",
                                         "iiswrite",
                                         "lpread",
                                         "lprewrite",
                                         "lpwrite",
                                         "getcallbackinfo",
                                         "getdblparam",
                                         "getintparam",
                                         "getlpcallbackfunc",
                                         "getmipcallbackfunc",
                                         "getproblimits",
                                         "infodblparam",
                                         "infointparam",
                                         "loadctype",
                                         "loadlp",
                                         "loadnlp",
                                         "loadnltype",
                                         "loadquad",
                                         "mipoptimize",
                                         "objsa",
                                         "optimize",
                                         "rhssa",
                                         "setdblparam",
                                         "setdefaults",
                                         "setintparam",
                                         "setlpcallbackfunc",
                                         "setmessagehandler",
                                         "setmipcallbackfunc",
                                         "solution",
                                         "testnltype",
                                         "unloadprob",
                                         "varstat"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(definedDynamicSymbols(LINDRAL_LIBRARY_FILE), expected);
}

} // namespace
