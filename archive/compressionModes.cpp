#include "archive/compressionModes.h"

namespace archive {

std::int64_t BufferSizeForMode(int mode) {
    if (mode >= 1 && mode <= 3)
        return 512 * 1024;
    if (mode >= 7 && mode <= 9)
        return 1536 * 1024;
    return 1024 * 1024;
}

TAKCompressionLevel LevelOfMode(int mode) {
    if (mode >= 1 && mode <= 3)
        return TAKCompressionLevel::clFastest;
    if (mode >= 4 && mode <= 6)
        return TAKCompressionLevel::clNormal;
    if (mode >= 7 && mode <= 9)
        return TAKCompressionLevel::clMax;
    return TAKCompressionLevel::clNone;
}

int ModeOfLevel(TAKCompressionLevel level) {
    switch (level) {
    case TAKCompressionLevel::clFastest:
        return 1;
    case TAKCompressionLevel::clNormal:
        return 6;
    case TAKCompressionLevel::clMax:
        return 9;
    case TAKCompressionLevel::clNone:
        break;
    }
    return 0;
}

std::array<std::uint8_t, 2> ZlibHeaderForMode(int mode) {
    if (mode == 1 || mode == 2)
        return {0x78, 0x01};
    if (mode == 3 || mode == 4)
        return {0x78, 0x5E};
    if (mode == 5 || mode == 6)
        return {0x78, 0x9C};
    if (mode == 0 || (mode >= 7 && mode <= 9))
        return {0x78, 0xDA};
    return {0, 0};
}

} // namespace archive
