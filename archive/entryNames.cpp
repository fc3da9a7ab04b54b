#include "archive/entryNames.h"

#include "archive/codePages.h"
#include "archive/wideFiles.h"

#include <algorithm>

namespace archive {

namespace {

bool hasDrive(WideStringView name) {
    return !UniDrivePart(name).empty();
}

bool endsWithDelimiter(WideStringView s) {
    return !s.empty() && IsPathDelimiter(s.back());
}

bool wildcardMatchFrom(WideStringView name, std::size_t i, WideStringView mask, std::size_t j,
                       bool ignoreCase) {
    for (;;) {
        if (mask.substr(j) == u"*")
            return true;
        if (i >= name.size())
            return j >= mask.size();
        if (j >= mask.size())
            return false;
        if (mask[j] == u'*') {
            for (std::size_t s = i; s < name.size(); ++s)
                if (wildcardMatchFrom(name, s, mask, j + 1, ignoreCase))
                    return true;
            return false;
        }
        if (mask[j] != u'?') {
            const char16_t a = ignoreCase ? UniUpperChar(name[i]) : name[i];
            const char16_t b = ignoreCase ? UniUpperChar(mask[j]) : mask[j];
            if (a != b)
                return false;
        }
        ++i;
        ++j;
    }
}

} // namespace

WideString WithTrailingBackslash(WideStringView path) {
    return endsWithDelimiter(path) ? WideString(path) : WideString(path) + PathDelim;
}

WideString WithoutTrailingBackslash(WideStringView path) {
    return UniWithoutTrailingBackslash(path);
}

WideString FirstDirWithBackslash(WideStringView a, WideStringView b) {
    return WithTrailingBackslash(a.empty() ? b : a);
}

WideString AbsolutePathOf(WideStringView baseDir, WideStringView name, WideStringView defaultDir) {
    const WideString defaultFolder = defaultDir.empty() ? UniCurrentDir() : WideString(defaultDir);
    const WideString d = FirstDirWithBackslash(baseDir, defaultFolder);
    if (hasDrive(name))
        return WideString(name);
    if (!name.empty())
        return IsPathDelimiter(name[0]) ? UniFullPath(name) : UniFullPath(d + WideString(name));
    if (hasDrive(baseDir))
        return WideString(baseDir);
    if (!UniDirExists(d) && !baseDir.empty())
        return WideString(baseDir);
    if (!(d.size() == 1 && IsPathDelimiter(d[0])))
        return UniFullPath(d);
    return WithTrailingBackslash(UniFullPath(u"."));
}

WideString StoredNameOf(WideStringView fileName, WideStringView baseDir, TAKStorePathMode mode,
                        WideStringView defaultDir) {
    const WideString base = AbsolutePathOf(baseDir, u"", defaultDir);
    WideString p = AbsolutePathOf(base, fileName, defaultDir);
    if (endsWithDelimiter(p))
        p.pop_back();
    if (!p.empty() && p.back() == u'.')
        p.pop_back();
    switch (mode) {
    case TAKStorePathMode::spNoPath:
        p = UniNamePart(p);
        break;
    case TAKStorePathMode::spRelativePath: {
        const WideString relative = UniRelativePath(FirstDirWithBackslash(base, defaultDir), p);
        if (relative.find(u"..\\") == WideString::npos && relative.find(u"../") == WideString::npos)
            p = relative;
        break;
    }
    case TAKStorePathMode::spFullPath:
        break;
    case TAKStorePathMode::spFullPathWithDrive:
        p = UniFullPath(p);
        break;
    }
    std::size_t k = 0;
    if (mode != TAKStorePathMode::spFullPathWithDrive) {
        const auto colon = p.find(u':');
        if (colon != WideString::npos) {
            k = colon + 1;
            if (k >= p.size())
                return WideString();
        } else if (p.size() >= 2) {
            // A network path loses its server name and keeps its share name.
            for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                if (IsPathDelimiter(p[i]) && IsPathDelimiter(p[i + 1])) {
                    k = i + 2;
                    while (k < p.size() && !IsPathDelimiter(p[k]))
                        ++k;
                    break;
                }
            }
        }
        if (k < p.size() && IsPathDelimiter(p[k]))
            ++k;
    }
    WideString result = p.substr(std::min(k, p.size()));
    std::replace(result.begin(), result.end(), u'\\', u'/');
    return result;
}

bool EncodeEntryName(WideStringView name, std::string& bytes) {
    const auto ansi = TryToCodePage(name, CP_DEFAULT);
    if (ansi && UniFromCodePage(*ansi, CP_DEFAULT) == name) {
        bytes = *ansi;
        return false;
    }
    bytes = Utf8Encode(name);
    return true;
}

