#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/volumeStreams.h"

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

// The layout of a new multi-volume archive: where each byte of the whole archive goes.
class VolumeLayout {
public:
    explicit VolumeLayout(const TAKSpanningOptions& options) : options_(options) {}

    // Places bytes that may be cut between volumes.
    void Spread(std::int64_t size) {
        while (size > 0) {
            if (Room() <= 0)
                NextVolume();
            const std::int64_t piece = std::min(size, Room());
            used_ += piece;
            position_ += piece;
            size -= piece;
        }
    }
    // Places bytes that stay in one volume and returns the volume and the offset in it; false when
    // they fit no volume.
    bool Keep(std::int64_t size, int& volume, std::int64_t& offset) {
        if (Room() < size) {
            NextVolume();
            if (Room() < size)
                return false;
        }
        volume = volume_;
        offset = used_;
        used_ += size;
        position_ += size;
        return true;
    }
    int Volume() const { return volume_; }
    // Where each volume after the first starts in the whole archive.
    const std::vector<std::int64_t>& Cuts() const { return cuts_; }

private:
    std::int64_t Room() const {
        const std::int64_t limit = options_.VolumeLimit(volume_);
        return limit < 0 ? std::numeric_limits<std::int64_t>::max() : limit - used_;
    }
    void NextVolume() {
        ++volume_;
        used_ = 0;
        cuts_.push_back(position_);
    }

    const TAKSpanningOptions& options_;
    int volume_ = 0;
    std::int64_t used_ = 0;
    std::int64_t position_ = 0;
    std::vector<std::int64_t> cuts_;
};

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
    bool cancel = spanningMode_ == TAKSpanningMode::smSpanning;
    if (Events.OnRequestBlankVolume)
        Events.OnRequestBlankVolume(*this, volume + 1, volumeFileName, cancel);
    return cancel;
}

bool TAKBaseArchiver::DoRequestFirstVolume(WideString& volumeFileName) {
    // The disks of a spanned archive carry files of one name: only someone changing disks tells them apart.
    bool cancel = spanningMode_ == TAKSpanningMode::smSpanning || !UniFileExists(volumeFileName);
    if (Events.OnRequestFirstVolume)
        Events.OnRequestFirstVolume(*this, volumeFileName, cancel);
    return cancel;
}

bool TAKBaseArchiver::DoRequestLastVolume(WideString& volumeFileName) {
    bool cancel = !UniFileExists(volumeFileName);
    if (Events.OnRequestLastVolume)
        Events.OnRequestLastVolume(*this, volumeFileName, cancel);
    return cancel;
}

bool TAKBaseArchiver::DoRequestMiddleVolume(int volume, WideString& volumeFileName) {
    bool cancel = spanningMode_ == TAKSpanningMode::smSpanning || !UniFileExists(volumeFileName);
    if (Events.OnRequestMiddleVolume)
        Events.OnRequestMiddleVolume(*this, volume + 1, volumeFileName, cancel);
    return cancel;
}

void TAKBaseArchiver::SetSpanningMode(TAKSpanningMode mode) {
    if (open_)
        throw platform::Exception("Cannot set spanning mode on open archive");
    spanningMode_ = mode;
}

WideString TAKBaseArchiver::VolumeFileName(int volume, bool last) const {
    if (spanningMode_ == TAKSpanningMode::smSplitting && last)
        return fileName_;
    const WideString extension = UniExtPart(fileName_);
    const WideString base = fileName_.substr(0, fileName_.size() - extension.size());
    if (SpanningOptions.AdvancedNaming)
        return base + u"_" + threeDigits(volume + 1) + extension;
    if (spanningMode_ == TAKSpanningMode::smSpanning)
        return fileName_;
    // The case of the extension decides, as the volumes of other tools on case-sensitive systems are
    // found: data.zip has data.z01, DATA.ZIP has DATA.Z01.
    return base + (extension.empty() || hasLowerCase(extension) ? u".z" : u".Z") + twoDigits(volume + 1);
}

