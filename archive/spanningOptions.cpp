#include "archive/spanningOptions.h"

#include <algorithm>

namespace archive {

namespace {

constexpr std::int64_t kMinimumVolume = 65536;
constexpr std::int64_t kMB = 1048576;

} // namespace

void TAKSpanningOptions::SetCustomVolumeSize(std::int64_t size) {
    customVolumeSize_ = std::max(size, kMinimumVolume);
}

std::int64_t TAKSpanningOptions::VolumeLimit(int volume) const {
    if (volume == 0 && FirstVolumeSize > 0)
        return FirstVolumeSize;
    switch (VolumeSize) {
    case TAKVolumeSize::vsAutoDetect:
        return -1;
    case TAKVolumeSize::vsCustom:
        return customVolumeSize_;
    case TAKVolumeSize::vs1_44MB:
        return 1457664;
    case TAKVolumeSize::vs100MB:
        return 100 * kMB;
    case TAKVolumeSize::vs200MB:
        return 200 * kMB;
    case TAKVolumeSize::vs250MB:
        return 250 * kMB;
    case TAKVolumeSize::vs600MB:
        return 600 * kMB;
    case TAKVolumeSize::vs650MB:
        return 650 * kMB;
    case TAKVolumeSize::vs700MB:
        return 700 * kMB;
    case TAKVolumeSize::vs4700MB:
        return 4700 * kMB;
    }
    return -1;
}

std::string SpannedVolumeLabel(int volume) {
    const std::string number = std::to_string(volume + 1);
    return "pkback# " + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
}

} // namespace archive
