#pragma once

#include "archive/entryNames.h"

#include <cstdint>

// The option set of the archiver and the small enumerations of its properties.
namespace archive {

enum class TAKOverwriteMode { omPrompt, omAlways, omNever, omIfNewer, omIfOlder };

enum class TAKFileShareMode {
    smShareCompat,
    smShareExclusive,
    smShareDenyWrite,
    smShareDenyRead,
    smShareDenyNone
};

enum class TZip64Mode { zmDisabled, zmAuto, zmAlways };

struct TAKOptions {
    bool Recurse = true;
    TAKStorePathMode StorePath = TAKStorePathMode::spRelativePath;
    TAKFileShareMode ShareMode = TAKFileShareMode::smShareDenyNone;
    TAKOverwriteMode OverwriteMode = TAKOverwriteMode::omAlways;
    bool CreateDirs = true;
    bool ReplaceReadOnly = true;
    bool SetAttributes = true;
    std::int32_t SearchAttr = 10431;
    bool FlushBuffers = true;
    bool OEMFileNames = true;
};

} // namespace archive
