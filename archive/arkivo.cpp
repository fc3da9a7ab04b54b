#include "archive/arkivo.h"

#include "archive/akException.h"
#include "archive/defaultPrompts.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"

#include <algorithm>

namespace archive {

namespace {

bool isBlank(WideStringView s) {
    return s.find_first_not_of(u' ') == WideStringView::npos;
}

} // namespace

TAKBaseArchiver::TAKBaseArchiver() {
    SetCompressionLevel(TAKCompressionLevel::clFastest);
}

// Only CloseArchiveFile writes what is pending and publishes a new archive; an archiver that goes
// without it, as when a save failed half-way, drops its work and leaves the target as it was, instead
// of putting an incomplete archive in its place.
TAKBaseArchiver::~TAKBaseArchiver() {
    Discard();
}

void TAKBaseArchiver::SetCompressionLevel(TAKCompressionLevel level) {
    compressionLevel_ = level;
    compressionMode_ = ModeOfLevel(level);
    UpdateCompressionMethod();
}

void TAKBaseArchiver::SetCompressionMode(int mode) {
    if (mode < 0 || mode > 9)
        Raise(native::BadCompressionMode);
    compressionMode_ = mode;
    compressionLevel_ = LevelOfMode(mode);
    UpdateCompressionMethod();
}

void TAKBaseArchiver::UpdateCompressionMethod() {
    newEntryMethod_ = 0xFFFF;
}

void TAKBaseArchiver::OpenArchiveFile() {
    if (inMemory_) {
        OpenArchiveFile(fmCreate);
        return;
    }
    if (isBlank(UniNamePart(fileName_)))
        Raise(native::BlankNameProbe);
    std::uint16_t mode = fmCreate;
    if (UniFileExists(fileName_)) {
        const std::uint16_t readWrite = fmOpenReadWrite | fmShareDenyWrite;
        const int trial = UniFileOpen(fileName_, readWrite);
        mode = trial >= 0 ? readWrite : static_cast<std::uint16_t>(fmOpenRead | fmShareDenyNone);
        UniFileClose(trial);
    }
    OpenArchiveFile(mode);
}

void TAKBaseArchiver::OpenArchiveFile(std::uint16_t mode) {
    if (!inMemory_ && isBlank(UniNamePart(fileName_)))
        Raise(native::BlankFileName);
    if (mode != fmCreate && !UniFileExists(fileName_) && !IsRemovablePath(fileName_))
        throw EAKException::CreateFmt(native::ArchiveNotFound, Name, Utf8Encode(fileName_));
    if (mode != fmCreate && inMemory_)
        Raise(native::InMemoryCreateOnly);
    CloseArchiveFile();
    CommittedOnce = false;
    openMode_ = mode;
    try {
        if (inMemory_) {
            stream_ = std::make_unique<TMemoryStream>();
            dirManager_ = std::make_unique<TAKDirManager>(*stream_, Name, Options);
            CopySfxStub();
        } else if (mode == fmCreate) {
            const WideString target = UniFullPath(fileName_);
            auto file = TTntFileStream::CreateBeside(target);
            stagingName_ = file->FileName();
            stream_ = std::move(file);
            dirManager_ = std::make_unique<TAKDirManager>(*stream_, Name, Options);
            CopySfxStub();
        } else {
            stream_ = std::make_unique<TTntFileStream>(fileName_, mode);
            dirManager_ = std::make_unique<TAKDirManager>(*stream_, Name, Options);
            ReadArchive();
        }
    } catch (...) {
        Discard();
        throw;
    }
    open_ = true;
    if (Events.AfterOpen)
        Events.AfterOpen(*this);
}

void TAKBaseArchiver::CloseArchiveFile() {
    if (!open_) {
        Discard();
        return;
    }
    std::exception_ptr failure;
    try {
        CommitUpdate();
        if (stream_->Size() == dirManager_->StubSize)
            dirManager_->WriteCentralDirectory();
        if (!stagingName_.empty() && spanningMode_ != TAKSpanningMode::smNone) {
            WriteVolumes();
        } else if (!stagingName_.empty()) {
            // The new archive replaces FileName only once it is whole and on the disk.
            auto& file = static_cast<TTntFileStream&>(*stream_);
            if (!file.Flush() || !UniTakePermissionsOf(file.Handle(), fileName_))
                throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(fileName_));
            // Renamed while still open, and so locked: no clean-up of another save takes it for a leftover.
            if (!UniRenameFile(stagingName_, fileName_))
                throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(fileName_));
            stagingName_.clear();
            stream_.reset();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    Discard();
    if (failure)
        std::rethrow_exception(failure);
}

void TAKBaseArchiver::Discard() noexcept {
    open_ = false;
    updateCount_ = 0;
    volumeCount_ = 1;
    stubNaming_ = false;
    dirManager_.reset();
    stream_.reset();
    if (!stagingName_.empty()) {
        UniDeleteFile(stagingName_);
        stagingName_.clear();
    }
}

void TAKBaseArchiver::SetOpen(bool value) {
    if (value && !open_)
        OpenArchiveFile();
    else if (!value && open_)
        CloseArchiveFile();
}

bool TAKBaseArchiver::DirectoryRebuilt() const {
    return open_ && dirManager_ && dirManager_->Rebuilt;
}

void TAKBaseArchiver::BeginUpdate() {
    if (spanningMode_ != TAKSpanningMode::smNone && CommittedOnce)
        Raise(native::MultipleTransactions);
    if (updateCount_ == 0) {
        if (!open_)
            SetOpen(true);
        if (openMode_ != fmCreate && (openMode_ & 3) == fmOpenRead)
            Raise(native::ReadOnlyArchive);
        if (volumeCount_ > 1 && stagingName_.empty())
            StageVolumes();
        for (int i = 0; i < Directory().Count(); ++i) {
            Directory().ItemPtr(i).Pending = false;
            Directory().ItemPtr(i).Origin = i;
        }
        dirManager_->Rollback.Assign(Directory());
    }
    ++updateCount_;
}

void TAKBaseArchiver::EndUpdate() {
    if (updateCount_ <= 0)
        return;
    if (updateCount_ == 1) {
        CommittedOnce = true;
        CommitUpdate();
    } else {
        --updateCount_;
    }
}

void TAKBaseArchiver::CancelUpdate() {
    if (updateCount_ <= 0)
        return;
    updateCount_ = 0;
    // Entries that were never written must not look as if they were in the file.
    if (dirManager_)
        Directory().Assign(dirManager_->Rollback);
}

void TAKBaseArchiver::CheckOpen() const {
    if (!open_)
        Raise(native::ArchiveNotOpen);
}

void TAKBaseArchiver::CheckNotInUpdate() const {
    if (InUpdate())
        Raise(native::InTransaction);
}

void TAKBaseArchiver::Raise(int nativeCode) const {
    throw EAKException(nativeCode, Name);
}

WideString TAKBaseArchiver::WorkingDir() {
    if (workingDir_.empty())
        workingDir_ = UniCurrentDir();
    return workingDir_;
}

void TAKBaseArchiver::DoFileProgress(const WideString& fileName, double progress,
                                     TAKProcessOperation operation, TAKProgressPhase phase) {
    if (!progressEnabled_ || !Events.OnFileProgress)
        return;
    WideString shown = fileName;
    std::replace(shown.begin(), shown.end(), u'/', u'\\');
    bool cancel = false;
    Events.OnFileProgress(*this, shown, progress, operation, phase, cancel);
    cancel_ = cancel_ || cancel;
}

void TAKBaseArchiver::DoOverallProgress(double progress, TAKProcessOperation operation,
                                        TAKProgressPhase phase) {
    if (!progressEnabled_ || !Events.OnOverallProgress)
        return;
    bool cancel = false;
    Events.OnOverallProgress(*this, progress, operation, phase, cancel);
    cancel_ = cancel_ || cancel;
}

bool TAKBaseArchiver::DoConfirmOverwrite(const WideString& sourceFileName, WideString& destFileName) {
    bool confirm = false;
    if (Events.OnConfirmOverwrite)
        Events.OnConfirmOverwrite(*this, sourceFileName, destFileName, confirm);
    return confirm;
}

bool TAKBaseArchiver::DoConfirmProcessFile(const WideString& fileName, TAKProcessOperation operation) {
    bool confirm = true;
    if (Events.OnConfirmProcessFile)
        Events.OnConfirmProcessFile(*this, fileName, operation, confirm);
    return confirm;
}

TAKFailureAction TAKBaseArchiver::DoProcessFileFailure(const WideString& fileName,
                                                       TAKProcessOperation operation,
                                                       const EAKException& error) {
    if (!Events.OnProcessFileFailure)
        return AskFailureAction(error);
    TAKFailureAction action = TAKFailureAction::fxaIgnore;
    Events.OnProcessFileFailure(*this, fileName, operation, error.NativeError(), error.ErrorCode(),
                                error.message(), action);
    return action;
}

bool TAKBaseArchiver::DoPassword(const WideString& fileName) {
    if (!Events.OnPassword)
        return false;
    std::string newPassword = Password;
    bool skip = false;
    Events.OnPassword(*this, fileName, newPassword, skip);
    if (skip)
        return false;
    // The same password would fail the same way again, for ever.
    const bool changed = newPassword != Password;
    Password = std::move(newPassword);
    return changed;
}

bool TAKBaseArchiver::DoDiskFull(int volume, const WideString& volumeFileName) {
    if (!Events.OnDiskFull) {
        if (spanningMode_ != TAKSpanningMode::smSpanning || volume < 0)
            Raise(native::DiskFull);
        return !AskOkCancel(platform::formatText(
            platform::tr("Disk is full. Required free space: %d bytes, but available only: %d bytes. Clean "
                         "the disk or find another blank disk"),
            SpanningOptions.VolumeLimit(volume), UniDiskFree(UniPathPart(UniFullPath(volumeFileName)))));
    }
    bool cancel = false;
    Events.OnDiskFull(*this, volume + 1, volumeFileName, cancel);
    return cancel;
}

void TAKBaseArchiver::DoStoreFile(WideString& fileName, std::int32_t& fileAttr, std::string& comment,
                                  const WideString& originalFileName) {
    if (Events.OnStoreFile)
        Events.OnStoreFile(*this, fileName, fileAttr, comment, originalFileName);
}

void TAKBaseArchiver::DoExtractFile(WideString& fileName, std::uint32_t& fileAttr,
                                    const std::string& comment) {
    if (Events.OnExtractFile)
        Events.OnExtractFile(*this, fileName, fileAttr, comment);
}

TArkivo::TArkivo() {
    Zip64Mode = TZip64Mode::zmDisabled;
    UpdateCompressionMethod();
}

void TArkivo::UpdateCompressionMethod() {
    newEntryMethod_ = CompressionMode() > 0 ? kMethodDeflate : kMethodStored;
}

} // namespace archive
