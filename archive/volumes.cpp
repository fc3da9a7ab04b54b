#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/defaultPrompts.h"
#include "archive/volumeStreams.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"

#include <algorithm>
#include <limits>

namespace archive {

namespace {

WideString twoDigits(int n) {
    const std::string digits = std::to_string(n);
    return Utf8Decode(std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits);
}

WideString threeDigits(int n) {
    const std::string digits = std::to_string(n);
    return Utf8Decode(std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits);
}

bool hasLowerCase(WideStringView s) {
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; });
}

bool isExeName(WideStringView name) {
    return UniLowerCase(name).find(u".exe") != WideString::npos;
}

// A numbered split volume's name with the other case of the letter in ".z01"; empty for other names.
WideString otherSpelling(WideStringView name) {
    const std::size_t n = name.size();
    if (n < 4 || name[n - 4] != u'.' ||
        !std::all_of(name.end() - 2, name.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return {};
    WideString other(name);
    if (other[n - 3] == u'z')
        other[n - 3] = u'Z';
    else if (other[n - 3] == u'Z')
        other[n - 3] = u'z';
    else
        return {};
    return other;
}

} // namespace

void TAKBaseArchiver::DoCopyTempFileProgress(double progress, TAKProgressPhase phase) {
    if (!Events.OnCopyTempFileProgress)
        return;
    bool cancel = false;
    Events.OnCopyTempFileProgress(*this, progress, phase, cancel);
    cancel_ = cancel_ || cancel;
}

bool TAKBaseArchiver::DoRequestBlankVolume(int volume, WideString& volumeFileName) {
    // A spanned volume needs someone to put in a disk.
    const bool spanning = spanningMode_ == TAKSpanningMode::smSpanning;
    if (!Events.OnRequestBlankVolume)
        return spanning &&
               !AskOkCancel(platform::formatText(platform::tr("Please insert a blank disk #%d"), volume + 1));
    bool cancel = spanning;
    Events.OnRequestBlankVolume(*this, volume + 1, volumeFileName, cancel);
    return cancel;
}

bool TAKBaseArchiver::DoRequestFirstVolume(WideString& volumeFileName) {
    // The disks of a spanned archive carry files of one name: only someone changing disks tells them apart.
    const bool spanning = spanningMode_ == TAKSpanningMode::smSpanning;
    if (!Events.OnRequestFirstVolume)
        return spanning ? !AskOkCancel(platform::tr("Please insert the first disk"))
                        : !UniFileExists(volumeFileName);
    bool cancel = spanning || !UniFileExists(volumeFileName);
    Events.OnRequestFirstVolume(*this, volumeFileName, cancel);
    return cancel;
}

bool TAKBaseArchiver::DoRequestLastVolume(WideString& volumeFileName) {
    if (!Events.OnRequestLastVolume) {
        if (spanningMode_ != TAKSpanningMode::smSpanning)
            return !UniFileExists(volumeFileName);
        if (!AskOkCancel(platform::tr("Please insert the last disk")))
            return true;
        while (!UniFileExists(volumeFileName))
            if (!AskOkCancel(platform::formatText(
                    platform::tr(
                        "File '%s' not found on inserted disk. Please insert last disk with required file"),
                    Utf8Encode(volumeFileName))))
                return true;
        return false;
    }
    bool cancel = !UniFileExists(volumeFileName);
    Events.OnRequestLastVolume(*this, volumeFileName, cancel);
    return cancel;
}

bool TAKBaseArchiver::DoRequestMiddleVolume(int volume, WideString& volumeFileName) {
    const bool spanning = spanningMode_ == TAKSpanningMode::smSpanning;
    if (!Events.OnRequestMiddleVolume)
        return spanning
                   ? !AskOkCancel(platform::formatText(platform::tr("Please insert disk #%d"), volume + 1))
                   : !UniFileExists(volumeFileName);
    bool cancel = spanning || !UniFileExists(volumeFileName);
    Events.OnRequestMiddleVolume(*this, volume + 1, volumeFileName, cancel);
    return cancel;
}

void TAKBaseArchiver::SetSpanningMode(TAKSpanningMode mode) {
    if (open_)
        throw platform::Exception("Cannot set spanning mode on open archive");
    spanningMode_ = mode;
}

bool TAKBaseArchiver::HasStub() const {
    // Not the bytes before the first entry: Info-ZIP's split archives start with a marker there.
    return stubNaming_ || !SFXStub.empty() || isExeName(UniExtPart(fileName_));
}

WideString TAKBaseArchiver::VolumeFileName(int volume, bool last) const {
    const bool stub = HasStub();
    const WideString extension = UniExtPart(fileName_);
    const WideString base = fileName_.substr(0, fileName_.size() - extension.size());
    if (spanningMode_ == TAKSpanningMode::smSplitting) {
        // A self-extracting archive starts with the program and ends with the directory.
        if (last)
            return stub ? base + u".ZIP" : fileName_;
        if (volume == 0 && stub)
            return base + u".exe";
    }
    if (SpanningOptions.AdvancedNaming)
        return base + u"_" + threeDigits(volume + 1) + extension;
    if (spanningMode_ == TAKSpanningMode::smSpanning)
        return stub ? base + u".exe" : fileName_;
    if (stub)
        return base + u".Z" + twoDigits(volume + 1);
    // The case of the extension decides, as the volumes of other tools on case-sensitive systems are
    // found: data.zip has data.z01, DATA.ZIP has DATA.Z01.
    return base + (extension.empty() || hasLowerCase(extension) ? u".z" : u".Z") + twoDigits(volume + 1);
}

WideString TAKBaseArchiver::FoundVolumeFileName(int volume, bool last) const {
    WideString name = VolumeFileName(volume, last);
    if (!UniFileExists(name)) {
        const WideString other = otherSpelling(name);
        if (!other.empty() && UniFileExists(other))
            return other;
    }
    return name;
}

void TAKBaseArchiver::ReadArchive() {
    spanningMode_ = TAKSpanningMode::smNone;
    TEndOfCentralDir record;
    std::int64_t position = -1;
    std::uint32_t lastVolume = 0;
    if (dirManager_->FindEndOfCentralDir(record, position)) {
        lastVolume = dirManager_->LastVolume(record, position);
        if (lastVolume != 0)
            spanningMode_ = DetectSpanningMode();
    } else if (isExeName(fileName_)) {
        // The first volume of a split self-extracting archive, whose directory is in its last volume.
        spanningMode_ = TAKSpanningMode::smSplitting;
        const WideString last = VolumeFileName(0, true);
        spanningMode_ = TAKSpanningMode::smNone;
        if (UniFileExists(last)) {
            TTntFileStream file(last, openMode_);
            TAKDirManager probe(file, Name, Options);
            if (probe.FindEndOfCentralDir(record, position))
                lastVolume = probe.LastVolume(record, position);
            if (lastVolume != 0)
                spanningMode_ = TAKSpanningMode::smSplitting;
        }
    }
    if (spanningMode_ != TAKSpanningMode::smNone) {
        std::vector<std::unique_ptr<TStream>> volumes;
        for (std::uint32_t n = 0; n <= lastVolume; ++n)
            volumes.push_back(OpenVolume(static_cast<int>(n), static_cast<int>(lastVolume)));
        volumeCount_ = static_cast<int>(volumes.size());
        auto chain = std::make_unique<TVolumeChain>(std::move(volumes));
        std::vector<std::int64_t> starts;
        for (int n = 0; n <= volumeCount_; ++n)
            starts.push_back(n < volumeCount_ ? chain->VolumeStart(n) : chain->Size());
        stream_ = std::move(chain);
        dirManager_ = std::make_unique<TAKDirManager>(*stream_, Name, Options);
        dirManager_->VolumeStarts = std::move(starts);
    }
    dirManager_->ReadCentralDirectory();
}

TAKSpanningMode TAKBaseArchiver::DetectSpanningMode() {
    spanningMode_ = TAKSpanningMode::smSplitting;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (UniFileExists(FoundVolumeFileName(0, false)))
            return TAKSpanningMode::smSplitting;
        SpanningOptions.AdvancedNaming = !SpanningOptions.AdvancedNaming;
    }
    // The volumes of a self-extracting archive, found from its last one.
    stubNaming_ = true;
    if (UniFileExists(FoundVolumeFileName(0, false)))
        return TAKSpanningMode::smSplitting;
    stubNaming_ = false;
    if (isExeName(fileName_))
        return TAKSpanningMode::smNone;
    return TAKSpanningMode::smSpanning;
}

