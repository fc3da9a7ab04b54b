#pragma once

#include "archive/archiveOptions.h"
#include "archive/compressionModes.h"
#include "archive/cryptoAlgorithm.h"
#include "archive/dirManager.h"
#include "archive/spanningOptions.h"
#include "archive/wideFiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// goes on for progress and confirmations of processing, declines an overwrite, skips an entry whose
// password does not fit, and takes a split volume when its file is there and gives up when it is not.
// It asks the user through the platform's message box (archive/defaultPrompts.h) for the disks of a
// spanned archive, for a spanned disk without room, and what to do about a failure; a short write or
// a split volume's disk without room raises "Disk is full". Volume numbers count from 1; the
// disk-full event of a single-file archive reports 0.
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
    std::function<void(TAKBaseArchiver& sender, double progress, TAKProgressPhase phase, bool& cancel)>
        OnCopyTempFileProgress;
    std::function<void(TAKBaseArchiver& sender, int volumeNumber, WideString& volumeFileName, bool& cancel)>
        OnRequestBlankVolume;
    std::function<void(TAKBaseArchiver& sender, WideString& volumeFileName, bool& cancel)>
        OnRequestFirstVolume;
    std::function<void(TAKBaseArchiver& sender, WideString& volumeFileName, bool& cancel)>
        OnRequestLastVolume;
    std::function<void(TAKBaseArchiver& sender, int volumeNumber, WideString& volumeFileName, bool& cancel)>
        OnRequestMiddleVolume;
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
    // A file that a new archive starts with (a self-extracting stub); offsets then count from the start
    // of the file, stub included.
    WideString SFXStub;
    TAKSpanningOptions SpanningOptions;
    // Opening an existing archive finds its mode itself; a new archive is written in the mode set.
    TAKSpanningMode SpanningMode() const { return spanningMode_; }
    void SetSpanningMode(TAKSpanningMode mode);
    // The file name of a volume (counted from 0) of a split or spanned archive; a split self-extracting
    // archive (SFXStub set, or a name with ".exe") is base.exe, base.Z02, ... base.ZIP.
    WideString VolumeFileName(int volume, bool last) const;
    // The archive lives in memory and is only ever created there. Switching it off while open writes
    // the archive to FileName and reopens it from there; switching it on while open starts a new, empty
    // archive in memory.
    bool InMemory() const { return inMemory_; }
    void SetInMemory(bool value);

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
    // The open archive had no usable directory and was read from its local headers: it is damaged,
    // and entries whose headers were lost are missing.
    bool DirectoryRebuilt() const;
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
    // Checks every matching entry; failures go through the failure event.
    void TestEntries(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask);

    // The changes below run in an update transaction of their own (or join the one that is open) and
    // are written by its commit.

    // Adds the files that match `fileMask` (a path whose name part may hold wildcards, relative to
    // BaseDir), and with Options.Recurse the subfolders and what matches in them. Names are stored by
    // Options.StorePath; times and attributes are the files' own.
    void AddFiles(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask);
    // As AddFiles; once the commit has written them, the files and then the added folders are deleted.
    void MoveFiles(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask);
    void DeleteEntries(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask);
    // Writes every matching entry anew from the file of its name under BaseDir, where that file exists
    // and Options.ReplaceReadOnly and Options.OverwriteMode allow it.
    void UpdateEntries(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask);
    // Gives the entry at a directory index a new name; its data is moved, not recompressed.
    void RenameEntry(int index, WideStringView newName);
    // Give the entry at a directory index a new comment (at most 65,535 bytes) or new external
    // attributes; its data is moved, not recompressed.
    void ChangeEntryComment(int index, const std::string& comment);
    void ChangeEntryAttributes(int index, std::uint32_t attributes);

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
    // True when the handler asked to cancel. Without a handler the user is asked to make room on a
    // spanned volume's disk, and anything else raises native code 65. `volume` counts from 0; -1
    // stands for a single-file archive.
    virtual bool DoDiskFull(int volume, const WideString& volumeFileName);
    virtual void DoStoreFile(WideString& fileName, std::int32_t& fileAttr, std::string& comment,
                             const WideString& originalFileName);
    virtual void DoExtractFile(WideString& fileName, std::uint32_t& fileAttr, const std::string& comment);
    virtual void DoCopyTempFileProgress(double progress, TAKProgressPhase phase);
    // Each true when the volume is not to be had (cancelled).
    virtual bool DoRequestBlankVolume(int volume, WideString& volumeFileName);
    virtual bool DoRequestFirstVolume(WideString& volumeFileName);
    virtual bool DoRequestLastVolume(WideString& volumeFileName);
    virtual bool DoRequestMiddleVolume(int volume, WideString& volumeFileName);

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
    // Copies a renamed entry from the tail at its local header, which gets the new name.
    void CopyRenamedEntry(TDirItem& item, TLocalFileHeader local, TStream& tail, std::int64_t length);
    void RollBack(std::int64_t truncateAt, TStream* tail);

    // Marks the entry at a directory index for a change that moves its data, and applies the change to
    // it in an update transaction.
    void RunEntryChange(int index, TAKProcessOperation operation,
                        const std::function<void(TDirItem&)>& change);
    // Runs a change in an update transaction; a failure cancels what the change registered.
    void RunInTransaction(const std::function<void()>& change);
    // The directory index where an entry of this stored name goes, or -1 when an existing entry of
    // that name is to be kept (Options.OverwriteMode); `operation` becomes poUpdate for a replacement.
    int PlaceEntry(const WideString& stored, std::uint32_t packedDateTime, const WideString& sourceName,
                   TAKProcessOperation& operation);
    // Whether new data of that date-time may replace an existing entry (Options.OverwriteMode).
    bool OverwriteAllowed(const TDirItem& existing, std::uint32_t packedDateTime,
                          const WideString& sourceName);
    // Adding from files.
    void AddMatchingFiles(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask,
                          TAKProcessOperation operation);
    void AddFileItem(const WideString& path, TAKProcessOperation operation);
    // Registers an entry whose data comes from the file `path` when it is written.
    void InitFileItem(TDirItem& item, const WideString& path);
    // The data of an entry registered without a stream: its file, or nothing for a folder.
    std::shared_ptr<TStream> OpenEntrySource(const TDirItem& item);
    // Deletes the source files, then the source folders, of entries moved by a commit.
    void RemoveMovedSources(const std::vector<TDirItem>& moved);
    void UpdateEntryFromFile(int index, const WideString& destFolder);

    // A new archive's stub.
    void CopySfxStub();

    // Volumes.
    // Reads the directory of an opened archive, through all its volumes when it has several.
    void ReadArchive();
    TAKSpanningMode DetectSpanningMode();
    // Opens volume n of a multi-volume archive that is read, asking for it by the events.
    std::unique_ptr<TStream> OpenVolume(int volume, int lastVolume);
    // Copies the volumes of an opened multi-volume archive into a temporary file that changes are made
    // in; WriteVolumes spreads it over the volumes again.
    void StageVolumes();
    // Spreads a new or changed archive, written whole into its temporary file, over its volumes.
    void WriteVolumes();
    class VolumeWriter;
    // Asks for volume n of a multi-volume archive being written until one with room is given, and
    // creates it under a temporary name beside `name`, the name it is to take.
    std::unique_ptr<TTntFileStream> OpenBlankVolume(int volume, WideString& name);
    // Whether volume names are those of a self-extracting archive.
    bool HasStub() const;
    // The name of a volume to read: VolumeFileName, or, when only that is there, the spelling of other
    // tools that differs in the case of the letter in ".z01".
    WideString FoundVolumeFileName(int volume, bool last) const;

    // Finding and extracting.
    bool SearchEntries(TAKArchiveItem& item);
    void FillItem(int index, TAKArchiveItem& item);
    void MarkMatchingEntries(WideStringView fileMask, std::int32_t searchAttr, WideStringView exclusionMask);
    void ProcessMarkedEntries(TAKProcessOperation operation);
    // One marked entry; true when it left the directory.
    bool ProcessEntry(int index, TAKProcessOperation operation, const WideString& destFolder);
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
    bool inMemory_ = false;
    TAKSpanningMode spanningMode_ = TAKSpanningMode::smNone;
    // The number of volumes of an opened multi-volume archive (1 for a single file).
    int volumeCount_ = 1;
    // An opened split archive's volumes were found under the names of a self-extracting archive.
    bool stubNaming_ = false;
    // A transaction was written since the archive was opened.
    bool CommittedOnce = false;
    // The archive file, or the memory stream of an in-memory archive.
    std::unique_ptr<TStream> stream_;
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
    // Reading and inflating an entry's data.
    std::vector<char> readBuffer_;
    std::vector<char> inflateBuffer_;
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
