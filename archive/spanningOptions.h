#pragma once

#include <cstdint>
#include <string>

// How an archive is spread over volumes: one per removable disk (spanning) or numbered files side by
// side (splitting), and how large each volume may grow.
namespace archive {

enum class TAKSpanningMode { smNone, smSpanning, smSplitting };

enum class TAKVolumeSize {
    vsAutoDetect,
    vsCustom,
    vs1_44MB,
    vs100MB,
    vs200MB,
    vs250MB,
    vs600MB,
    vs650MB,
    vs700MB,
    vs4700MB
};

class TAKSpanningOptions {
public:
    // Volume names with "_" and a three-digit number instead of ".z01".
    bool AdvancedNaming = false;
    // The limit of the first volume; 0 means the limit of the others.
    std::int64_t FirstVolumeSize = 0;
    TAKVolumeSize VolumeSize = TAKVolumeSize::vsAutoDetect;

    std::int64_t CustomVolumeSize() const { return customVolumeSize_; }
    // Values below 65,536 are raised to it.
    void SetCustomVolumeSize(std::int64_t size);

    // The size limit of a volume in bytes; -1 for none (the free space of the disk decides).
    std::int64_t VolumeLimit(int volume) const;

private:
    std::int64_t customVolumeSize_ = 0;
};

// The label of the disk that holds spanned volume `volume` (counted from 0): "pkback# 001" for the first.
std::string SpannedVolumeLabel(int volume);

} // namespace archive
