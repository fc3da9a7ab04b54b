#include "archive/arkivo.h"
#include "tests/fuzz/fuzzFiles.h"

#include <exception>

// Opens the input as an archive, lists it and extracts every entry into memory; a clear error is
// fine, a sanitizer report or a crash is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzing::InputFile(data, size, ".zip");
    try {
        archive::TArkivo archiver;
        archiver.SetFileName(archive::Utf8Decode(path));
        archiver.OpenArchiveFile(archive::fmOpenRead);
        archive::TAKArchiveItem item;
        for (bool found = archiver.FindFirstEntry(u"*", item, u"", 10431); found;
             found = archiver.FindNextEntry(item)) {
            const archive::WideString name = item.ItemFolder + item.ItemName;
            try {
                archive::TMemoryStream stream;
                archiver.ExtractEntryToStream(name, stream);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
