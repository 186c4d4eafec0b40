// The file association catalogue: which catalogue files are accepted, the 15
// lists as the file, the product configuration and the input plug-ins make
// them, the gated lists, the supported entries and the MIME types.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CFileAssociationCatalog.h"
#include "ToolsModuleFixture.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLToolsHost.h"

namespace {

using Strings = std::vector<std::wstring>;
using Catalog = CFileAssociationCatalog;

// Builds a folder path under the temporary folder that ends in a backslash, so callers can append
// file names directly. The process id in the name keeps test processes that run at the same time
// from sharing one folder.
std::wstring ScratchFolder()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"VLCatalogTest" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
}

// Copies a VLStringArray into a vector of std::wstring so gtest can compare and print whole lists
// with EXPECT_EQ. Each element is copied with its explicit length rather than up to its first
// zero.
Strings ToStrings(const VLStringArray& list)
{
    Strings out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.emplace_back(list[i].GetString(), list[i].GetLength());
    return out;
}

// Wraps a body in an XML declaration and a root element with a version attribute. For example,
// Document("x", "QBFX", "0.9") gives a QBFX root with version="0.9" around "x". The defaults
// produce a catalogue that Load accepts.
std::string Document(const char* body, const char* root = "QBFA", const char* version = "1.0")
{
    return std::string("<?xml version=\"1.0\"?>\n<") + root + " version=\"" + version + "\">\n" + body + "\n</" + root +
           ">\n";
}

// Every list with something in it, rejected pieces ("", "dat", "mpp" in any
// case) in several lists, a duplicate extension in two entries and entries
// no engine handles (qbd, zzz).
const char kLists[] = "<DescriptionTypes>"
                      "<Audio>MPEG Audio (mp3, mp2);;Windows Media Audio (wma);dat;ogg</Audio>"
                      "<Image>JPEG Image (jpg,jpeg)</Image>"
                      "<Video>Video Clip (avi)</Video>"
                      "<Data>mpp;Quenbox Data (qbd)</Data>"
                      "<Playlist>M3U Playlist (m3u,MP3)</Playlist>"
                      "<Unknown>Unknown (zzz);DAT</Unknown>"
                      "</DescriptionTypes>"
                      "<DefaultFileTypes>mp3;;dat;MPP;wma</DefaultFileTypes>"
                      "<DefaultAssocFileTypes>wma</DefaultAssocFileTypes>"
                      "<QBTypes>mp3;wma;ogg;m3u;dat</QBTypes>"
                      "<IMGTypes>jpg</IMGTypes>"
                      "<DXTypes>avi;mpp</DXTypes>"
                      "<RPTypes>rm</RPTypes><QTTypes>mov</QTTypes><OTTypes>ots</OTTypes>"
                      "<MimeAssociations>"
                      "<Audio><Record Name=\"mp3\">audio/mpeg;;audio/x-mpeg</Record>"
                      "<Record Name=\"QBX\">audio/x-qbx</Record></Audio>"
                      "<Text><Record Name=\"txt\">text</Record></Text>"
                      "</MimeAssociations>";

// Gives each test an empty scratch folder. SetUp deletes whatever an earlier aborted run left
// behind before it creates the folder, so stale files cannot change a case.
class CatalogFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        vltest::DeleteTree(m_folder);
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
    }
    void TearDown() override { vltest::DeleteTree(m_folder); }

    // Writes the file (nothing for null) and returns its path.
    VLString Write(const wchar_t* name, const std::string* contents)
    {
        std::wstring path = m_folder + name;
        // With null contents no file is written, so a path deleted beforehand stays missing; the
        // missing-file case depends on this.
        if (contents) {
            EXPECT_TRUE(vltest::WriteText(path, *contents));
        }
        return VLString(path.c_str());
    }
    // Writes the shared kLists catalogue as lists.xml. Every call rewrites it, so a test can
    // reload the good catalogue between other files.
    VLString WriteLists() { return Write(L"lists.xml", &m_lists); }

    // The path depends only on the process id, so every test in the process reuses it; that is why
    // both SetUp and TearDown delete it.
    const std::wstring m_folder = ScratchFolder();
    const std::string m_lists = Document(kLists);
};

}  // namespace

