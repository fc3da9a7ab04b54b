#include "archive/akException.h"
#include "archive/arkivo.h"

namespace archive {

void TAKBaseArchiver::DeleteEntries(WideStringView fileMask, std::int32_t searchAttr,
                                    WideStringView exclusionMask) {
    CheckOpen();
    RunInTransaction([&] {
        MarkMatchingEntries(fileMask, searchAttr, exclusionMask);
        ProcessMarkedEntries(TAKProcessOperation::poDelete);
    });
}

void TAKBaseArchiver::UpdateEntries(WideStringView fileMask, std::int32_t searchAttr,
                                    WideStringView exclusionMask) {
    CheckOpen();
    RunInTransaction([&] {
        MarkMatchingEntries(fileMask, searchAttr, exclusionMask);
        ProcessMarkedEntries(TAKProcessOperation::poUpdate);
    });
}

void TAKBaseArchiver::TestEntries(WideStringView fileMask, std::int32_t searchAttr,
                                  WideStringView exclusionMask) {
    CheckOpen();
    CheckNotInUpdate();
    MarkMatchingEntries(fileMask, searchAttr, exclusionMask);
    ProcessMarkedEntries(TAKProcessOperation::poTest);
}

void TAKBaseArchiver::RenameEntry(int index, WideStringView newName) {
    RunEntryChange(index, TAKProcessOperation::poRename, [&](TDirItem&) {
        // Stored like a stream entry's name: no trailing separator, "/" between folders.
        WideString stored = WithSlashes(WideString(newName));
        while (!stored.empty() && stored.back() == u'/')
            stored.pop_back();
        bool utf8 = false;
        EncodeStoredName(stored, Options.OEMFileNames, Name, utf8);
        if (Directory().ItemPtr(index).IsDirectory())
            stored += u'/';
        Directory().Rename(index, stored);
    });
}

void TAKBaseArchiver::ChangeEntryComment(int index, const std::string& comment) {
    if (comment.size() > kMaxEntryCommentBytes)
        throw platform::Exception("Entry comment is longer than 65535 bytes");
    RunEntryChange(index, TAKProcessOperation::poChangeComment,
                   [&](TDirItem& item) { item.EntryComment = comment; });
}

void TAKBaseArchiver::ChangeEntryAttributes(int index, std::uint32_t attributes) {
    RunEntryChange(index, TAKProcessOperation::poChangeAttr,
                   [&](TDirItem& item) { item.Header.ExternalAttributes = attributes; });
}

void TAKBaseArchiver::RunEntryChange(int index, TAKProcessOperation operation,
                                     const std::function<void(TDirItem&)>& change) {
    CheckOpen();
    if (index < 0 || index >= Directory().Count())
        Raise(native::ExtractIndex);
    RunInTransaction([&] {
        TDirItem& item = Directory().ItemPtr(index);
        // An entry that is written anew anyway takes the change along; one in the file is moved by the
        // commit, and a rename outranks the other changes because it rewrites the local header.
        if (!item.Pending) {
            item.Pending = true;
            item.Operation = operation;
            item.SourceFileName = item.StoredName;
        } else if (operation == TAKProcessOperation::poRename && !item.WrittenAnew()) {
            item.Operation = operation;
        }
        change(item);
    });
}

bool TAKBaseArchiver::ProcessEntry(int index, TAKProcessOperation operation, const WideString& destFolder) {
    switch (operation) {
    case TAKProcessOperation::poDelete:
        if (!InUpdate())
            Raise(native::DeleteOutsideUpdate);
        Directory().Delete(index);
        return true;
    case TAKProcessOperation::poUpdate:
        UpdateEntryFromFile(index, destFolder);
        return false;
    case TAKProcessOperation::poTest:
        TestEntry(index);
        return false;
    default:
        ExtractToFile(index, WithBackslashes(Directory().ItemPtr(index).StoredName), destFolder);
        return false;
    }
}

} // namespace archive
