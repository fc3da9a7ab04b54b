#include "tslib/fileVersion.h"

#include "platform/exception.h"
#include "platform/textFormat.h"
#include "tslib/buildVersion.h"
#include "tslib/errors.h"

#include <cerrno>
#include <unistd.h>

namespace tslib {

TFileVersion ProgramVersion() {
    return {MORVANE_VERSION_MAJOR, MORVANE_VERSION_MINOR, MORVANE_VERSION_RELEASE, MORVANE_VERSION_BUILD};
}

std::string FormatFileVersion(const TFileVersion& v, int detail) {
    switch (detail) {
    case 0:
        return platform::formatText("%d.%d", v.Major, v.Minor);
    case 1:
        return platform::formatText("%d.%d.%d", v.Major, v.Minor, v.Release);
    case 2:
        return platform::formatText("%d.%d.%d.%d", v.Major, v.Minor, v.Release, v.Build);
    case 3:
        return platform::formatText("%d.%d.%d (.%d)", v.Major, v.Minor, v.Release, v.Build);
    default:
        AssertionFailure();
    }
}

std::string GetFileVersionString(const std::string& fileName, int detail) {
    if (::access(fileName.c_str(), R_OK) != 0)
        throw platform::Exception(
            platform::formatText("System error in function GetFileVersionInfoSize. Error code: %d", errno));
    return FormatFileVersion(ProgramVersion(), detail);
}

} // namespace tslib
