#pragma once

#include <string>

// Version texts of the program's files. The version comes from the project version at build time.
namespace tslib {

struct TFileVersion {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

// The version the program was built with.
TFileVersion ProgramVersion();

// Detail 0 "1.2", 1 "1.2.3", 2 "1.2.3.4", 3 "1.2.3 (.4)"; another detail is an assertion failure.
std::string FormatFileVersion(const TFileVersion& version, int detail);

// The version text of one of the program's files (the program version). A file that cannot be read
// raises "System error in function GetFileVersionInfoSize. Error code: " and the system error code.
std::string GetFileVersionString(const std::string& fileName, int detail);

} // namespace tslib