bool DecodeEntryName(std::string_view bytes, WideString& name) {
    if (Utf8Kind(bytes) == 1) {
        name = Utf8Decode(bytes);
        return true;
    }
    name = UniFromCodePage(bytes, CP_DEFAULT);
    return false;
}

int Utf8Kind(std::string_view bytes) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size() && at(i) < 0x80)
        ++i;
    if (i == bytes.size())
        return 0;
    const auto inRange = [&](std::size_t k, unsigned low, unsigned high) {
        return k < bytes.size() && at(k) >= low && at(k) <= high;
    };
    while (i < bytes.size()) {
        const unsigned b = at(i);
        std::size_t length = 0;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF && inRange(i + 1, 0x80, 0xBF))
            length = 2;
        else if (b == 0xE0 && inRange(i + 1, 0xA0, 0xBF) && inRange(i + 2, 0x80, 0xBF))
            length = 3;
        else if (b >= 0xE1 && b <= 0xEF && inRange(i + 1, 0x80, 0xBF) && inRange(i + 2, 0x80, 0xBF))
            length = 3;
        else if (b == 0xF0 && inRange(i + 1, 0x90, 0xBF) && inRange(i + 2, 0x80, 0xBF) &&
                 inRange(i + 3, 0x80, 0xBF))
            length = 4;
        else if (b >= 0xF1 && b <= 0xF3 && inRange(i + 1, 0x80, 0xBF) && inRange(i + 2, 0x80, 0xBF) &&
                 inRange(i + 3, 0x80, 0xBF))
            length = 4;
        else if (b == 0xF4 && inRange(i + 1, 0x80, 0x8F) && inRange(i + 2, 0x80, 0xBF) &&
                 inRange(i + 3, 0x80, 0xBF))
            length = 4;
        else
            return 2;
        i += length;
    }
    return 1;
}

bool WildcardMatch(WideStringView name, WideStringView mask, bool ignoreCase) {
    if (mask == u"*.*")
        return true;
    return wildcardMatchFrom(name, 0, mask, 0, ignoreCase);
}

bool NameMatchesMask(WideStringView name, WideStringView mask) {
    if (mask.empty())
        return false;
    WideString m(mask);
    const auto starDotStar = m.find(u"*.*");
    if (starDotStar != WideString::npos)
        m.replace(starDotStar, 3, u"*");
    const bool wantsNoExtension = mask.back() == u'.';
    if (wantsNoExtension && !m.empty())
        m.pop_back();
    WideString n(name);
    if (!n.empty() && n.back() == u'.')
        n.pop_back();
    if (!WildcardMatch(n, m, true))
        return false;
    if (wantsNoExtension) {
        const WideString extension = UniExtPart(name);
        return extension.empty() || extension == u".";
    }
    return true;
}

bool IsFloppyPath(WideStringView path) {
    const WideString drive = UniUpperCase(UniDrivePart(path));
    return drive == u"A:" || drive == u"B:";
}

bool IsRemovablePath(WideStringView path) {
    return IsFloppyPath(path);
}

bool RemoveEmptyDirTree(WideStringView dir) {
    const WideString folder = WithTrailingBackslash(dir);
    TUniSearchRec rec;
    const std::int32_t mask = faReadOnly | faHidden | faSysFile | faDirectory | faArchive;
    for (int found = UniFindFirst(folder + u"*", mask, rec); found == 0; found = UniFindNext(rec)) {
        if ((rec.Attr & faDirectory) == 0 || rec.Name == u"." || rec.Name == u"..")
            continue;
        if (UniIsSymbolicLink(folder + rec.Name))
            continue;
        if (!RemoveEmptyDirTree(folder + rec.Name + PathDelim)) {
            UniFindClose(rec);
            return false;
        }
    }
    UniFindClose(rec);
    const WideString path = WithoutTrailingBackslash(folder);
    return UniRemoveDir(path) || !UniDirExists(path);
}

bool AttributesMatch(std::int32_t attributes, std::int32_t searchAttr) {
    return (attributes & (faHidden | faSysFile | faVolumeID | faDirectory) & ~searchAttr) == 0;
}

WideString WithBackslashes(WideString name) {
    std::replace(name.begin(), name.end(), u'/', u'\\');
    return name;
}

WideString WithSlashes(WideString name) {
    std::replace(name.begin(), name.end(), u'\\', u'/');
    return name;
}

std::int32_t AttributesOf(WideStringView path) {
    const std::int32_t attr = UniGetAttr(path);
    if (attr == -1 && UniFileExists(path))
        return faSysFile;
    return attr;
}

} // namespace archive
