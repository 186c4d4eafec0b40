// A skin folder's documents on arbitrary bytes: the input is its look
// document "Look.xml", or, when it holds the line "====", its main document
// "main.xml" before that line and the look document after it (otherwise the
// sample skin's main document is used). The folder holds two images, and
// one lies beside it. A skin loads exactly when main.xml has the root "QBMS"
// and Look.xml the root "QBLK" with a version of at least 1.0; a loaded skin
// answers every colour it names with the last readable value given for that
// name, and only files inside the folder are opened as images; a skin that
// did not load answers nothing.

#include "SkinService.h"
#include "Standins.h"
#include "VLXmlDocument.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "SkinFuzz: %s\n", what);
        std::abort();
    }
}

const char kSampleMain[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QBMS version=\"3.0\" style=\"Dark\">\r\n  <Name>Noir</Name>\r\n"
    "  <MAINFRAME width=\"760\" height=\"520\" background=\"#161B26\"/>\r\n</QBMS>\r\n";
const char kSeparator[] = "\n====\n";

struct Sink : IVLTextSink {
    bool set = false;
    VLString value;
    void Set(const wchar_t* t, int n) override
    {
        set = true;
        value = n < 0 ? VLString(t) : VLString(t, n);
    }
};

// Inside C:\Skins\Noir\, below it, without a drive, stream or ".." part.
bool InsideSkin(const std::u16string& path)
{
    const std::u16string folder = u"C:\\Skins\\Noir\\";
    if (path.size() <= folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        if (towlower(path[i]) != towlower(folder[i]))
            return false;
    }
    const std::u16string rest = u"\\" + path.substr(folder.size()) + u"\\";
    return rest.find(u':') == std::u16string::npos && rest.find(u"\\..\\") == std::u16string::npos &&
           rest.find(u"\\\\") == std::u16string::npos;
}

std::vector<unsigned char> Image(unsigned char width, unsigned char height)
{
    return {width, height, 0x00, 0x80, 0xFF, 0x40};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    const uint8_t* split = std::search(data, end, kSeparator, kSeparator + std::strlen(kSeparator));
    std::vector<unsigned char> main(kSampleMain, kSampleMain + std::strlen(kSampleMain));
    std::vector<unsigned char> look(data, end);
    if (split != end) {
        main.assign(data, split);
        look.assign(split + std::strlen(kSeparator), end);
    }
    FuzzClearFiles();
    FuzzSetFile(u"C:\\Skins\\Noir\\main.xml", main);
    FuzzSetFile(u"C:\\Skins\\Noir\\Look.xml", look);
    FuzzSetFile(u"C:\\Skins\\Noir\\Images\\Header.png", Image(15, 7));
    FuzzSetFile(u"C:\\Skins\\Noir\\Images\\Titlebar.png", Image(47, 15));
    FuzzSetFile(u"C:\\Skins\\outside.png", Image(3, 3));
    FuzzTakeImagePaths();

    // What the documents allow, read independently.
    VLXmlDocument mainDoc, lookDoc;
    bool acceptable = mainDoc.Load(L"C:\\Skins\\Noir\\main.xml");
    mainDoc.ResetPos();
    acceptable = acceptable && mainDoc.FindElem(L"QBMS") && lookDoc.Load(L"C:\\Skins\\Noir\\Look.xml");
    lookDoc.ResetPos();
    acceptable = acceptable && lookDoc.FindElem(L"QBLK") && lookDoc.GetAttrib(L"version").ToDouble() >= 1.0;

    CSkinService skin;
    const bool loaded = skin.LoadSkin(L"C:\\Skins\\Noir");
    Require(loaded == acceptable, "a skin loads against its documents' roots and version, or fails with them");
    Require(skin.IsLoaded() == loaded, "IsLoaded disagrees with LoadSkin");
    for (const std::u16string& path : FuzzTakeImagePaths())
        Require(InsideSkin(path), "an image outside the skin folder is opened");

    Sink folder;
    skin.GetFolder(folder);
    Require(folder.set == loaded, "the folder is answered by a skin that did not load, or not by one that did");
    if (!loaded) {
        lookDoc.ResetPos();
        while (lookDoc.FindElem(L"//*")) {
            COLORREF color = 0;
            Require(!skin.GetColor(lookDoc.GetAttrib(L"name"), color), "a skin that did not load answers a colour");
        }
        return 0;
    }
    Require(folder.value == L"C:\\Skins\\Noir\\", "the folder is not the skin's");

    // Colours: the last readable value of each name (names without case).
    lookDoc.ResetPos();
    lookDoc.FindElem(L"QBLK");
    lookDoc.IntoElem();
    std::vector<std::pair<VLString, COLORREF>> colors;
    std::vector<VLString> images;
    while (lookDoc.FindElem()) {
        const VLString name = lookDoc.GetAttrib(L"name");
        COLORREF color = 0;
        if (name.IsEmpty())
            continue;
        if (lookDoc.GetTagName().EqualsNoCase(L"Color") &&
            CSkinService::ParseColor(lookDoc.GetAttrib(L"value"), color)) {
            bool found = false;
            for (auto& c : colors) {
                if (c.first.EqualsNoCase(name)) {
                    c.second = color;
                    found = true;
                }
            }
            if (!found)
                colors.push_back({name, color});
        } else if (lookDoc.GetTagName().EqualsNoCase(L"Image")) {
            images.push_back(name);
        }
    }
    for (const auto& [name, expected] : colors) {
        COLORREF color = 0;
        Require(skin.GetColor(name, color) && color == expected, "a colour is not its last readable value");
    }
    COLORREF unknown = 0;
    Require(!skin.GetColor(L"\x01unknown", unknown) ||
                std::any_of(colors.begin(), colors.end(),
                            [](const auto& c) { return c.first.EqualsNoCase(L"\x01unknown"); }),
            "an unnamed colour is answered");

    // Title-bar icons over every image named, at a few frames and sizes.
    for (const VLString& name : images) {
        for (int frame : {-1, 0, 1, 2, 3}) {
            skin.SetTitlebarImage(name, frame);
            for (int side : {0, 1, 16, 33})
                Require(skin.CreateTitlebarIcon(side) == nullptr, "an icon is made without GDI");
        }
        Require(skin.CreateImage(name) == nullptr, "an image is made without GDI");
    }
    return 0;
}