std::unique_ptr<TStream> TAKBaseArchiver::OpenVolume(int volume, int lastVolume) {
    WideString name = FoundVolumeFileName(volume, volume == lastVolume);
    for (;;) {
        const bool cancelled = volume == 0            ? DoRequestFirstVolume(name)
                               : volume == lastVolume ? DoRequestLastVolume(name)
                                                      : DoRequestMiddleVolume(volume, name);
        if (cancelled)
            Raise(native::VolumeCancelled);
        if (UniFileExists(name))
            return std::make_unique<TTntFileStream>(name, openMode_);
    }
}

void TAKBaseArchiver::StageVolumes() {
    const WideString target = UniFullPath(fileName_);
    auto file = TTntFileStream::CreateBeside(target);
    try {
        stream_->SetPosition(0);
        file->CopyFrom(*stream_, stream_->Size());
    } catch (...) {
        const WideString name = file->FileName();
        file.reset();
        UniDeleteFile(name);
        throw;
    }
    // Offsets are positions in the chain already, and so in its copy.
    auto manager = std::make_unique<TAKDirManager>(*file, Name, Options);
    manager->Directory.Assign(Directory());
    manager->ArchiveComment = dirManager_->ArchiveComment;
    manager->StubSize = dirManager_->StubSize;
    manager->CentralDirOffset = dirManager_->CentralDirOffset;
    stagingName_ = file->FileName();
    stream_ = std::move(file);
    dirManager_ = std::move(manager);
}

} // namespace archive