void TAKBaseArchiver::ReadArchive() {
    spanningMode_ = TAKSpanningMode::smNone;
    TEndOfCentralDir record;
    std::int64_t position = -1;
    const bool found = dirManager_->FindEndOfCentralDir(record, position);
    if (found && record.DiskNumber != 0 && record.DiskNumber != kSaturated16) {
        spanningMode_ = DetectSpanningMode();
        if (spanningMode_ != TAKSpanningMode::smNone) {
            std::vector<std::unique_ptr<TStream>> volumes;
            for (int n = 0; n <= record.DiskNumber; ++n)
                volumes.push_back(OpenVolume(n, record.DiskNumber));
            volumeCount_ = static_cast<int>(volumes.size());
            stream_ = std::make_unique<TVolumeChain>(std::move(volumes));
            dirManager_ = std::make_unique<TAKDirManager>(*stream_, Name, Options);
        }
    }
    dirManager_->ReadCentralDirectory();
    if (volumeCount_ == 1)
        return;
    // Offsets count within their volume: make them positions in the chain.
    const auto& chain = static_cast<const TVolumeChain&>(*stream_);
    TAKDirArray& dir = Directory();
    for (int i = 0; i < dir.Count(); ++i) {
        TDirItem& item = dir.ItemPtr(i);
        const auto disk = static_cast<int>(item.DiskStart());
        if (disk < chain.VolumeCount())
            item.SetHeaderOffset(static_cast<std::uint64_t>(chain.VolumeStart(disk)) + item.HeaderOffset(),
                                 false);
    }
}

TAKSpanningMode TAKBaseArchiver::DetectSpanningMode() {
    spanningMode_ = TAKSpanningMode::smSplitting;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (UniFileExists(VolumeFileName(0, false)))
            return TAKSpanningMode::smSplitting;
        SpanningOptions.AdvancedNaming = !SpanningOptions.AdvancedNaming;
    }
    if (UniLowerCase(fileName_).find(u".exe") != WideString::npos)
        return TAKSpanningMode::smNone;
    return TAKSpanningMode::smSpanning;
}

