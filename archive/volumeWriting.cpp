#include "archive/akException.h"
#include "archive/arkivo.h"

#include <algorithm>
#include <limits>

namespace archive {

namespace {

// A disk with no more free bytes than this takes no volume.
constexpr std::int64_t kMinimumFreeSpace = 65536;
constexpr std::int64_t kCopyPiece = 1000000;

// A volume under its temporary name, and the name it takes once the archive is complete. It stays open
// until then: its lock tells the clean-up of other saves that it is no leftover.
struct WrittenVolume {
    std::unique_ptr<TTntFileStream> file;
    WideString temporary;
    WideString name;
};

} // namespace

// Writes a new or changed multi-volume archive, which its temporary file holds whole, into its volumes
// one after the other: every volume is asked for when the one before it is full, by its size limit or
// by the free space of its disk.
class TAKBaseArchiver::VolumeWriter {
public:
    explicit VolumeWriter(TAKBaseArchiver& archiver) : archiver_(archiver) {}
    VolumeWriter(const VolumeWriter&) = delete;
    VolumeWriter& operator=(const VolumeWriter&) = delete;
    ~VolumeWriter() {
        for (auto& volume : pending_) {
            volume.file.reset();
            UniDeleteFile(volume.temporary);
        }
    }

    int Volume() const { return volume_; }
    // Where bytes that must stay in one volume go: the next volume when they do not fit this one;
    // false when they fit no volume.
    bool Place(std::int64_t size, int& volume, std::int64_t& offset) {
        if (!file_ || Room() < size) {
            NextVolume();
            if (Room() < size)
                return false;
        }
        volume = volume_;
        offset = used_;
        return true;
    }
    void Write(const std::string& bytes) {
        file_->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        used_ += static_cast<std::int64_t>(bytes.size());
    }
    // Copies bytes that may be cut between volumes.
    void CopyAcrossVolumes(TStream& from, std::int64_t count) {
        while (count > 0 && !archiver_.cancel_) {
            if (!file_ || Room() <= 0)
                NextVolume();
            const std::int64_t piece = std::min({count, Room(), kCopyPiece});
            if (piece <= 0)
                archiver_.Raise(native::WriteToStream);
            file_->CopyFrom(from, piece);
            used_ += piece;
            count -= piece;
            copied_ += piece;
            archiver_.DoCopyTempFileProgress(100.0 * static_cast<double>(copied_) /
                                                 static_cast<double>(total_),
                                             TAKProgressPhase::ppProcess);
        }
    }
    void SetTotal(std::int64_t total) { total_ = std::max<std::int64_t>(total, 1); }
    // The last volume takes the archive's final name; then every volume still under a temporary name
    // takes its own.
    void Finish() {
        Complete();
        pending_.back().name = archiver_.VolumeFileName(volume_, true);
        for (const auto& volume : pending_)
            if (!UniRenameFile(volume.temporary, volume.name))
                throw EAKException::CreateFmt(native::CannotCreateFile, archiver_.Name,
                                              Utf8Encode(volume.name));
        pending_.clear();
    }

private:
    std::int64_t Room() const {
        const std::int64_t limit = archiver_.SpanningOptions.VolumeLimit(volume_);
        const std::int64_t room = limit < 0 ? std::numeric_limits<std::int64_t>::max() : limit - used_;
        return free_ < 0 ? room : std::min(room, free_ - used_);
    }
    // A full volume goes to its disk; a spanned one takes its name at once, as its disk is about to
    // be changed for the next.
    void Complete() {
        if (!file_->Flush() || !UniTakePermissionsOf(file_->Handle(), pending_.back().name))
            throw EAKException::CreateFmt(native::CannotCreateFile, archiver_.Name,
                                          Utf8Encode(pending_.back().name));
        file_ = nullptr;
    }
    void NextVolume() {
        if (file_) {
            Complete();
            if (archiver_.spanningMode_ == TAKSpanningMode::smSpanning) {
                const WrittenVolume& full = pending_.back();
                if (!UniRenameFile(full.temporary, full.name))
                    throw EAKException::CreateFmt(native::CannotCreateFile, archiver_.Name,
                                                  Utf8Encode(full.name));
                pending_.pop_back();
            }
        }
        ++volume_;
        used_ = 0;
        WideString name;
        auto file = archiver_.OpenBlankVolume(volume_, name);
        file_ = file.get();
        pending_.push_back({std::move(file), file_->FileName(), name});
        // What this volume writes is what leaves the disk: its free space is asked for once.
        free_ = UniDiskFree(UniPathPart(UniFullPath(name)));
    }

