// The cleaning step over a real destination folder, the real tools module
// and its registry settings store: obsolete files and folders, the in-use
// file left to the completion program, the data folders by feature 84, the
// configured obsolete files, and the settings moved and removed.
#include "ComponentRunner.h"
#include "EngineTestSupport.h"
#include "InstallCleaning.h"
#include "StandinJournal.h"
#include "ToolsModuleFixture.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A destination over the tools module of a package made with the given
// features and <Product> elements, with the real component runner.
class CleaningWorld {
public:
    // Clears the test registry first, so settings from an earlier test or case never leak into
    // this one. It then builds the package at the installer path with the given features and extra
    // <Product> XML, and loads its tools module. If either step fails it returns false before
    // Tools and Runner are set in the context, so callers must assert on the result before running
    // anything.
    bool Load(const char* features, const char* productExtra = "")
    {
        vltest::CleanRegistry();
        if (!vltest::MakePackage(Str(m_engine.Installer), features, productExtra) ||
            !m_module.Load(Str(m_engine.Installer)))
            return false;
        // The context keeps only a raw pointer to the host, so the host is owned here and must
        // outlive every Run made through that context.
        m_tools = std::make_unique<VLToolsHost>(m_module.Tools());
        m_engine.Context.Tools = m_tools.get();
        m_engine.Context.Runner = &m_runner;
        return true;
    }
    // Each call builds a fresh CInstallCleaning over the same context and stops there. Entries the
    // journal set aside stay in place, so a later Rollback can still bring them back, as the
    // failed-run test does.
    void Run() { CInstallCleaning(m_engine.Context).Run(); }
    // Cleaning, then what the sequence does once the run completed.
    void RunToCompletion()
    {
        Run();
        // After this discard, the first test expects no name containing "(set aside)" anywhere
        // below the destination.
        m_engine.Context.Journal.DiscardSetAside();
    }
    CInstallJournal& Journal() { return m_engine.Context.Journal; }
    // Sorted, so that two listings of the same tree compare equal element by element. The rollback
    // test relies on this when it compares the tree before and after.
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> files;
        vltest::ListFiles(Destination(), L"", files);
        std::sort(files.begin(), files.end());
        return files;
    }

    std::wstring Destination() const { return Str(m_engine.Destination); }
    std::wstring Root() const { return Str(m_engine.Root); }
    const VLToolsHost& Tools() const { return *m_tools; }
    // Copies the engine's deferred PendingInstall list into wide strings. The first test expects
    // entries of the form "<path>|_DELETEFILE".
    std::vector<std::wstring> Pending() const
    {
        std::vector<std::wstring> entries;
        for (int i = 0; i < m_engine.Deferred.PendingInstall.GetCount(); ++i)
            entries.push_back(Str(m_engine.Deferred.PendingInstall[i]));
        return entries;
    }
    // Lays out files below the destination (a trailing backslash: a folder).
    void Lay(std::initializer_list<const wchar_t*> entries) const
    {
        // The path is the destination joined with the entry by plain concatenation, so entries
        // carry no leading backslash.
        for (const wchar_t* entry : entries) {
            std::wstring path = Destination() + entry;
            vltest::MakeFolders(path);
            // Only entries not ending in a backslash get a file, and its text is always
            // "obsolete". The rollback test reads that text back to prove the original file
            // returned rather than the copy's.
            if (path.back() != L'\\')
                vltest::WriteText(path, "obsolete");
        }
    }

private:
    // Members are destroyed in reverse order, so m_runner and then m_tools go before m_module, the
    // module that supplied the host's tools.
    CEngineFixture m_engine;
    vltest::ToolsModuleFixture m_module;
    std::unique_ptr<VLToolsHost> m_tools;
    CWin32ComponentRunner m_runner;
};

// One row of an expected tree: a path relative to the destination and whether it must exist after
// the run.
struct CPresence {
    const wchar_t* path;  // below the destination
    bool present;
};

// Each row is checked and reported on its own, with the label and the path, so a failing row of a
// table is named. The folder is concatenated as is, so it must end with a backslash, as
// Destination does.
void ExpectPresence(const std::wstring& folder, const std::vector<CPresence>& entries, const char* what)
{
    for (const CPresence& entry : entries)
        EXPECT_EQ(vltest::Exists(folder + entry.path), entry.present) << what << ": " << vltest::Narrow(entry.path);
}