TEST_F(CatalogFiles, LoadAcceptsOnlyACatalogueOfVersionOneOrLater)
{
    // present says whether the file exists at all. loads is the expected result of Load and
    // IsLoaded, and whether any lists and MIME records remain afterwards. versionText is what Load
    // reports: "Unknown" when no version could be read, otherwise the attribute text, even for the
    // rejected 0.9.
    struct Case {
        const char* what;
        bool present;
        std::string contents;
        bool loads;
        const wchar_t* versionText;
    };
    const Case cases[] = {
        {"missing file", false, "", false, L"Unknown"},
        {"not XML", true, "MPEG Audio (mp3)", false, L"Unknown"},
        {"other root", true, Document(kLists, "QBFX"), false, L"Unknown"},
        {"version 0.9", true, Document(kLists, "QBFA", "0.9"), false, L"0.9"},
        {"version 1.0", true, Document(kLists, "QBFA", "1.0"), true, L"1.0"},
        {"version 2", true, Document(kLists, "QBFA", "2"), true, L"2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileW((m_folder + L"case.xml").c_str());
        VLString path = Write(L"case.xml", c.present ? &c.contents : nullptr);

        // Loaded over a good catalogue, so a failure shows it empties it.
        Catalog catalog;
        VLString versionText;
        ASSERT_TRUE(catalog.Load(WriteLists(), nullptr, versionText));
        EXPECT_EQ(catalog.Load(path, nullptr, versionText), c.loads);
        EXPECT_EQ(catalog.IsLoaded(), c.loads);
        EXPECT_EQ(std::wstring(versionText.GetString()), c.versionText);
        // These two checks only pass for failing cases if a failed Load discards the lists and
        // MIME records of the good catalogue loaded just before it.
        EXPECT_EQ(catalog.GetList(Catalog::kAllDescriptions, false).GetCount() > 0, c.loads);
        EXPECT_EQ(catalog.GetMimeRecords().GetCount() > 0, c.loads);
    }

    Catalog catalog;
    VLString versionText = L"stale";
    // An empty path fails and replaces the caller's "stale" text with "Unknown", so a caller never
    // keeps an old version string after a failure.
    EXPECT_FALSE(catalog.Load(VLString(), nullptr, versionText));
    EXPECT_EQ(std::wstring(versionText.GetString()), L"Unknown");
}

TEST_F(CatalogFiles, ListsFromTheFileWithoutRejectedPieces)
{
    Catalog catalog;
    VLString versionText;
    ASSERT_TRUE(catalog.Load(WriteLists(), nullptr, versionText));

    // Empty pieces between ";;" are dropped, and so are "dat" and "mpp" in any case. That is why
    // audio loses "dat", data loses "mpp" and unknown loses "DAT". Kept entries keep their text
    // exactly as written, for example "MP3" inside the playlist entry.
    const Strings audio = {L"MPEG Audio (mp3, mp2)", L"Windows Media Audio (wma)", L"ogg"};
    const Strings image = {L"JPEG Image (jpg,jpeg)"};
    const Strings video = {L"Video Clip (avi)"};
    const Strings data = {L"Quenbox Data (qbd)"};
    const Strings playlist = {L"M3U Playlist (m3u,MP3)"};
    const Strings unknown = {L"Unknown (zzz)"};
    // kAllDescriptions is expected to be the six description lists joined in this order.
    Strings all;
    for (const Strings* part : {&audio, &image, &video, &data, &playlist, &unknown})
        all.insert(all.end(), part->begin(), part->end());

    struct Case {
        int index;
        Strings want;
    };
    const Case cases[] = {
        {Catalog::kAllDescriptions, all},
        {Catalog::kAudio, audio},
        {Catalog::kImage, image},
        {Catalog::kVideo, video},
        {Catalog::kData, data},
        {Catalog::kPlaylist, playlist},
        {Catalog::kUnknown, unknown},
        {Catalog::kDefaultFileTypes, {L"mp3", L"wma"}},
        // The file's own list is not used: without configuration it follows list 7.
        {Catalog::kDefaultAssociatedTypes, {L"mp3", L"wma"}},
        {Catalog::kEngineTypes, {L"mp3", L"wma", L"ogg", L"m3u"}},
        {Catalog::kImageEngineTypes, {L"jpg"}},
        {Catalog::kDxTypes, {L"avi"}},
        {Catalog::kRpTypes, {L"rm"}},
        {Catalog::kQtTypes, {L"mov"}},
        {Catalog::kOtTypes, {L"ots"}},
        {-1, {}},
        {Catalog::kListCount, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToStrings(catalog.GetList(c.index, false)), c.want) << "list " << c.index;
    EXPECT_EQ(ToStrings(catalog.GetDefaultAssociatedTypes()), (Strings{L"mp3", L"wma"}));

    // Without a tools module every gated list is empty; the others are not gated.
    for (int index = 0; index < Catalog::kListCount; ++index) {
        // Every list in kLists has content after filtering, so an empty gated read can only come
        // from the gate. The non-gated lists must come back non-empty even with true passed.
        bool gated = index == Catalog::kImage || index == Catalog::kVideo || index == Catalog::kData ||
                     index == Catalog::kImageEngineTypes || index == Catalog::kOtTypes;
        EXPECT_EQ(catalog.GetList(index, true).GetCount() == 0, gated) << "list " << index;
    }

    // Entries some engine list holds (qbd and zzz are in none); the
    // extensions of those, each once, in order.
    EXPECT_EQ(ToStrings(catalog.GetSupportedEntries()),
              (Strings{L"MPEG Audio (mp3, mp2)", L"Windows Media Audio (wma)", L"ogg", L"JPEG Image (jpg,jpeg)",
                       L"Video Clip (avi)", L"M3U Playlist (m3u,MP3)"}));
    // Each extension is kept once, at its first position. The "MP3" in the playlist entry is
    // dropped as a repeat of mp3 whatever its case, so the list ends with m3u.
    EXPECT_EQ(ToStrings(catalog.GetSupportedExtensions()),
              (Strings{L"mp3", L"mp2", L"wma", L"ogg", L"jpg", L"jpeg", L"avi", L"m3u"}));
}

TEST_F(CatalogFiles, MimeTypesOfAnExtension)
{
    Catalog catalog;
    VLString versionText;
    ASSERT_TRUE(catalog.Load(WriteLists(), nullptr, versionText));
    struct Case {
        const wchar_t* extension;
        bool wildcard;
        Strings want;
    };
    const Case cases[] = {
        {L"mp3", false, {L"audio/mpeg", L"audio/x-mpeg"}},
        {L".mp3", false, {L"audio/mpeg", L"audio/x-mpeg"}},
        {L".mp3", true, {L"audio/*", L"audio/*"}},
        {L"qbx", false, {L"audio/x-qbx"}},  // the record's name in another case
        {L"txt", false, {L"text"}},
        {L"txt", true, {L"text/*"}},
        {L"wav", false, {}},
        {L"", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToStrings(catalog.GetMimeTypes(c.extension, c.wildcard)), c.want)
            << VLString(c.extension).ToUtf8() << (c.wildcard ? " with wildcard" : "");
    }
}

TEST(FileAssociationCatalog, ParseEntryExtensions)
{
    struct Case {
        const wchar_t* entry;
        Strings want;
    };
    // The extensions are the text inside the parentheses, split on commas or semicolons with
    // surrounding spaces trimmed. An entry without parentheses is itself the single extension, and
    // case is kept as written.
    const Case cases[] = {
        {L"MPEG Audio (mp3,mp2)", {L"mp3", L"mp2"}},
        {L"MPEG Audio (mp3, mp2)", {L"mp3", L"mp2"}},
        {L"Audio (mp3;mp2)", {L"mp3", L"mp2"}},
        {L"mp3", {L"mp3"}},
        {L"MP3", {L"MP3"}},
        {L"Plug-in (xmod)", {L"xmod"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToStrings(Catalog::ParseEntryExtensions(c.entry)), c.want) << VLString(c.entry).ToUtf8();
}

namespace {

// Catalogues loaded with the real tools module over a package whose
// Install.xml carries the features and configuration of the case.
class CatalogWithTools : public CatalogFiles {
protected:
    // The module is unloaded before the package folder it was loaded from is deleted. The plug-in
    // registry keys are then removed so a case's records cannot reach the next test. The base
    // TearDown runs last and removes the scratch folder that contains the package.
    void TearDown() override
    {
        m_tools.Unload();
        vltest::DeleteTree(m_package);
        ClearPlugins();
        CatalogFiles::TearDown();
    }
    // Loads the module over a fresh package; false (with the reason
    // reported) when it cannot.
    bool LoadProduct(const char* features, const char* productExtra)
    {
        // Unloads the previous case's module first, because each case rebuilds the package with
        // different features and configuration.
        m_tools.Unload();
        if (!vltest::MakePackage(m_package, features, productExtra)) {
            ADD_FAILURE() << "package not made";
            return false;
        }
        if (!m_tools.Load(m_package)) {
            ADD_FAILURE() << m_tools.Error();
            return false;
        }
        return true;
    }
    // Deletes the Plugins subkey under the user test settings key and the machine plug-in keys
    // listed below. Any failure, for example on a key that does not exist, is ignored, so this can
    // run both before and after a test.
    static void ClearPlugins()
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(vltest::kWizardTestSettingsKey) + L"\\Plugins").c_str());
        for (const wchar_t* name : kMachinePlugins)
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kMachinePluginKey) + name).c_str());
    }

    static constexpr const wchar_t* kMachinePluginKey = L"SOFTWARE\\Velmora Labs\\Quenbox\\Plugins\\Input\\";
    // These are the only machine keys the tests create, so ClearPlugins deletes just these and
    // leaves the rest of the machine plug-in key alone.
    static constexpr const wchar_t* kMachinePlugins[] = {L"VLOldRecord", L"VLOldRecordOnly"};

    // Lies inside the fixture's scratch folder, so deleting that folder also catches a package
    // that was left behind.
    const std::wstring m_package = ScratchFolder() + L"Package\\";
    vltest::ToolsModuleFixture m_tools;
};

}  // namespace

