#include "archive/arkivo.h"
#include "archive/entryEncryption.h"

namespace archive {

std::unique_ptr<TEntryDecryption> TAKBaseArchiver::StartDecryption(const TDirItem& entry,
                                                                   std::uint64_t& compressedSize) {
    // AES data without a usable AES field would be taken for traditional encryption and ask for
    // passwords that can never fit.
    if (entry.Header.Method == kMethodAes && entry.AesStrength == 0)
        return nullptr;
    auto decryption = std::make_unique<TEntryDecryption>(entry);
    if (compressedSize < decryption->Overhead())
        return nullptr;
    compressedSize -= decryption->Overhead();
    const std::int64_t dataStart = stream_->Position();
    for (;;) {
        stream_->SetPosition(dataStart);
        const auto check = decryption->ReadHeader(*stream_, Password);
        if (check == TEntryDecryption::THeaderCheck::Fits)
            return decryption;
        if (check == TEntryDecryption::THeaderCheck::Missing)
            return nullptr;
        if (!DoPassword(entry.StoredName)) {
            passwordSkipped_ = true;
            return nullptr;
        }
    }
}

} // namespace archive
