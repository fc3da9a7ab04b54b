#include "archive/akException.h"
#include "archive/arkivo.h"

#include <utility>

namespace archive {

void TAKBaseArchiver::SetInMemory(bool value) {
    if (value == inMemory_)
        return;
    if (!open_) {
        inMemory_ = value;
        return;
    }
    if (value) {
        CloseArchiveFile();
        inMemory_ = true;
        OpenArchiveFile(fmCreate);
        return;
    }
    if (UniNamePart(fileName_).find_first_not_of(u' ') == WideString::npos)
        Raise(native::InMemoryBlankName);
    CommitUpdate();
    if (stream_->Size() == dirManager_->StubSize)
        dirManager_->WriteCentralDirectory();
    // The image is written as every new archive is: whole under a temporary name, then renamed over
    // FileName. Until that has worked the archive stays in memory as it was.
    std::unique_ptr<TStream> image = std::move(stream_);
    Discard();
    inMemory_ = false;
    const WideString stub = std::exchange(SFXStub, WideString());
    try {
        OpenArchiveFile(fmCreate);
        SFXStub = stub;
        image->SetPosition(0);
        stream_->CopyFrom(*image, image->Size());
        // The directory of the copy, which a split archive is spread by.
        dirManager_->ReadCentralDirectory();
        CloseArchiveFile();
    } catch (...) {
        SFXStub = stub;
        Discard();
        inMemory_ = true;
        stream_ = std::move(image);
        dirManager_ = std::make_unique<TAKDirManager>(*stream_, Name, Options);
        dirManager_->ReadCentralDirectory();
        open_ = true;
        throw;
    }
    OpenArchiveFile();
}

} // namespace archive
