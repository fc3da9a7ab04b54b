#pragma once

#include "archive/archiveOptions.h"
#include "archive/compressionModes.h"
#include "archive/cryptoAlgorithm.h"
#include "archive/dirManager.h"
#include "archive/wideFiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The ZIP archiver: opens, creates and closes archive files, adds entries from streams inside update
// transactions, finds entries by mask and extracts them to streams or files.
//
// Typical use for writing: create a TArkivo, set FileName, OpenArchiveFile(fmCreate), AddEntryFromStream
// per entry, CloseArchiveFile (which publishes the file and reports failures). For reading:
// OpenArchiveFile(fmOpenRead), FindFirstEntry / ExtractEntryToStream / ExtractMatchingEntries,
// CloseArchiveFile.
namespace archive {

class TAKBaseArchiver;
class TEntryEncryption;
class TEntryDecryption;

enum class TAKProgressPhase { ppStart, ppProcess, ppEnd };
enum class TAKFailureAction { fxaRetry, fxaIgnore, fxaAbort };

struct TInternalSearchRec {
    int NextIndex = 0;
    WideString MaskText;
    bool HasWildcards = false;
    std::int32_t SearchAttr = 0;
    WideString ExclusionMask;
    bool UseMaskLists = false;
};

// What a search found; filled by FindFirstEntry and FindNextEntry.
struct TAKArchiveItem {
    WideString ItemName;
    // The folder part with "\" separators and a trailing "\" (empty in the root).
    WideString ItemFolder;
    std::int64_t PackedSize = 0;
    std::int64_t UnpackedSize = 0;
    double Ratio = 0;
    bool IsEncrypted = false;
    std::uint16_t DosDate = 0;
    std::uint16_t DosTime = 0;
    std::uint32_t Crc = 0;
    std::uint32_t Attributes = 0;
    std::string ItemComment;
    TInternalSearchRec SearchState;
};

// The events through which a host follows and steers the archiver. Without a handler the archiver
// answers without asking anyone: go on for progress and confirmations of processing, decline an
// overwrite, skip an entry whose password does not fit, abort on a failure, and raise "Disk is full"
// when a write comes up short.
struct TAKEvents {
    std::function<void(TAKBaseArchiver& sender, const WideString& fileName, double progress,
                       TAKProcessOperation operation, TAKProgressPhase phase, bool& cancel)>
        OnFileProgress;
    std::function<void(TAKBaseArchiver& sender, double progress, TAKProcessOperation operation,
                       TAKProgressPhase phase, bool& cancel)>
        OnOverallProgress;
    std::function<void(TAKBaseArchiver& sender, const WideString& sourceFileName, WideString& destFileName,
                       bool& confirm)>
        OnConfirmOverwrite;
    std::function<void(TAKBaseArchiver& sender, const WideString& fileName, TAKProcessOperation operation,
                       bool& confirm)>
        OnConfirmProcessFile;
    std::function<void(TAKBaseArchiver& sender)> AfterOpen;
    // A wrong or missing password on extraction: what is left in newPassword becomes Password and is
    // tried next; skipFile gives the entry up.
    std::function<void(TAKBaseArchiver& sender, const WideString& fileName, std::string& newPassword,
                       bool& skipFile)>
        OnPassword;
    std::function<void(TAKBaseArchiver& sender, const WideString& fileName, TAKProcessOperation operation,
                       std::int32_t nativeError, std::int32_t errorCode, const std::string& errorMessage,
                       TAKFailureAction& action)>
        OnProcessFileFailure;
    std::function<void(TAKBaseArchiver& sender, int volumeNumber, const WideString& volumeFileName,
                       bool& cancel)>
        OnDiskFull;
    std::function<void(TAKBaseArchiver& sender, WideString& fileName, std::int32_t& fileAttr,
                       std::string& comment, const WideString& originalFileName)>
        OnStoreFile;
    std::function<void(TAKBaseArchiver& sender, WideString& fileName, std::uint32_t& fileAttr,
                       const std::string& comment)>
        OnExtractFile;
};

class TAKBaseArchiver {
public:
    TAKBaseArchiver();
    virtual ~TAKBaseArchiver();
    TAKBaseArchiver(const TAKBaseArchiver&) = delete;
    TAKBaseArchiver& operator=(const TAKBaseArchiver&) = delete;