// Settings store registry helpers, below the package's settings key.
std::wstring SettingsPath(const wchar_t* section)
{
    // An empty section yields the settings key itself. Any other section is joined with one
    // backslash, e.g. "Installer\\Finalize" gives key + "\\Installer\\Finalize". The section must
    // not be null, since it is dereferenced.
    std::wstring path = vltest::kWizardTestSettingsKey;
    return *section ? path + L"\\" + section : path;
}

void PutValue(HKEY root, const wchar_t* section, const wchar_t* name, DWORD type, const void* data, size_t size)
{
    // A failing ASSERT here returns only from this helper. The calling test goes on, with the
    // failure recorded against the section.
    ASSERT_EQ(::RegSetKeyValueW(root, SettingsPath(section).c_str(), name, type, data, static_cast<DWORD>(size)),
              ERROR_SUCCESS)
        << vltest::Narrow(section);
}

void PutText(HKEY root, const wchar_t* section, const wchar_t* name, const wchar_t* text = L"x")
{
    // The size includes the terminating null, as REG_SZ stores it. For the default "x" that is (1
    // + 1) * 2 = 4 bytes.
    PutValue(root, section, name, REG_SZ, text, (wcslen(text) + 1) * sizeof(wchar_t));
}

// Type and bytes as stored; an empty type when the value is missing.
struct CRawValue {
    // REG_NONE doubles as "missing", so a value actually stored with type REG_NONE reads the same
    // as an absent one.
    DWORD type = REG_NONE;
    std::string bytes;
    // Compares the type and the raw bytes, so strings match only when their stored terminators
    // match too.
    bool operator==(const CRawValue& other) const { return type == other.type && bytes == other.bytes; }
};

