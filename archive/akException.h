#pragma once

#include "platform/exception.h"
#include "platform/textFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one exception of the archive component, built from a native code that a fixed table maps to
// its message. The texts are fixed English, not catalogue entries.
namespace archive {

// The native codes the component raises, by what they mean.
namespace native {
inline constexpr int DirPutIndex = 1;
inline constexpr int DirGetIndex = 2;
inline constexpr int DirItemPtrIndex = 3;
inline constexpr int DirDeleteIndex = 4;
inline constexpr int BadCompressionMode = 5;
inline constexpr int CopyEntryMissing = 7;
inline constexpr int DataCheckFailed = 8;
inline constexpr int BlankNameProbe = 9;
inline constexpr int BlankFileName = 10;
inline constexpr int ArchiveNotFound = 12;
inline constexpr int ArchiveNotOpen = 13;
inline constexpr int EntryNotFound = 15;
inline constexpr int ExtractIndex = 16;
inline constexpr int CannotCreateFile = 19;
inline constexpr int CannotCreateDirectory = 20;
inline constexpr int DeleteOutsideUpdate = 22;
inline constexpr int UpdateOutsideUpdate = 25;
inline constexpr int InTransaction = 26;
inline constexpr int CannotDeleteFile = 27;
inline constexpr int InMemoryCreateOnly = 28;
inline constexpr int InMemoryBlankName = 29;
inline constexpr int ReadOnlyArchive = 32;
inline constexpr int CannotOpenSource = 33;
inline constexpr int SourceTooShort = 34;
inline constexpr int NoLocalHeader = 35;
inline constexpr int NoZip64EndRecord = 40;
inline constexpr int Zip64DisabledCompressed = 41;
inline constexpr int Zip64DisabledHeader = 43;
inline constexpr int DamagedMultiVolume = 44;
inline constexpr int VolumeCancelled = 45;
inline constexpr int WriteToStream = 46;
inline constexpr int StubBeyondVolume = 47;
inline constexpr int ArchiveDamaged = 48;
inline constexpr int MultiVolumeChange = 52;
inline constexpr int Deflate64 = 55;
inline constexpr int DamagedSizes = 57;
inline constexpr int HashedListPut = 58;
inline constexpr int HashedListRename = 59;
inline constexpr int CannotDeleteFolder = 60;
inline constexpr int NameTooLong = 61;
inline constexpr int MultipleTransactions = 62;
inline constexpr int DiskFull = 65;
} // namespace native

class EAKException : public platform::Exception {
public:
    // The message text as it stands; a "%s" in it stays. `componentName` is the archiver's Name.
    explicit EAKException(int nativeCode, std::string_view componentName = {});

    // The message text formatted with the arguments ("%s" a string, "%d" an integer).
    template <typename... Args>
    static EAKException CreateFmt(int nativeCode, std::string_view componentName, const Args&... args) {
        return EAKException(nativeCode, componentName, {platform::toFormatArg(args)...});
    }

    std::int32_t ErrorCode() const { return errorCode_; }
    std::int32_t NativeError() const { return nativeError_; }

    // The number of the message that a native code shows (0 for codes outside the table).
    static std::int32_t MessageNumberOf(int nativeCode);

private:
    EAKException(int nativeCode, std::string_view componentName,
                 const std::vector<platform::FormatArg>& args);
    struct Built {};
    EAKException(Built, int nativeCode, std::string message);

    static std::string buildMessage(int nativeCode, std::string_view componentName, std::string text);

    std::int32_t errorCode_;
    std::int32_t nativeError_;
};

} // namespace archive
