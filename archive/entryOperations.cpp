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
    CheckOpen();
    if (index < 0 || index >= Directory().Count())
        Raise(native::ExtractIndex);
    RunInTransaction([&] {
        // Stored like a stream entry's name: no trailing separator, "/" between folders.
        WideString stored = WithSlashes(WideString(newName));
        while (!stored.empty() && stored.back() == u'/')
            stored.pop_back();
        bool utf8 = false;
        EncodeStoredName(stored, Options.OEMFileNames, Name, utf8);
        TDirItem& item = Directory().ItemPtr(index);
        // An entry that is written anew anyway just takes the new name; one in the file is moved.
        if (!item.Pending) {
            item.Pending = true;
            item.Operation = TAKProcessOperation::poRename;
            item.SourceFileName = item.StoredName;
        }
        if (item.IsDirectory())
            stored += u'/';
        Directory().Rename(index, stored);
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