TEST_F(CatalogWithTools, ConfigurationReplacesTheDefaultLists)
{
    struct Case {
        const char* productExtra;
        Strings defaults;
        Strings associated;
    };
    // Configuration from the package replaces the file's lists and is filtered the same way:
    // "wma;dat;ogg" becomes wma and ogg. With only DefaultFileTypes given, the associated list
    // follows it. DefaultAssocFileTypes given alone replaces only the associated list, and "mpp"
    // is dropped from it. An empty configuration leaves the file's default list in both.
    const Case cases[] = {
        {"", {L"mp3", L"wma"}, {L"mp3", L"wma"}},
        {"<DefaultFileTypes>wma;dat;ogg</DefaultFileTypes>", {L"wma", L"ogg"}, {L"wma", L"ogg"}},
        {"<DefaultFileTypes>wma;ogg</DefaultFileTypes><DefaultAssocFileTypes>ogg;mpp</DefaultAssocFileTypes>",
         {L"wma", L"ogg"},
         {L"ogg"}},
        {"<DefaultAssocFileTypes>m3u</DefaultAssocFileTypes>", {L"mp3", L"wma"}, {L"m3u"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productExtra);
        ASSERT_TRUE(LoadProduct("", c.productExtra));
        // Built anew for each case, since LoadProduct unloaded the module the previous host
        // wrapped.
        VLToolsHost host(m_tools.Tools());
        Catalog catalog;
        VLString versionText;
        ASSERT_TRUE(catalog.Load(WriteLists(), &host, versionText));
        EXPECT_EQ(ToStrings(catalog.GetList(Catalog::kDefaultFileTypes, false)), c.defaults);
        EXPECT_EQ(ToStrings(catalog.GetList(Catalog::kDefaultAssociatedTypes, false)), c.associated);
    }
}

TEST_F(CatalogWithTools, GatedListsNeedTheirCapability)
{
    struct Case {
        const char* features;
        std::vector<int> open;  // gated lists that are not empty
    };
    // The feature text is written into the package as given. Each case lists the gated lists it is
    // expected to open, so the first case opens none, the second only the two image lists and the
    // third the video, data and OT lists.
    const Case cases[] = {
        {"", {}},
        {"18", {Catalog::kImage, Catalog::kImageEngineTypes}},
        {"19;20;2", {Catalog::kVideo, Catalog::kData, Catalog::kOtTypes}},
    };
    const int gatedLists[] = {Catalog::kImage, Catalog::kImageEngineTypes, Catalog::kVideo, Catalog::kData,
                              Catalog::kOtTypes};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("features ") + c.features);
        ASSERT_TRUE(LoadProduct(c.features, ""));
        VLToolsHost host(m_tools.Tools());
        Catalog catalog;
        VLString versionText;
        ASSERT_TRUE(catalog.Load(WriteLists(), &host, versionText));
        for (int index : gatedLists) {
            bool open = std::find(c.open.begin(), c.open.end(), index) != c.open.end();
            EXPECT_EQ(catalog.GetList(index, true).GetCount() > 0, open) << "list " << index;
            // The same lists read without the gate stay non-empty, so the gate only filters what a
            // gated read returns and leaves the loaded lists intact.
            EXPECT_GT(catalog.GetList(index, false).GetCount(), 0) << "list " << index << " ungated";
        }
        // Audio and the playback engine's list are never gated.
        EXPECT_GT(catalog.GetList(Catalog::kAudio, true).GetCount(), 0);
        EXPECT_GT(catalog.GetList(Catalog::kEngineTypes, true).GetCount(), 0);
    }
}