std::unique_ptr<TStream> TAKBaseArchiver::OpenVolume(int volume, int lastVolume) {
    WideString name = VolumeFileName(volume, volume == lastVolume);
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

void TAKBaseArchiver::WriteVolumes() {
    TStream& staged = *stream_;
    TAKDirArray& dir = Directory();
    VolumeLayout layout(SpanningOptions);
    int volume = 0;
    std::int64_t offset = 0;
    if (dirManager_->StubSize > 0 && !layout.Keep(dirManager_->StubSize, volume, offset))
        Raise(native::StubBeyondVolume);
    // Entries in file order: a local header with its name and extra fields stays in one volume.
    for (int i = 0; i < dir.Count(); ++i) {
        TDirItem& item = dir.ItemPtr(i);
        const auto at = static_cast<std::int64_t>(item.HeaderOffset());
        std::uint8_t bytes[TLocalFileHeader::kSize];
        staged.SetPosition(at);
        staged.ReadBuffer(bytes, sizeof bytes);
        const auto local = TLocalFileHeader::Unpack(bytes);
        const std::int64_t header =
            static_cast<std::int64_t>(sizeof bytes) + local.NameLength + local.ExtraLength;
        const std::int64_t end = i + 1 < dir.Count()
                                     ? static_cast<std::int64_t>(dir.ItemPtr(i + 1).HeaderOffset())
                                     : dirManager_->CentralDirOffset;
        if (!layout.Keep(header, volume, offset))
            Raise(native::WriteToStream);
        item.Header.DiskNumberStart = static_cast<std::uint16_t>(volume);
        item.SetHeaderOffset(static_cast<std::uint64_t>(offset), false);
        layout.Spread(end - at - header);
    }
    // The directory with the new offsets, then each central header kept in one volume.
    TMemoryStream directory;
    TAKDirManager writer(directory, Name, Options);
    writer.Directory.Assign(dir);
    writer.ArchiveComment = dirManager_->ArchiveComment;
    writer.WriteCentralDirectory();
    if (writer.IsZip64)
        Raise(native::WriteToStream);
    std::string bytes = directory.Text();
    std::vector<int> headerVolumes;
    int startVolume = -1;
    std::int64_t startOffset = 0;
    std::size_t at = 0;
    for (int i = 0; i < dir.Count(); ++i) {
        const auto* header = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        const auto length = static_cast<std::int64_t>(TCentralHeader::kSize) + ReadU16(header + 28) +
                            ReadU16(header + 30) + ReadU16(header + 32);
        if (!layout.Keep(length, volume, offset))
            Raise(native::WriteToStream);
        if (startVolume < 0) {
            startVolume = volume;
            startOffset = offset;
        }
        headerVolumes.push_back(volume);
        at += static_cast<std::size_t>(length);
    }
    if (!layout.Keep(static_cast<std::int64_t>(bytes.size() - at), volume, offset))
        Raise(native::WriteToStream);
    if (startVolume < 0) {
        startVolume = volume;
        startOffset = offset;
    }
    const int lastVolume = layout.Volume();
    TEndOfCentralDir end = writer.EndRecord;
    end.DiskNumber = static_cast<std::uint16_t>(lastVolume);
    end.StartDisk = static_cast<std::uint16_t>(startVolume);
    end.EntriesOnDisk =
        static_cast<std::uint16_t>(std::count(headerVolumes.begin(), headerVolumes.end(), lastVolume));
    end.DirectoryOffset = static_cast<std::uint32_t>(startOffset);
    const auto packed = end.Pack();
    bytes.replace(bytes.size() - writer.ArchiveComment.size() - TEndOfCentralDir::kSize,
                  TEndOfCentralDir::kSize, reinterpret_cast<const char*>(packed.data()), packed.size());

    // Every volume is written whole under a temporary name first; only then do they all take their names.
    TMemoryStream directoryBytes;
    directoryBytes.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    const std::int64_t dataSize = dirManager_->CentralDirOffset;
    const std::int64_t total = dataSize + directoryBytes.Size();
    std::vector<std::int64_t> starts{0};
    starts.insert(starts.end(), layout.Cuts().begin(), layout.Cuts().end());
    starts.push_back(total);
    std::vector<std::pair<WideString, WideString>> written;
    const auto discardWritten = [&] {
        for (const auto& [temporary, name] : written)
            UniDeleteFile(temporary);
    };
    try {
        cancel_ = false;
        DoCopyTempFileProgress(0, TAKProgressPhase::ppStart);
        for (int v = 0; v <= lastVolume && !cancel_; ++v) {
            WideString name = VolumeFileName(v, v == lastVolume);
            if (DoRequestBlankVolume(v, name))
                Raise(native::VolumeCancelled);
            const WideString target = UniFullPath(name);
            auto file = TTntFileStream::CreateBeside(target);
            written.emplace_back(file->FileName(), name);
            for (std::int64_t p = starts[static_cast<std::size_t>(v)];
                 p < starts[static_cast<std::size_t>(v) + 1];) {
                const std::int64_t stop =
                    std::min(starts[static_cast<std::size_t>(v) + 1], p < dataSize ? dataSize : total);
                TStream& from = p < dataSize ? staged : static_cast<TStream&>(directoryBytes);
                from.SetPosition(p < dataSize ? p : p - dataSize);
                file->CopyFrom(from, stop - p);
                p = stop;
            }
            if (!file->Flush() || !UniTakePermissionsOf(file->Handle(), name))
                throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(name));
            DoCopyTempFileProgress(100.0 * static_cast<double>(starts[static_cast<std::size_t>(v) + 1]) /
                                       static_cast<double>(total),
                                   TAKProgressPhase::ppProcess);
        }
        if (cancel_)
            Raise(native::VolumeCancelled);
        for (const auto& [temporary, name] : written)
            if (!UniRenameFile(temporary, name))
                throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(name));
        // Volumes of the archive as it was that it no longer has.
        for (int v = lastVolume; v < volumeCount_ - 1; ++v)
            UniDeleteFile(VolumeFileName(v, false));
        DoCopyTempFileProgress(100, TAKProgressPhase::ppEnd);
    } catch (...) {
        discardWritten();
        throw;
    }
}

} // namespace archive