CRawValue GetValue(HKEY root, const wchar_t* section, const wchar_t* name)
{
    CRawValue value;
    HKEY key = nullptr;
    // A missing section returns the default value, which has type REG_NONE and no bytes.
    if (::RegOpenKeyExW(root, SettingsPath(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // The first query passes no buffer and learns only the size. The buffer is then sized to it
    // and the second query fills it.
    if (::RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        ::RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    } else {
        // Reset explicitly, so a missing value reports REG_NONE whatever the failed query left in
        // the type.
        value.type = REG_NONE;
    }
    ::RegCloseKey(key);
    return value;
}

// Opens the section for reading only and closes it at once, so checking for a section never makes
// it.
bool HasSection(HKEY root, const wchar_t* section)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, SettingsPath(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

}  // namespace

// Runs without feature 84, so only the fixed obsolete names go. Unrelated files and obsolete names
// laid out as folders must survive.
TEST(InstallCleaning, RemovesObsoleteEntriesKeepsTheRestAndDefersAFileInUse)
{
    CleaningWorld world;
    ASSERT_TRUE(world.Load(""));
    const std::wstring destination = world.Destination();
    // The first group are obsolete files and files inside obsolete folders, each holding the text
    // "obsolete".
    world.Lay({L"fix.dll", L"Plugins\\tv_lights.dll", L"Visualizations\\Vis Studio\\Vis Studio.dll",
               L"Data\\Default Art\\DLNAContainerBackground.png", L"Plugins\\ForceVideoType.ax", L"Web\\index.html",
               L"Skins\\Darovad Iduv\\Theme\\a.xml", L"Plugins\\LAVFilters\\LAVAudio.ax",
               L"Plugins\\LAVFilters\\Sub\\readme.txt", L"Plugins\\ffdshow\\ffdshow.ax",
               L"Plugins\\ffdshow\\readme.txt", L"TV\\QBTVControl.dll", L"Data\\Saved Views\\v.xml",
               L"Skins\\Darovad Iduv\\Themes\\Default\\b.xml", L"Setup\\VLAudio.dll",
               // unrelated, and obsolete names as folders, which are no files
               L"Auralis.exe", L"Plugins\\keep.dll", L"TV\\other.dll", L"Data\\Default Art\\Keep.png",
               L"Skins\\Darovad Iduv\\Themes\\Dark\\c.xml", L"VLWeb.dll\\inside.txt", L"Stores\\s.txt"});
    // The file is made read-only, yet it is expected gone afterwards, so the cleaning must remove
    // read-only files too.
    ASSERT_TRUE(::SetFileAttributesW((destination + L"TV\\QBTVControl.dll").c_str(), FILE_ATTRIBUTE_READONLY));
    // A real server under an obsolete name: unregistered before it goes.
    const std::wstring journal = world.Root() + L"journal.txt";
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", journal.c_str());
    // The standin server is copied under an obsolete name. The environment variable names the
    // journal file that StandinJournalRead reads afterwards, where a DllUnregisterServer call for
    // RemoteServer.dll must appear.
    ASSERT_TRUE(::CopyFileW(vltest::BuildPath(L"standins\\StandinServer.dll").c_str(),
                            (destination + L"Plugins\\RemoteServer.dll").c_str(), FALSE));

    // Held open without delete sharing, as a running program holds it.
    HANDLE held = ::CreateFileW((destination + L"fix.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // A folder with a held file is deleted as far as it goes, not moved.
    HANDLE heldInFolder = ::CreateFileW((destination + L"Plugins\\ffdshow\\ffdshow.ax").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Both handles are checked only now. The run below needs both files held, or the deferral and
    // partial-folder expectations would be meaningless.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_NE(heldInFolder, INVALID_HANDLE_VALUE);
    // The run happens while both handles are open. The handles are closed and the variable cleared
    // right after, so later tests see neither.
    world.RunToCompletion();
    ::CloseHandle(held);
    ::CloseHandle(heldInFolder);
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", nullptr);

    // fix.dll stays because it was held, and ffdshow.ax stays while its sibling readme.txt goes.
    // Whole obsolete folders such as Web and Setup are gone. VLWeb.dll survives because it is a
    // folder, not a file.
    ExpectPresence(destination,
                   {{L"fix.dll", true},
                    {L"Plugins\\tv_lights.dll", false},
                    {L"Plugins\\RemoteServer.dll", false},
                    {L"Visualizations\\Vis Studio\\Vis Studio.dll", false},
                    {L"Data\\Default Art\\DLNAContainerBackground.png", false},
                    {L"Plugins\\ForceVideoType.ax", false},
                    {L"Web", false},
                    {L"Skins\\Darovad Iduv\\Theme", false},
                    {L"Plugins\\LAVFilters", false},
                    {L"Plugins\\ffdshow\\ffdshow.ax", true},
                    {L"Plugins\\ffdshow\\readme.txt", false},
                    {L"TV\\QBTVControl.dll", false},
                    {L"Data\\Saved Views", false},
                    {L"Skins\\Darovad Iduv\\Themes\\Default", false},
                    {L"Setup", false},
                    {L"Auralis.exe", true},
                    {L"Plugins\\keep.dll", true},
                    {L"TV\\other.dll", true},
                    {L"Data\\Default Art\\Keep.png", true},
                    {L"Skins\\Darovad Iduv\\Themes\\Dark\\c.xml", true},
                    {L"VLWeb.dll\\inside.txt", true},
                    {L"Stores\\s.txt", true}},
                   "without feature 84");
    // Every name below the destination is scanned, so a leftover set-aside copy anywhere fails the
    // test.
    for (const std::wstring& file : world.Files())
        EXPECT_EQ(file.find(L"(set aside)"), std::wstring::npos) << vltest::Narrow(file);
    // Only the file that exists and could not go waits for the completion
    // program; missing entries are not deferred.
    EXPECT_EQ(world.Pending(), std::vector<std::wstring>{destination + L"fix.dll|_DELETEFILE"});
    // Accumulated with |= over every journal entry, so one entry matching both the program and the
    // arguments is enough.
    bool unregistered = false;
    for (const StandinJournalEntry& entry : StandinJournalRead(journal))
        unregistered |= entry.Program == L"RemoteServer.dll" && entry.Arguments == L"DllUnregisterServer";
    EXPECT_TRUE(unregistered);
}

// Each case builds its own world and reloads the package, so the features and the ObsoleteFiles
// text differ per case.
TEST(InstallCleaning, Feature84AndConfiguredObsoleteFiles)
{
    struct Case {
        const char* what;
        const char* features;
        std::string obsolete;  // "/*/Product/ObsoleteFiles"; "<abs>" stands for an absolute path
        std::vector<CPresence> expected;
    };
    // The "no trimming" case shows that entries are split on ';' as written. " b.dll" names a
    // different file from "b.dll", and the empty pieces from ";;" remove nothing.
    const Case cases[] = {
        {"feature 84 removes data, skins and stores",
         "18;84",
         "",
         {{L"Data", false}, {L"Skins", false}, {L"Stores", false}, {L"a.dll", true}, {L"Other\\o.txt", true}}},
        {"nothing configured",
         "",
         "",
         {{L"Data\\Default Art\\Keep.png", true},
          {L"Skins\\x.xml", true},
          {L"Stores\\s.txt", true},
          {L"a.dll", true},
          {L"b.dll", true}}},
        {"both files, relative to the destination", "", "a.dll;b.dll", {{L"a.dll", false}, {L"b.dll", false}}},
        {"no trimming: \" b.dll\" is another file",
         "",
         "a.dll; b.dll;;",
         {{L"a.dll", false}, {L"b.dll", true}, {L" b.dll", false}}},
        {"an absolute path as written", "", "<abs>;Other\\o.txt", {{L"a.dll", true}, {L"Other\\o.txt", false}}},
    };
    for (const Case& c : cases) {
        CleaningWorld world;
        const std::wstring outside = world.Root() + L"Outside\\abs.dll";
        // Only the first "<abs>" is replaced, and its 5 characters become the narrow form of the
        // outside file's full path.
        std::string obsolete = c.obsolete;
        if (size_t at = obsolete.find("<abs>"); at != std::string::npos)
            obsolete.replace(at, 5, vltest::Narrow(outside));
        // The ObsoleteFiles element is always present. For an empty string it is simply empty,
        // which must remove nothing.
        ASSERT_TRUE(world.Load(c.features, ("<ObsoleteFiles>" + obsolete + "</ObsoleteFiles>").c_str())) << c.what;
        // Every case lays out the same tree, including " b.dll" with a leading space, so the cases
        // differ only in their configuration.
        world.Lay({L"Data\\Default Art\\Keep.png", L"Skins\\x.xml", L"Stores\\s.txt", L"a.dll", L"b.dll", L" b.dll",
                   L"Other\\o.txt"});
        vltest::MakeFolders(outside);
        vltest::WriteText(outside, "outside");
        // A relative entry never reaches the current folder.
        const std::wstring current = world.Root() + L"Current\\";
        // A file named like a relative entry is placed in the current folder. If entries were
        // resolved against the current folder rather than the destination, it would be removed.
        vltest::MakeFolders(current + L"a.dll");
        vltest::WriteText(current + L"a.dll", "current");
        ASSERT_TRUE(::SetCurrentDirectoryW(current.c_str()));

        world.RunToCompletion();
        ::SetCurrentDirectoryW(L"C:\\");  // the next case empties the scratch folder

        ExpectPresence(world.Destination(), c.expected, c.what);
        // Checked against the unreplaced c.obsolete: the outside file must be gone exactly when
        // the case names "<abs>".
        EXPECT_EQ(vltest::Exists(outside), c.obsolete.find("<abs>") == std::string::npos) << c.what;
        EXPECT_TRUE(vltest::Exists(current + L"a.dll")) << c.what;
        // No file is held in these cases, so nothing may wait for the completion program.
        EXPECT_TRUE(world.Pending().empty()) << c.what;
        // Missing sections are skipped, never made.
        EXPECT_FALSE(HasSection(HKEY_LOCAL_MACHINE, L"Plugins")) << c.what;
        EXPECT_FALSE(HasSection(HKEY_CURRENT_USER, L"Plugins")) << c.what;
    }
}

// A run that fails after the cleaning leaves the earlier installation's
// folders as they were, however much of them the copy had made again, and
// what it left for the completion program: staged files and their list.
TEST(InstallCleaning, AFailedRunGetsTheRemovedFoldersBack)
{
    CleaningWorld world;
    // Feature 84 is on, so Data, Skins and Stores go along with the fixed obsolete folders.
    ASSERT_TRUE(world.Load("84"));
    world.Lay({L"Data\\Saved Views\\v.xml", L"Data\\Default Art\\a.png", L"Skins\\Darovad Iduv\\Theme\\t.xml",
               L"Stores\\s.txt", L"Web\\index.html", L"Plugins\\LAVFilters\\LAVAudio.ax", L"Auralis.exe",
               L"Setup\\Kept.qbp"});
    // The value is "|" followed by the full path of Setup\\Kept.qbp. Its exact text is compared
    // after the rollback.
    const std::wstring kept = L"|" + world.Destination() + L"Setup\\Kept.qbp";
    PutText(HKEY_LOCAL_MACHINE, L"Installer\\Finalize", L"Install File (0)", kept.c_str());
    PutText(HKEY_LOCAL_MACHINE, L"Installer\\Finalize", L"Delete File (0)", L"C:\\old.dll|_DELETEFILE");
    // Snapshot taken before the run; after the rollback the sorted listing must equal it exactly.
    const std::vector<std::wstring> before = world.Files();
    // Run without completion, so the set-aside entries are still there for the rollback.
    world.Run();
    EXPECT_FALSE(vltest::Exists(world.Destination() + L"Data"));
    EXPECT_FALSE(vltest::Exists(world.Destination() + L"Setup"));
    // The Finalize value is gone after the run, so its later return can only come from the
    // rollback.
    EXPECT_EQ(GetValue(HKEY_LOCAL_MACHINE, L"Installer\\Finalize", L"Install File (0)").type, DWORD(REG_NONE));
    // The copy makes the folder again before it fails.
    const VLString copied = VLString(world.Destination().c_str()) + L"Data\\Default Art\\";
    // The copy's recreated folder is registered through the journal. The new file inside is noted
    // as created so the rollback deletes it before restoring the original.
    ASSERT_TRUE(world.Journal().CreateFolder(copied));
    ASSERT_TRUE(vltest::WriteText(Str(copied) + L"a.png", "new"));
    world.Journal().NoteCreatedFile(copied + L"a.png");

    world.Journal().Rollback();
    EXPECT_EQ(world.Files(), before);
    // The content is "obsolete", the original laid out earlier, not the "new" written by the
    // simulated copy.
    EXPECT_EQ(vltest::ReadBytes(world.Destination() + L"Data\\Default Art\\a.png"), "obsolete");
    EXPECT_EQ(vltest::RegText(HKEY_LOCAL_MACHINE, SettingsPath(L"Installer\\Finalize"), L"Install File (0)"), kept);
    EXPECT_EQ(vltest::RegText(HKEY_LOCAL_MACHINE, SettingsPath(L"Installer\\Finalize"), L"Delete File (0)"),
              L"C:\\old.dll|_DELETEFILE");
}

// A single run moves sections, renames sections across keys, and removes named sections and values
// in each root. Values that are unlisted, similar-but-different or case-variant must stay.
TEST(InstallCleaning, MovesAndRemovesSettings)
{
    CleaningWorld world;
    ASSERT_TRUE(world.Load(""));
    const HKEY user = HKEY_CURRENT_USER, machine = HKEY_LOCAL_MACHINE;

    // The section moved with nested sub-sections and values of every kind.
    const BYTE blob[] = {0, 1, 2, 0xFF, 0};
    // The literal adds its own terminator after the written "\0", so sizeof counts "one", null,
    // "two", null, null: 9 characters, or 18 bytes. That is the double null REG_MULTI_SZ needs.
    const wchar_t multi[] = L"one\0two\0";
    const wchar_t expandable[] = L"%ProgramFiles%\\Remote";
    const DWORD number = 42;
    const ULONGLONG wide = 0x1122334455667788ull;
    struct CMovedValue {
        const wchar_t* section;  // below the old and the new section
        const wchar_t* name;
        DWORD type;
        const void* data;
        size_t size;
    };
    // The empty name is the section's default value. sizeof(L"default") is 8 characters, or 16
    // bytes. The nullptr/0 row stores an empty binary value.
    const CMovedValue moved[] = {
        {L"", L"", REG_SZ, L"default", sizeof(L"default")},
        {L"", L"Blob", REG_BINARY, blob, sizeof blob},
        {L"", L"List", REG_MULTI_SZ, multi, sizeof multi},
        {L"", L"Path", REG_EXPAND_SZ, expandable, sizeof expandable},
        {L"", L"Count", REG_DWORD, &number, sizeof number},
        {L"\\Devices", L"Wide", REG_QWORD, &wide, sizeof wide},
        {L"\\Devices\\Remote 1", L"Empty", REG_BINARY, nullptr, 0},
        {L"\\Devices\\Remote 1\\Keys", L"Play", REG_DWORD, &number, sizeof number},
    };
    // Written under "PluginsRemoteControl", with no backslash. The suffixes rebuild the same
    // nested sub-sections that must appear below "Plugins\\RemoteControl" afterwards.
    for (const CMovedValue& v : moved)
        PutValue(user, (std::wstring(L"PluginsRemoteControl") + v.section).c_str(), v.name, v.type, v.data, v.size);
    // A value already in the target section must survive the move, so the move merges into it
    // rather than replacing it.
    PutText(user, L"Plugins\\RemoteControl", L"Existing");
    // Handheld's value is expected afterwards under "Portable Devices\\Conversion", with Handheld
    // itself gone.
    PutText(user, L"Handheld", L"Format", L"mp3");

    // Of the three sections, News and Weather go while Sports stays.
    PutText(machine, L"Plugins\\Theater ViewNews", L"x");
    PutText(machine, L"Plugins\\Theater ViewWeather", L"x");
    PutText(machine, L"Plugins\\Theater ViewSports", L"x");
    // Both values are under the machine's Plugins section, but only Encoders is expected removed.
    PutText(machine, L"Plugins", L"Velmora Labs Main Encoders");
    PutText(machine, L"Plugins", L"Velmora Labs Main DSPs");
    // The same sections in both roots. Library Server is removed from the machine only, and Skin
    // is kept in both.
    for (const wchar_t* name : {L"UPnP Server", L"Library Server", L"last.fm", L"Skin"}) {
        PutText(machine, (std::wstring(L"Plugins\\Interface\\") + name).c_str(), L"x");
        PutText(user, (std::wstring(L"Plugins\\Interface\\") + name).c_str(), L"x");
    }
    // The first three names are removed and "My UPnP Server" is kept. The match is
    // case-insensitive, reaches names that start with the phrase, and skips names where it appears
    // later.
    for (const wchar_t* name : {L"UPnP Server", L"upnp server (2)", L"UPnP Serverless", L"My UPnP Server"})
        PutText(user, name, L"x");
    // A section goes only when "Stack Updated" is its only value. A second value, a different
    // case, or a sub-section below keeps it.
    PutText(user, L"Library Specific\\Only", L"Stack Updated");
    PutText(user, L"Library Specific\\Two", L"Stack Updated");
    PutText(user, L"Library Specific\\Two", L"Other");
    PutText(user, L"Library Specific\\Other", L"Other");
    PutText(user, L"Library Specific\\Case", L"stack updated");
    PutText(user, L"Library Specific\\Nested", L"Stack Updated");
    PutText(user, L"Library Specific\\Nested\\Below", L"Kept");
    // Every Properties value but Language is expected removed.
    for (const wchar_t* name : {L"Install - Start Version", L"EPG - MC2XML Executable",
                                L"Rename From Info - Use Find & Replace", L"Rename From Info - Replace", L"Language"})
        PutText(user, L"Properties", name);
    // All of the System values but Inputs are expected removed.
    for (const wchar_t* name : {L"Velmora Labs Main DSPs", L"Velmora Labs Main Encoders", L"Velmora Labs Main Outputs",
                                L"Velmora Labs Main Remote Controls", L"Velmora Labs Main Inputs"})
        PutText(machine, L"Plugins\\System", name);
    // Both Finalize values are expected gone, while the Finalize section itself stays.
    PutText(machine, L"Installer\\Finalize", L"Delete File (0)", L"C:\\old.dll|_DELETEFILE");
    PutText(machine, L"Installer\\Finalize", L"Install File (0)", L"C:\\a.dll|C:\\Setup\\a.dll");

    world.Run();

    for (const CMovedValue& v : moved) {
        // A null data pointer becomes an empty byte string. This matches the zero-size binary
        // value that GetValue reads back.
        CRawValue want{v.type, v.data ? std::string(static_cast<const char*>(v.data), v.size) : std::string()};
        EXPECT_TRUE(GetValue(user, (std::wstring(L"Plugins\\RemoteControl") + v.section).c_str(), v.name) == want)
            << vltest::Narrow(v.section) << " " << vltest::Narrow(v.name);
    }
    struct CSectionCase {
        HKEY root;
        const wchar_t* section;
        bool present;
    };
    const CSectionCase sections[] = {
        {user, L"PluginsRemoteControl", false},
        {user, L"Handheld", false},
        {machine, L"Plugins\\Theater ViewNews", false},
        {machine, L"Plugins\\Theater ViewWeather", false},
        {machine, L"Plugins\\Theater ViewSports", true},
        {machine, L"Plugins\\Interface\\UPnP Server", false},
        {machine, L"Plugins\\Interface\\Library Server", false},
        {machine, L"Plugins\\Interface\\last.fm", false},
        {machine, L"Plugins\\Interface\\Skin", true},
        {user, L"Plugins\\Interface\\UPnP Server", false},
        {user, L"Plugins\\Interface\\Library Server", true},  // removed in the machine's scope only
        {user, L"Plugins\\Interface\\last.fm", false},
        {user, L"UPnP Server", false},
        {user, L"upnp server (2)", false},
        {user, L"UPnP Serverless", false},
        {user, L"My UPnP Server", true},
        {user, L"Library Specific\\Only", false},
        {user, L"Library Specific\\Two", true},
        {user, L"Library Specific\\Other", true},
        {user, L"Library Specific\\Case", true},
        {user, L"Library Specific\\Nested\\Below", true},
        {machine, L"Installer\\Finalize", true},
    };
    for (const CSectionCase& c : sections)
        EXPECT_EQ(HasSection(c.root, c.section), c.present) << vltest::Narrow(c.section);

    struct CValueCase {
        HKEY root;
        const wchar_t* section;
        const wchar_t* name;
        bool present;
    };
    // Values in sections that stay, checked one by one, since removing a value must leave the rest
    // of its section.
    const CValueCase values[] = {
        {user, L"Plugins\\RemoteControl", L"Existing", true},
        {user, L"Portable Devices\\Conversion", L"Format", true},
        {user, L"Properties", L"Install - Start Version", false},
        {user, L"Properties", L"EPG - MC2XML Executable", false},
        {user, L"Properties", L"Rename From Info - Use Find & Replace", false},
        {user, L"Properties", L"Rename From Info - Replace", false},
        {user, L"Properties", L"Language", true},
        {machine, L"Plugins", L"Velmora Labs Main Encoders", false},
        {machine, L"Plugins", L"Velmora Labs Main DSPs", true},
        {machine, L"Plugins\\System", L"Velmora Labs Main DSPs", false},
        {machine, L"Plugins\\System", L"Velmora Labs Main Encoders", false},
        {machine, L"Plugins\\System", L"Velmora Labs Main Outputs", false},
        {machine, L"Plugins\\System", L"Velmora Labs Main Remote Controls", false},
        {machine, L"Plugins\\System", L"Velmora Labs Main Inputs", true},
        {machine, L"Installer\\Finalize", L"Delete File (0)", false},
        {machine, L"Installer\\Finalize", L"Install File (0)", false},
    };
    for (const CValueCase& c : values)
        EXPECT_EQ(GetValue(c.root, c.section, c.name).type != REG_NONE, c.present)
            << vltest::Narrow(c.section) << " " << vltest::Narrow(c.name);

    // A section never moves into itself: refused, and left whole.
    EXPECT_FALSE(world.Tools().MoveSection(L"Plugins\\RemoteControl", L"Plugins\\RemoteControl\\Inner", 0));
    EXPECT_TRUE(GetValue(user, L"Plugins\\RemoteControl\\Devices", L"Wide").type == REG_QWORD);
    EXPECT_FALSE(HasSection(user, L"Plugins\\RemoteControl\\Inner"));
}