    // The component name that prefixes its error messages ("" for none).
    std::string Name;
    bool ExtractCorruptedFiles = false;
    TAKOptions Options;
    TAKEvents Events;
    TZip64Mode Zip64Mode = TZip64Mode::zmAuto;
    bool UnicodeFilenames = false;
    // Entries added while it is not empty are encrypted with it by EncryptionMethod; extraction tries it
    // first.
    std::string Password;
    TAKCryptoAlgorithm EncryptionMethod = TAKCryptoAlgorithm::caPkzipClassic;

    TAKCompressionLevel CompressionLevel() const { return compressionLevel_; }
    void SetCompressionLevel(TAKCompressionLevel level);
    int CompressionMode() const { return compressionMode_; }
    // 0-9; anything else raises native code 5 and changes nothing.
    void SetCompressionMode(int mode);
    WideString CurrentVersion() const { return u"5.03 "; }
    const WideString& FileName() const { return fileName_; }
    void SetFileName(WideStringView fileName) { fileName_ = fileName; }
    const WideString& BaseDir() const { return baseDir_; }
    void SetBaseDir(WideStringView baseDir) { baseDir_ = baseDir; }
    const WideString& TempDir() const { return tempDir_; }
    void SetTempDir(WideStringView tempDir) { tempDir_ = tempDir; }

    // fmCreate (0xFFFF) makes a new archive, written to a temporary file beside FileName that
    // CloseArchiveFile renames over FileName once it is complete; any other mode opens the existing
    // file with that access (fmOpenRead: read-only).
    void OpenArchiveFile(std::uint16_t mode);
    // Creates when the file is missing, else opens for reading and writing when it can, else for reading.
    void OpenArchiveFile();
    // Commits an open transaction, completes and publishes a new archive, and closes. Raises what went
    // wrong; the archive is closed either way, and a new archive that failed leaves FileName untouched.
    void CloseArchiveFile();
    bool Active() const { return open_; }
    void SetOpen(bool value);

    void BeginUpdate();
    void EndUpdate();
    // Ends the transaction without writing; the directory returns to what the file holds.
    void CancelUpdate();
    bool InUpdate() const { return updateCount_ > 0; }

    // Adds or replaces the entry `fileName` with the data of `stream`: with `copy` the `size` bytes from
    // `position` (all of it when `size` is 0) are copied at once; without, the stream itself is kept
    // and must live until the commit. A `dateTime` of 0 stores date and time 0.
    void AddEntryFromStream(WideStringView fileName, TStream& stream, double dateTime, std::int32_t attr,
                            std::int64_t size, std::int64_t position, bool copy);

    bool FindFirstEntry(WideStringView fileMask, TAKArchiveItem& item, WideStringView exclusionMask,
                        std::int32_t searchAttr);
    bool FindNextEntry(TAKArchiveItem& item);
    // Writes the data of the entry (exact name in any case, else the first match of it as a mask) into
    // `stream` at its position.
    void ExtractEntryToStream(WideStringView fileName, TStream& stream);
    // Extracts every matching entry into a file under BaseDir (the working folder when empty). Names that
    // would leave that folder (absolute, with a drive, with "..") and symbolic links on the way are refused.
    void ExtractMatchingEntries(WideStringView fileMask, std::int32_t searchAttr,
                                WideStringView exclusionMask);
    // Checks the data of the entry at a directory index; raises native code 8 when it fails.
    void TestEntry(int index);

protected:
    virtual void UpdateCompressionMethod();

    virtual void DoFileProgress(const WideString& fileName, double progress, TAKProcessOperation operation,
                                TAKProgressPhase phase);
    virtual void DoOverallProgress(double progress, TAKProcessOperation operation, TAKProgressPhase phase);
    virtual bool DoConfirmOverwrite(const WideString& sourceFileName, WideString& destFileName);
    virtual bool DoConfirmProcessFile(const WideString& fileName, TAKProcessOperation operation);
    // True when the handler gave a new password to try; false skips the entry.
    virtual bool DoPassword(const WideString& fileName);
    virtual TAKFailureAction DoProcessFileFailure(const WideString& fileName, TAKProcessOperation operation,
                                                  const class EAKException& error);
    // True when the handler asked to cancel; raises native code 65 without a handler.
    virtual bool DoDiskFull(const WideString& volumeFileName);
    virtual void DoStoreFile(WideString& fileName, std::int32_t& fileAttr, std::string& comment,
                             const WideString& originalFileName);
    virtual void DoExtractFile(WideString& fileName, std::uint32_t& fileAttr, const std::string& comment);

