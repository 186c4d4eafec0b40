// The zip reader on arbitrary archives, unpacked into the in-memory folder
// tree (the archive is an exact-size mapped view, so a read past its end is
// a heap overflow). Whatever the archive holds, nothing is created outside
// the target folder or under a name Windows would resolve elsewhere; an
// archive refused for an entry outside its folder creates nothing at all;
// without folders every file lands directly in the target folder.

#include "Standins.h"
#include "ZipArchive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "ZipFuzz: %s\n", what);
        std::abort();
    }
}

const std::u16string kTarget = u"C:\\Out";

char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// A path below the target whose every segment names itself: not empty, not
// only dots and spaces, no separator, colon, wildcard or control character.
bool SafelyInside(const std::u16string& path, bool direct)
{
    if (path.size() < kTarget.size())
        return false;
    for (size_t i = 0; i < kTarget.size(); ++i) {
        if (Lower(path[i]) != Lower(kTarget[i]))
            return false;
    }
    if (path.size() == kTarget.size())
        return true;
    if (path[kTarget.size()] != u'\\')
        return false;
    std::u16string rest = path.substr(kTarget.size() + 1) + u'\\';
    int segments = 0;
    size_t start = 0;
    for (size_t slash; (slash = rest.find(u'\\', start)) != std::u16string::npos; start = slash + 1) {
        ++segments;
        bool onlyDotsAndSpaces = true;
        if (slash == start)
            return false;
        for (size_t i = start; i < slash; ++i) {
            const char16_t c = rest[i];
            if (c < 32 || c == u':' || c == u'/' || std::u16string(u"<>\"|?*").find(c) != std::u16string::npos)
                return false;
            if (c != u'.' && c != u' ')
                onlyDotsAndSpaces = false;
        }
        if (onlyDotsAndSpaces)
            return false;
    }
    return !direct || segments == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool keepFolders : {true, false}) {
        FuzzClearFiles();
        FuzzSetFile(u"C:\\In\\a.zip", std::vector<unsigned char>(data, data + size));
        VLString error;
        const bool extracted = CZipArchive::Extract(L"C:\\In\\a.zip", L"C:\\Out", keepFolders, error);
        Require(extracted == error.IsEmpty(), "the result and the error text disagree");
        const std::vector<std::u16string> created = FuzzCreatedPaths();
        for (const std::u16string& path : created) {
            // Without folders only the target itself is made, and files in it.
            Require(SafelyInside(path, !keepFolders), "something was created outside the target folder");
        }
        if (error.Find(L"outside its folder") >= 0)
            Require(created.empty(), "an archive refused for an unsafe entry created files");
    }

    // The entry-name check on its own, with the input as a UTF-16 name.
    std::vector<wchar_t> units(size / 2 + 1, 0);
    std::memcpy(units.data(), data, size / 2 * 2);
    VLString relative;
    if (CZipArchive::SafeRelativePath(VLString(units.data()), relative)) {
        const VLString full = VLString(L"C:\\Out\\") + relative;
        Require(SafelyInside(std::u16string(reinterpret_cast<const char16_t*>(full.GetString())), false),
                "an accepted entry name resolves outside the target folder");
    }
    return 0;
}