    TAKBaseArchiver& archiver_;
    int volume_ = -1;
    std::int64_t used_ = 0;
    std::int64_t copied_ = 0;
    std::int64_t total_ = 1;
    // The free bytes of the volume's disk when it was opened; -1 when unknown.
    std::int64_t free_ = -1;
    // The volume being written, the last of pending_; null between volumes.
    TTntFileStream* file_ = nullptr;
    std::vector<WrittenVolume> pending_;
};

std::unique_ptr<TTntFileStream> TAKBaseArchiver::OpenBlankVolume(int volume, WideString& name) {
    const bool spanning = spanningMode_ == TAKSpanningMode::smSpanning;
    const std::int64_t limit = SpanningOptions.VolumeLimit(volume);
    for (;;) {
        name = VolumeFileName(volume, false);
        if (DoRequestBlankVolume(volume, name))
            Raise(native::VolumeCancelled);
        const std::int64_t free = UniDiskFree(UniPathPart(UniFullPath(name)));
        if (free < 0 || (free > kMinimumFreeSpace && (!spanning || limit < 0 || free >= limit)))
            break;
        if (DoDiskFull(volume, name))
            Raise(native::VolumeCancelled);
    }
    auto file = TTntFileStream::CreateBeside(UniFullPath(name));
    // A label that cannot be set costs nothing: the volume is on its disk all the same.
    if (spanning)
        UniSetVolumeLabel(name, SpannedVolumeLabel(volume));
    return file;
}

void TAKBaseArchiver::WriteVolumes() {
    TStream& staged = *stream_;
    TAKDirArray& dir = Directory();
    const bool forceZip64 = Zip64Mode == TZip64Mode::zmAlways;
    VolumeWriter writer(*this);
    const std::int64_t dataSize = dirManager_->CentralDirOffset;
    writer.SetTotal(dataSize);
    cancel_ = false;
    DoCopyTempFileProgress(0, TAKProgressPhase::ppStart);
    int volume = 0;
    std::int64_t offset = 0;
    const std::int64_t stub = dirManager_->StubSize;
    const std::int64_t firstLimit = SpanningOptions.VolumeLimit(0);
    if (firstLimit >= 0 && stub > firstLimit)
        Raise(native::StubBeyondVolume);
    if (stub > 0) {
        if (!writer.Place(stub, volume, offset))
            Raise(native::StubBeyondVolume);
        staged.SetPosition(0);
        writer.CopyAcrossVolumes(staged, stub);
    }
    // Entries in file order: a local header with its name and extra fields stays in one volume.
    for (int i = 0; i < dir.Count() && !cancel_; ++i) {
        TDirItem& item = dir.ItemPtr(i);
        const auto at = static_cast<std::int64_t>(item.HeaderOffset());
        std::uint8_t bytes[TLocalFileHeader::kSize];
        staged.SetPosition(at);
        staged.ReadBuffer(bytes, sizeof bytes);
        const auto local = TLocalFileHeader::Unpack(bytes);
        const std::int64_t header =
            static_cast<std::int64_t>(sizeof bytes) + local.NameLength + local.ExtraLength;
        const std::int64_t end =
            i + 1 < dir.Count() ? static_cast<std::int64_t>(dir.ItemPtr(i + 1).HeaderOffset()) : dataSize;
        if (!writer.Place(header, volume, offset))
            Raise(native::WriteToStream);
        item.SetDiskStart(static_cast<std::uint32_t>(volume));
        item.SetHeaderOffset(static_cast<std::uint64_t>(offset), forceZip64);
        staged.SetPosition(at);
        writer.CopyAcrossVolumes(staged, end - at);
    }
    if (cancel_)
        Raise(native::VolumeCancelled);

    // The directory with the new places, each central header kept in one volume.
    TMemoryStream unused;
    TAKDirManager records(unused, Name, Options);
    records.Directory.Assign(dir);
    records.ArchiveComment = dirManager_->ArchiveComment;
    TDirectoryPlace place;
    std::uint64_t size = 0;
    const auto headers = records.CentralHeaders();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (!writer.Place(static_cast<std::int64_t>(headers[i].size()), volume, offset))
            Raise(native::WriteToStream);
        if (i == 0) {
            place.StartDisk = static_cast<std::uint32_t>(volume);
            place.StartOffset = static_cast<std::uint64_t>(offset);
        }
        if (i == 0 || place.EndDisk != static_cast<std::uint32_t>(volume))
            place.EntriesOnEndDisk = 0;
        place.EndDisk = static_cast<std::uint32_t>(volume);
        ++place.EntriesOnEndDisk;
        writer.Write(headers[i]);
        size += headers[i].size();
    }
    // The end records stay together; room is kept for the Zip64 ones, which their place decides on.
    const std::int64_t tail =
        static_cast<std::int64_t>(TZip64EndOfCentralDir::kSize + TZip64Locator::kSize +
                                  TEndOfCentralDir::kSize + records.ArchiveComment.size());
    if (!writer.Place(tail, volume, offset))
        Raise(native::WriteToStream);
    if (headers.empty()) {
        place.StartDisk = static_cast<std::uint32_t>(volume);
        place.StartOffset = static_cast<std::uint64_t>(offset);
    } else if (place.EndDisk != static_cast<std::uint32_t>(volume)) {
        place.EntriesOnEndDisk = 0;
    }
    place.EndDisk = static_cast<std::uint32_t>(volume);
    place.EndOffset = static_cast<std::uint64_t>(offset);
    writer.Write(records.EndRecords(size, place));
    const int lastVolume = writer.Volume();
    writer.Finish();
    // Volumes of the archive as it was that it no longer has.
    if (spanningMode_ == TAKSpanningMode::smSplitting)
        for (int v = lastVolume; v < volumeCount_ - 1; ++v)
            if (VolumeFileName(v, false) != VolumeFileName(lastVolume, true))
                UniDeleteFile(VolumeFileName(v, false));
    DoCopyTempFileProgress(100, TAKProgressPhase::ppEnd);
}

} // namespace archive