    // The method of new entries; 0xFFFF in the base, which writes no entries of its own.
    std::uint16_t newEntryMethod_ = 0xFFFF;

private:
    enum class WriteResult { Written, NotWritten };

    void CheckOpen() const;
    void CheckNotInUpdate() const;
    [[noreturn]] void Raise(int nativeCode) const;
    TAKDirArray& Directory() { return dirManager_->Directory; }
    WideString WorkingDir();
    // Closes without committing or publishing, and never raises.
    void Discard() noexcept;

    // Adding.
    void AddDirectoryItem(WideStringView fileName, TStream& stream, double dateTime, std::int32_t attr,
                          std::int64_t size, std::int64_t position, bool copy);
    void InitDirectoryItem(TDirItem& item, double dateTime);
    WriteResult WriteNewEntry(int index);
    WriteResult CompressEntry(TDirItem& item, TStream& source, TEntryEncryption* encryption);
    // Writes all of a block, asking the disk-full event on a short write.
    bool WriteBlock(TStream& target, const char* data, std::int64_t count, std::int64_t restartAt);

    // The update commit.
    void CommitUpdate();
    void CopyUnchangedEntry(int index, TStream& tail, std::int64_t tailStart);
    void RollBack(std::int64_t truncateAt, TStream* tail);

    // Finding and extracting.
    bool SearchEntries(TAKArchiveItem& item);
    void FillItem(int index, TAKArchiveItem& item);
    void ProcessMarkedEntries(TAKProcessOperation operation);
    void ExtractToFile(int index, WideString name, const WideString& destFolder);
    bool ExtractEntryByIndex(int index, TStream& stream);
    bool ExtractEntryData(const TDirItem& item, TStream& stream);
    // From the data start of an encrypted entry: finds the password that fits, asking the password
    // event, and leaves the archive at the data with `compressedSize` cut to it. Nothing when the
    // entry cannot be decrypted or its password was given up (passwordSkipped_).
    std::unique_ptr<TEntryDecryption> StartDecryption(const TDirItem& entry, std::uint64_t& compressedSize);
    // Moves the archive to a position known to lie inside it; a refused seek is native code 8.
    void SeekArchive(std::int64_t position);
    bool InflateEntry(const TDirItem& item, std::uint64_t compressedSize, TStream& target,
                      std::uint64_t& written, std::uint32_t& crc, TEntryDecryption* decryption);
    void ReportProgress(const WideString& fileName, std::int64_t done, std::int64_t toDo,
                        TAKProcessOperation operation);

    TAKCompressionLevel compressionLevel_ = TAKCompressionLevel::clFastest;
    int compressionMode_ = 1;
    WideString fileName_;
    WideString baseDir_;
    WideString tempDir_;

    bool open_ = false;
    std::unique_ptr<TTntFileStream> stream_;
    std::unique_ptr<TAKDirManager> dirManager_;
    std::uint16_t openMode_ = 0;
    // The temporary file a new archive is written to until it is complete.
    WideString stagingName_;
    int updateCount_ = 0;
    WideString workingDir_;

    std::int64_t filesDone_ = 0;
    std::int64_t filesToDo_ = 0;
    std::int64_t bytesDone_ = 0;
    std::int64_t bytesToDo_ = 0;
    bool cancel_ = false;
    // The password handler gave the entry being extracted up.
    bool passwordSkipped_ = false;
    bool progressEnabled_ = true;
};

// The archiver the program creates: Deflate for new entries whenever the compression mode is above 0,
// Zip64 disabled unless asked for.
class TArkivo : public TAKBaseArchiver {
public:
    TArkivo();

protected:
    void UpdateCompressionMethod() override;
};

} // namespace archive