TEST_F(CatalogWithTools, InputPluginsWithTheCurrentRecordAreAdded)
{
    // Clears leftovers from an aborted earlier run, which would otherwise show up as extra added
    // entries.
    ClearPlugins();
    const wchar_t* section = L"Plugins\\Input\\";
    // Writes an IVersion DWORD under the user test settings, in the section Plugins\Input\<name>.
    auto record = [section](const wchar_t* name, DWORD version) {
        vltest::SetSetting(HKEY_CURRENT_USER, (std::wstring(section) + name).c_str(), L"IVersion", version);
    };
    record(L"XMod", 4);
    record(L"VLOldRecord", 3);      // the machine's record is current
    record(L"VLOldRecordOnly", 3);  // neither is
    record(L"VLNoRecord", 5);
    record(L"MPP", 4);  // never offered
    record(L"WMA", 4);  // already in the engine's list
    for (const wchar_t* name : kMachinePlugins) {
        // Only VLOldRecord gets 4 on the machine side. Together with the user records, the
        // expectations below show that a record of 4 from either place adds a plug-in, while 3 in
        // both places or 5 does not.
        DWORD version = std::wstring(name) == L"VLOldRecord" ? 4 : 3;
        ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, (std::wstring(kMachinePluginKey) + name).c_str(), L"IVersion",
                                    REG_DWORD, &version, sizeof version),
                  ERROR_SUCCESS);
    }

    ASSERT_TRUE(LoadProduct("", ""));
    VLToolsHost host(m_tools.Tools());
    Catalog catalog;
    VLString versionText;
    ASSERT_TRUE(catalog.Load(WriteLists(), &host, versionText));

    // Settings sections come in the registry's order, which is not the
    // order they were made in: compare what was added as a set.
    Strings audio = ToStrings(catalog.GetList(Catalog::kAudio, false));
    Strings engine = ToStrings(catalog.GetList(Catalog::kEngineTypes, false));
    ASSERT_GE(audio.size(), 3u);
    ASSERT_GE(engine.size(), 4u);
    // The file contributes the first three audio entries and the first four engine types after
    // filtering, so everything after those positions was added by plug-ins.
    Strings addedAudio(audio.begin() + 3, audio.end());
    Strings addedEngine(engine.begin() + 4, engine.end());
    std::sort(addedAudio.begin(), addedAudio.end());
    std::sort(addedEngine.begin(), addedEngine.end());
    // A plug-in adds the entry "<name> (<name in lower case>)" to the audio list and the
    // lower-case name to the engine list; for example, XMod gives "XMod (xmod)" and "xmod". WMA is
    // not added a second time, and MPP is left out.
    EXPECT_EQ(addedAudio, (Strings{L"VLOldRecord (vloldrecord)", L"XMod (xmod)"}));
    EXPECT_EQ(addedEngine, (Strings{L"vloldrecord", L"xmod"}));

    // The plug-ins' entries are supported and in the list of all descriptions.
    Strings all = ToStrings(catalog.GetList(Catalog::kAllDescriptions, false));
    EXPECT_NE(std::find(all.begin(), all.end(), L"XMod (xmod)"), all.end());
    Strings extensions = ToStrings(catalog.GetSupportedExtensions());
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), L"xmod"), extensions.end());
}
