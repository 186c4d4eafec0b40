// The package interpreter on real files, the real registry and the tools
// module's settings store: both definition forms, where the data comes
// from, every top-level action, every per-file command with its failure
// text, the uninstall list, the refused hostile input, and the packages of
// the sample package's "Support\" folder.
#include "CInstallPackage.h"
#include "PackageDefinition.h"
#include "PackagePathRules.h"
#include "PackageTestWorld.h"
#include "VLReaderHost.h"
#include "VLSharedMemory.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"
#include "VLTestZip.h"

#ifdef VL_WITH_PLUGIN_INSTALLER
#include "CPackagePlugins.h"
#endif

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using vltest::Exists;
using vltest::FileEntry;
using vltest::Narrow;
using vltest::ReadBytes;
using vltest::WriteText;
using vltest::XmlPackage;

namespace {

// Narrows wide text for test failure messages.
std::string U8(const std::wstring& text)
{
    return Narrow(text);
}

// Each test sets up a fresh PackageTestWorld, whose Source, Web, Temp and Program folders the
// tests work in, and tears it down afterwards.
class InstallPackageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_world.SetUp()) << m_world.Error(); }
    void TearDown() override { m_world.TearDown(); }

    // Source()\name with the bytes given.
    void Lay(const std::wstring& name, const std::string& bytes)
    {
        ASSERT_TRUE(WriteText(m_world.Source() + name, bytes));
    }
    std::wstring Error() { return m_world.Package().GetError().GetString(); }
    // Copies the recorded uninstall list into a vector so it can be sorted and compared.
    std::vector<std::wstring> UninstallList()
    {
        std::vector<std::wstring> list;
        for (const VLString& entry : m_world.Package().GetUninstallList())
            list.push_back(entry.GetString());
        return list;
    }

    vltest::PackageTestWorld m_world;
};

}  // namespace

TEST(PackageVersion, OnlyTwoPointZeroAndTwoPass)
{
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"2.0", true}, {L"2", true},     {L"20", true},   {L"2.1", false}, {L"3", false},
        {L"", false},   {L"2.0a", false}, {L"1.0", false}, {L"2..0", true},
    };
    for (const auto& [version, ok] : cases)
        EXPECT_EQ(IsSupportedPackageVersion(version), ok) << U8(version);
}

TEST(PackagePaths, ContainedPathsAndDownloadExtensions)
{
    // Accepted: relative paths using either separator. Refused: any path that climbs out through
    // "..", plus drive-absolute, drive-relative, rooted and UNC paths. The empty path, "." alone,
    // a component made of dots and spaces, and a '?' are refused too.
    const std::pair<const wchar_t*, bool> paths[] = {
        {L"Media\\Samples", true}, {L"a.dll", true},          {L"Sub/x.dll", true}, {L"..\\evil", false},
        {L"a\\..\\..\\b", false},  {L"C:\\Windows", false},   {L"C:evil", false},   {L"\\Windows", false},
        {L"/etc", false},          {L"\\\\server\\x", false}, {L"", false},         {L".", false},
        {L"a\\. .\\b", false},     {L"a?b", false},
    };
    for (const auto& [path, ok] : paths)
        EXPECT_EQ(IsContainedRelativePath(path), ok) << U8(path);
    // A component name may end in a backslash but must be a single component.
    EXPECT_TRUE(IsSafeComponentName(L"Midnight\\"));
    EXPECT_FALSE(IsSafeComponentName(L"Skins\\Midnight"));

    // Only "zip", "mpl" and "mp3" are kept, and everything else gives "tmp". "list.mpl.txt" gives
    // "mpl", so the rule is not simply the last extension. "mpl" alone, with no dot, gives "tmp".
    const std::pair<const wchar_t*, const wchar_t*> extensions[] = {
        {L"EchoInput.zip", L"zip"}, {L"list.mpl.txt", L"mpl"}, {L"mpl", L"tmp"}, {L"song.mp3", L"mp3"},
        {L"noextension", L"tmp"},   {L"a.jpeg", L"tmp"},       {L"", L"tmp"},
    };
    for (const auto& [name, want] : extensions)
        EXPECT_EQ(std::wstring(DownloadExtension(name).GetString()), want) << U8(name);
}

TEST_F(InstallPackageTest, BothDefinitionFormsLoad)
{
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        const wchar_t* name;
        const wchar_t* actions;  // joined with "|"
    };
    // The older INI form splits its actions between Action and ActionOpt. Both are joined, with
    // the spaces around each part trimmed.
    const std::string ini =
        "[Package]\r\nName=Old Form\r\nVersion=1.1\r\nUrl=data.zip\r\nAction= UNZIPDIR | SAVE_DIR_STRUCT \r\n"
        "ActionOpt=DONT_CLEANUP\r\n";
    // The refusals are: a 2.1 version, a root element other than the package's, an INI definition
    // lacking Name, Url or Action, a name that climbs out of its folder, and an empty file.
    const Case cases[] = {
        {"xml 2.0", XmlPackage("New Form", "data.zip", " UNZIPDIR |DONT_CLEANUP"), true, L"New Form",
         L"UNZIPDIR|DONT_CLEANUP"},
        {"xml 2", XmlPackage("New Form", "data.zip", "NONE", "", "", "2"), true, L"New Form", L"NONE"},
        {"xml 2.1", XmlPackage("New Form", "data.zip", "NONE", "", "", "2.1"), false, L"", L""},
        {"xml other root", "<QBXX version=\"2.0\"><Package><Name>x</Name></Package></QBXX>", false, L"", L""},
        {"ini", ini, true, L"Old Form", L"UNZIPDIR|SAVE_DIR_STRUCT|DONT_CLEANUP"},
        {"ini without name", "[Package]\r\nUrl=data.zip\r\nAction=NONE\r\n", false, L"", L""},
        {"ini without url", "[Package]\r\nName=x\r\nAction=NONE\r\n", false, L"", L""},
        {"ini without action", "[Package]\r\nName=x\r\nUrl=data.zip\r\n", false, L"", L""},
        {"name climbing out", XmlPackage("..\\..\\Windows", "data.zip", "UNZIPDIR"), false, L"", L""},
        {"neither", "", false, L"", L""},
    };
    for (const Case& c : cases) {
        Lay(L"form.qbp", c.text);
        CInstallPackage package(m_world.Services());
        // Load only reports whether the definition was accepted. The actions are checked by
        // reading the same file again with ReadPackageDefinition.
        EXPECT_EQ(package.Load((m_world.Source() + L"form.qbp").c_str()), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(std::wstring(package.GetName().GetString()), c.name) << c.what;
            PackageDefinition definition;
            VLString error;
            ASSERT_TRUE(ReadPackageDefinition((m_world.Source() + L"form.qbp").c_str(), definition, error));
            EXPECT_EQ(std::wstring(definition.Actions.Join(L"|").GetString()), c.actions) << c.what;
        }
    }
}

TEST_F(InstallPackageTest, IniFileKeysAreNumberedWithoutGapsAndUrlValuesAreAddresses)
{
    // Numbered keys are read from 1 up to the first gap. File1 and File2 are read, but File4 is
    // not, since File3 is absent. Within File1, Action1 and Action2 are read and Action4 is not. A
    // "URL " prefix marks the entry as an address and is removed.
    Lay(L"old.qbp",
        "[Package]\r\nName=x\r\nUrl=d.zip\r\nAction=NONE\r\n[Action]\r\n"
        "File1=a.dll\r\nFile1Action1=COPY_PLUGINDIR\r\nFile1Action2=RUN /S /Quiet\r\nFile1Action4=DELETE\r\n"
        "File2=URL http://www.velmora.example/x\r\nFile2Action1=RUN DONTWAIT\r\n"
        "File4=never.dll\r\nFile4Action1=DELETE\r\n");
    PackageDefinition definition;
    VLString error;
    ASSERT_TRUE(ReadPackageDefinition((m_world.Source() + L"old.qbp").c_str(), definition, error));
    EXPECT_FALSE(definition.IsXml);
    ASSERT_EQ(definition.Files.size(), 2u);
    EXPECT_EQ(definition.Files[0].File, L"a.dll");
    ASSERT_EQ(definition.Files[0].Actions.size(), 2u);
    // A RUN action's command ends at its first space; the rest, "/S /Quiet", is its parameter.
    EXPECT_EQ(definition.Files[0].Actions[1].Command, L"RUN");
    EXPECT_EQ(definition.Files[0].Actions[1].Param, L"/S /Quiet");
    EXPECT_TRUE(definition.Files[1].IsUrl);
    EXPECT_EQ(definition.Files[1].File, L"http://www.velmora.example/x");
    EXPECT_EQ(definition.Files[1].Actions[0].Param, L"DONTWAIT");
}

TEST_F(InstallPackageTest, DataIsFoundBesideThePackageOrFetchedAndCleanedUp)
{
    // The same archive sits both in the web folder the world fetches from and beside the package,
    // so the fetch count shows where each row's data came from.
    const std::string zip = vltest::MakeZip({{"a.txt", "A"}});
    ASSERT_TRUE(WriteText(m_world.Web() + L"web.zip", zip));
    ASSERT_TRUE(WriteText(m_world.Web() + L"clip.mp3", "ID3"));
    ASSERT_TRUE(WriteText(m_world.Source() + L"beside.zip", zip));
    struct Case {
        const char* what;
        std::string definition;
        bool fetched;
        bool dataKept;  // the fetched file stays in the temporary folder
    };
    // An address whose file name also lies beside the package uses the local copy without
    // fetching, and a relative name is read locally. An address with no local copy is fetched. The
    // fetched file is then removed, unless DONT_CLEANUP is set or the action is a media one.
    const Case cases[] = {
        {"zip beside the package", XmlPackage("P1", "http://x.example/dl/beside.zip", "UNZIPDIR"), false, false},
        {"relative local", XmlPackage("P2", "beside.zip", "UNZIPDIR"), false, false},
        {"fetched and unzipped", XmlPackage("P3", "http://x.example/dl/web.zip", "UNZIPDIR"), true, false},
        {"DONT_CLEANUP", XmlPackage("P4", "http://x.example/dl/web.zip", "UNZIPDIR|DONT_CLEANUP"), true, true},
        {"media keep their data", XmlPackage("P5", "http://x.example/dl/clip.mp3", "INSTALLMEDIA"), true, true},
    };
    for (const Case& c : cases) {
        vltest::DeleteTree(m_world.Temp());
        // Fetched() accumulates across installs, so each row compares the count before and after.
        const size_t before = m_world.Fetched().size();
        EXPECT_TRUE(m_world.Install(L"p.qbp", c.definition)) << c.what << ": " << U8(Error());
        EXPECT_EQ(m_world.Fetched().size() - before, c.fetched ? 1u : 0u) << c.what;
        std::vector<std::wstring> temp;
        vltest::ListFiles(m_world.Temp(), L"", temp);
        // A kept download shows as a file in the temporary folder whose name starts with
        // "InstallPackage.".
        const bool kept = std::any_of(temp.begin(), temp.end(),
                                      [](const std::wstring& f) { return f.rfind(L"InstallPackage.", 0) == 0; });
        EXPECT_EQ(kept, c.dataKept) << c.what;
    }
    // A fetch that fails leaves no partial file and fails the install.
    vltest::DeleteTree(m_world.Temp());
    EXPECT_FALSE(m_world.Install(L"p.qbp", XmlPackage("P6", "http://x.example/dl/missing.zip", "UNZIPDIR")));
    EXPECT_EQ(Error(), L"Failed to download 'http://x.example/dl/missing.zip'.");
    std::vector<std::wstring> temp;
    vltest::ListFiles(m_world.Temp(), L"", temp);
    EXPECT_TRUE(temp.empty());
    // A definition fetched from an address is read like a local one.
    ASSERT_TRUE(WriteText(m_world.Web() + L"remote.qbp", XmlPackage("Remote", "beside.zip", "NONE")));
    CInstallPackage remote(m_world.Services());
    // Load also accepts an address; the definition is fetched from the web folder just as data is.
    ASSERT_TRUE(remote.Load(L"http://x.example/remote.qbp"));
    EXPECT_EQ(remote.GetName(), L"Remote");
}

TEST_F(InstallPackageTest, TopLevelActionsPlaceTheData)
{
    // Builds a skin archive whose main.xml has the given root element, with an image in a
    // subfolder.
    auto skinZip = [](const char* root) {
        return vltest::MakeZip({{"main.xml", std::string("<") + root + " version=\"1.0\"/>"}, {"Images/a.bmp", "BM"}});
    };
    struct Case {
        const char* what;
        std::string zip;
        std::string action;
        std::wstring dataFolder;  // relative to the root
        std::wstring file;        // a file that must exist afterwards, relative to the root
    };
    // The unzip rows show that the archive's folders are flattened unless SAVE_DIR_STRUCT is
    // given. The skin rows show that, with INSTALLSKIN, both QBS and an unknown root go to the
    // mini-view folder. With the lower-case action, QBFS goes to a folder of its own. Skins are
    // flattened too, so Images/a.bmp lands as a.bmp. For media and NONE, the data folder stays the
    // package's own folder.
    const Case cases[] = {
        {"unzip flat", vltest::MakeZip({{"Sub/a.txt", "A"}}), "UNZIPDIR", L"Temp\\Pack\\", L"Temp\\Pack\\a.txt"},
        {"unzip keeping folders", vltest::MakeZip({{"Sub/a.txt", "A"}}), "UNZIPDIR|SAVE_DIR_STRUCT", L"Temp\\Pack\\",
         L"Temp\\Pack\\Sub\\a.txt"},
        {"skin QBS", skinZip("QBS"), "INSTALLSKIN", L"Program\\Skins\\Mini View\\Pack\\",
         L"Program\\Skins\\Mini View\\Pack\\a.bmp"},
        {"mini skin QBMS", skinZip("QBMS"), "INSTALLMINISKIN", L"Program\\Skins\\Standard View\\Pack\\",
         L"Program\\Skins\\Standard View\\Pack\\main.xml"},
        {"skin QBFS", skinZip("QBFS"), "installskin", L"Program\\Skins\\Darovad Iduv\\Pack\\",
         L"Program\\Skins\\Darovad Iduv\\Pack\\main.xml"},
        {"skin other root", skinZip("Other"), "INSTALLSKIN", L"Program\\Skins\\Mini View\\Pack\\",
         L"Program\\Skins\\Mini View\\Pack\\main.xml"},
        {"media in place", "", "PREVIEWMEDIA", L"Source\\", L"Source\\data.zip"},
        {"none: beside the package", "", "NONE|DONT_CLEANUP", L"Source\\", L"Source\\p.qbp"},
    };
    for (const Case& c : cases) {
        // Each row starts with no skins, so the mini-view check below sees only this row's work.
        vltest::DeleteTree(m_world.Program() + L"Skins\\");
        // The media and NONE rows write an empty data.zip; their rows check only that the file is
        // present.
        ASSERT_TRUE(WriteText(m_world.Source() + L"data.zip", c.zip));
        EXPECT_TRUE(m_world.Install(L"p.qbp", XmlPackage("Pack", "data.zip", c.action))) << c.what;
        EXPECT_EQ(std::wstring(m_world.Package().GetDataFolder().GetString()),
                  vltest::PackageTestWorld::kRoot + c.dataFolder)
            << c.what;
        EXPECT_TRUE(Exists(vltest::PackageTestWorld::kRoot + c.file)) << c.what;
        // A skin moved elsewhere leaves no copy in the mini-view folder.
        if (c.dataFolder.find(L"Skins\\") != std::wstring::npos &&
            c.dataFolder.find(L"Mini View") == std::wstring::npos) {
            EXPECT_FALSE(Exists(m_world.Program() + L"Skins\\Mini View\\Pack\\")) << c.what;
        }
    }

    // CleanUp removes an unzip folder, and nothing else.
    ASSERT_TRUE(WriteText(m_world.Source() + L"data.zip", vltest::MakeZip({{"a.txt", "A"}})));
    ASSERT_TRUE(m_world.Install(L"p.qbp", XmlPackage("Pack", "data.zip", "UNZIPDIR")));
    EXPECT_TRUE(m_world.Package().CleanUp());
    EXPECT_FALSE(Exists(m_world.Temp() + L"Pack\\"));
    // With DONT_CLEANUP the same CleanUp call still succeeds but keeps the unzip folder.
    ASSERT_TRUE(m_world.Install(L"p.qbp", XmlPackage("Pack", "data.zip", "UNZIPDIR|DONT_CLEANUP")));
    EXPECT_TRUE(m_world.Package().CleanUp());
    EXPECT_TRUE(Exists(m_world.Temp() + L"Pack\\a.txt"));

    // SAVE_DIR_STRUCT only changes how unzipping works, so on its own the package has no top-level
    // action and is refused.
    EXPECT_FALSE(m_world.Install(L"p.qbp", XmlPackage("Pack", "data.zip", "SAVE_DIR_STRUCT")));
    EXPECT_EQ(Error(), L"The package has no UNZIPDIR, INSTALLSKIN, INSTALLMEDIA or NONE action.");
}

TEST_F(InstallPackageTest, EachPerFileCommandAndItsFailureText)
{
    const std::wstring source = m_world.Source();
    const std::wstring program = m_world.Program();
    // Source gets a DLL that REGISTER can run, one it cannot, and a program. The REGISTER and RUN
    // rows below find their runs recorded in the world's journal.
    ASSERT_TRUE(vltest::PackageTestWorld::CopyStandin(L"StandinServer.dll", source + L"server.dll"));
    ASSERT_TRUE(vltest::PackageTestWorld::CopyStandin(L"StandinNoEntry.dll", source + L"noentry.dll"));
    ASSERT_TRUE(vltest::PackageTestWorld::CopyStandin(L"StandinProgram.exe", source + L"tool.exe"));
    ASSERT_TRUE(WriteText(source + L"a.txt", "A"));
    ASSERT_TRUE(WriteText(source + L"x.zip", "unused"));
    // COPY_SYSDIR and COPY_WINDIR write into the real system folders; their copies are deleted
    // after the loop.
    wchar_t system[MAX_PATH], windows[MAX_PATH];
    ::GetSystemDirectoryW(system, MAX_PATH);
    ::GetWindowsDirectoryW(windows, MAX_PATH);

    struct Case {
        const char* what;
        std::string file;
        std::vector<std::pair<std::string, std::string>> actions;
        std::wstring error;    // empty: the install succeeds
        std::wstring exists;   // a path that must exist afterwards
        std::wstring missing;  // a path that must not
        std::wstring journal;  // a journal line the run wrote
    };
    // The rows cover each COPY_ target folder. "fullskins" as the first COPY_DIRECTORY component
    // names the full-skin folder regardless of case, and an unknown COPY_ goes to the program
    // folder. DELETE removes the copy rather than the source, DELETE_ORIGINAL removes the source,
    // and DELETE_DIRECTORY removes the whole named tree. REGISTER and RUN are checked with their
    // journal lines and failure texts, and a failed RUN DONTWAIT omits DONTWAIT from its command
    // line. Unknown and lower-case commands succeed doing nothing. A missing source is reported as
    // a destination in use.
    const Case cases[] = {
        {"plugins", "a.txt", {{"COPY_PLUGINDIR", ""}}, L"", program + L"Plugins\\a.txt"},
        {"help", "a.txt", {{"COPY_HELPDIR", ""}}, L"", program + L"Help\\a.txt"},
        {"visualizations", "a.txt", {{"COPY_VISUALIZATIONS", ""}}, L"", program + L"Visualizations\\Cmd\\a.txt"},
        {"track infos", "a.txt", {{"COPY_TRACKINFOS", ""}}, L"", program + L"Visualizations\\Track Info\\Cmd\\a.txt"},
        {"vis studio", "a.txt", {{"COPY_VISSTUDIO", ""}}, L"", program + L"Visualizations\\Vis Studio\\a.txt"},
        {"vis scripts", "a.txt", {{"COPY_VISSCRIPTS", ""}}, L"", program + L"Visualizations\\Vis Studio\\Cmd\\a.txt"},
        {"system", "a.txt", {{"COPY_SYSDIR", ""}}, L"", std::wstring(system) + L"\\a.txt"},
        {"windows", "a.txt", {{"COPY_WINDIR", ""}}, L"", std::wstring(windows) + L"\\a.txt"},
        {"directory with FullSkins",
         "a.txt",
         {{"COPY_DIRECTORY", "fullskins\\Extra"}},
         L"",
         program + L"Skins\\Darovad Iduv\\Extra\\a.txt"},
        {"other COPY_", "a.txt", {{"COPY_ANYWHERE", ""}}, L"", program + L"a.txt"},
        {"DELETE after a copy deletes the copy",
         "a.txt",
         {{"COPY_PLUGINDIR", ""}, {"DELETE", ""}},
         L"",
         source + L"a.txt",
         program + L"Plugins\\a.txt"},
        {"DELETE_ORIGINAL deletes the source",
         "a.txt",
         {{"COPY_PLUGINDIR", ""}, {"DELETE_ORIGINAL", ""}},
         L"",
         program + L"Plugins\\a.txt",
         source + L"a.txt"},
        {"DELETE of a missing file is ignored", "gone.txt", {{"DELETE", ""}}, L""},
        {"DELETE_DIRECTORY",
         "a.txt",
         {{"COPY_DIRECTORY", "Old\\Deep"}, {"DELETE_DIRECTORY", "Old"}},
         L"",
         program,
         program + L"Old\\"},
        {"REGISTER the copy",
         "server.dll",
         {{"COPY_PLUGINDIR", ""}, {"REGISTER", ""}},
         L"",
         program + L"Plugins\\server.dll",
         L"",
         L"server.dll DllRegisterServer"},
        {"REGISTER fails",
         "noentry.dll",
         {{"REGISTER", ""}},
         L"Failed to register object.\r\n" + source + L"noentry.dll"},
        {"RUN waits with its parameter", "tool.exe", {{"RUN", "/Print done"}}, L"", L"", L"", L"tool.exe /Print done"},
        {"EXECUTE DONTWAIT", "tool.exe", {{"EXECUTE", "DONTWAIT"}}, L""},
        {"RUN fails",
         "nothing.exe",
         {{"RUN", "/S"}},
         L"Failed to start process.\r\n" + source + L"nothing.exe /S\r\nError: 2"},
        {"RUN DONTWAIT fails",
         "nothing.exe",
         {{"RUN", "DONTWAIT"}},
         L"Failed to start process.\r\n" + source + L"nothing.exe\r\nError: 2"},
        {"INSTALL fails without the package installer",
         "a.txt",
         {{"INSTALL", ""}},
         L"Failed to install using Package Installer.\r\nParameters: /Q /Install " + source + L"a.txt\r\nError: 2"},
        {"unknown and lower-case commands succeed",
         "a.txt",
         {{"FROBNICATE", "x"}, {"copy_plugindir", ""}},
         L"",
         L"",
         program + L"Plugins\\a.txt"},
        {"product control has no effect", "a.txt", {{"CLOSE_AU", ""}, {"START_AU", ""}, {"RESTART_AU", ""}}, L""},
        {"copy of a missing file",
         "missing.txt",
         {{"COPY_PLUGINDIR", ""}},
         L"Destination file is in use.\r\n" + program + L"Plugins\\missing.txt"},
    };
    // Each row starts from an empty program folder, no journal and a fresh a.txt. This is needed
    // because DELETE_ORIGINAL removes a.txt and the COPY_ rows must not see earlier copies.
    for (const Case& c : cases) {
        vltest::DeleteTree(program);
        ::CreateDirectoryW(program.c_str(), nullptr);
        ::DeleteFileW(m_world.Journal().c_str());
        ASSERT_TRUE(WriteText(source + L"a.txt", "A"));
        const std::string entries = FileEntry(c.file, c.actions);
        // A NONE package with x.zip beside it, so only the file entries do any work.
        const bool ok = m_world.Install(L"cmd.qbp", XmlPackage("Cmd", "x.zip", "NONE", entries));
        EXPECT_EQ(ok, c.error.empty()) << c.what << ": " << U8(Error());
        if (!c.error.empty()) {
            EXPECT_EQ(Error(), c.error) << c.what;
        }
        if (!c.exists.empty()) {
            EXPECT_TRUE(Exists(c.exists)) << c.what << ": " << U8(c.exists);
        }
        if (!c.missing.empty()) {
            EXPECT_FALSE(Exists(c.missing)) << c.what << ": " << U8(c.missing);
        }
        // The journal may hold other lines, so only that the expected line is present is checked.
        if (!c.journal.empty()) {
            const auto lines = m_world.JournalLines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.journal), lines.end()) << c.what;
        }
    }
    ::DeleteFileW((std::wstring(system) + L"\\a.txt").c_str());
    ::DeleteFileW((std::wstring(windows) + L"\\a.txt").c_str());

    // INSTALL runs the product's package installer with the file, quoted when it holds a space.
    ASSERT_TRUE(vltest::PackageTestWorld::CopyStandin(L"PackageInstaller.exe", program + L"PackageInstaller.exe"));
    // The file name holds a space, so the installer's command line must quote it.
    ASSERT_TRUE(WriteText(source + L"my pack.qbp", "x"));
    ::DeleteFileW(m_world.Journal().c_str());
    EXPECT_TRUE(
        m_world.Install(L"cmd.qbp", XmlPackage("Cmd", "x.zip", "NONE", FileEntry("my pack.qbp", {{"INSTALL", ""}}))))
        << U8(Error());
    // Only the package installer's line: the program started without waiting may write its own any time.
    std::vector<std::wstring> installer;
    for (const std::wstring& line : m_world.JournalLines()) {
        if (line.rfind(L"PackageInstaller.exe ", 0) == 0)
            installer.push_back(line);
    }
    EXPECT_EQ(installer, std::vector<std::wstring>{L"PackageInstaller.exe /Q /Install \"" + source + L"my pack.qbp\""});

    // A target held open without sharing cannot be replaced.
    vltest::MakeFolders(program + L"Plugins\\a.txt");
    ASSERT_TRUE(WriteText(program + L"Plugins\\a.txt", "old"));
    // Opened with share mode 0, so no other open succeeds while the handle is held, and the copy
    // fails with the in-use text.
    HANDLE held =
        ::CreateFileW((program + L"Plugins\\a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(
        m_world.Install(L"cmd.qbp", XmlPackage("Cmd", "x.zip", "NONE", FileEntry("a.txt", {{"COPY_PLUGINDIR", ""}}))));
    EXPECT_EQ(Error(), L"Destination file is in use.\r\n" + program + L"Plugins\\a.txt");
    ::CloseHandle(held);
}

TEST_F(InstallPackageTest, PluginCommandsGoToThePluginInstaller)
{
#ifdef VL_WITH_PLUGIN_INSTALLER
    GTEST_SKIP() << "the plug-in installer's own tests cover its kinds; the sample packages run through it below";
#else
    // Without a plug-in installer the command fails, and says which file.
    ASSERT_TRUE(WriteText(m_world.Source() + L"in_x.dll", "x"));
    // Each plug-in command fails the same way and names the source file.
    for (const char* command : {"REG_WA_IN", "REG_WA_DSP", "REG_WA_VIS", "REG_WA_PLUGIN", "REG_PLUGIN"}) {
        EXPECT_FALSE(
            m_world.Install(L"pl.qbp", XmlPackage("Pl", "x.zip", "NONE", FileEntry("in_x.dll", {{command, ""}}))));
        EXPECT_EQ(Error(), L"Failed to install plug-in.\r\n" + m_world.Source() + L"in_x.dll") << command;
    }
#endif
}

TEST_F(InstallPackageTest, RegistryParameterRootsAndReplacements)
{
    // Both hives are cleared before and after, so leftovers from an earlier run cannot satisfy a
    // row.
    const std::wstring key = L"Software\\Velmora Labs\\VLPackageTest";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    // The program folder without its trailing backslash, which is what the path placeholders are
    // replaced with.
    const std::wstring program = m_world.Program().substr(0, m_world.Program().size() - 1);
    struct Case {
        std::string param;
        HKEY root;
        std::wstring sub;
        const wchar_t* name;
        std::wstring want;
    };
    // The parameter is root|subkey|name|value. [PROGRAMPATH] is replaced in the value, both
    // bracketed and in its escaped angle-bracket form, and [NameWithVersion] is replaced in the
    // subkey. An unknown or lower-case root falls back to HKEY_CURRENT_USER. An empty name writes
    // the default value, and '|' past the fourth field stays in the value. With only three fields
    // the install succeeds but writes nothing, which RegText reports as "<missing>".
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE|" + U8(key) + "|Path|[PROGRAMPATH]\\x.dll", HKEY_LOCAL_MACHINE, key, L"Path",
         program + L"\\x.dll"},
        {"HKEY_CURRENT_USER|" + U8(key) + "\\[NameWithVersion]|Both|&lt;PROGRAMPATH&gt;;[PROGRAMPATH]",
         HKEY_CURRENT_USER, key + L"\\Auralis 22", L"Both", program + L";" + program},
        {"HKEY_NOWHERE|" + U8(key) + "|Fallback|to user", HKEY_CURRENT_USER, key, L"Fallback", L"to user"},
        {"hkey_local_machine|" + U8(key) + "|Case|exact roots only", HKEY_CURRENT_USER, key, L"Case",
         L"exact roots only"},
        {"HKEY_CURRENT_USER|" + U8(key) + "||default value", HKEY_CURRENT_USER, key, L"", L"default value"},
        {"HKEY_CURRENT_USER|" + U8(key) + "|Pipe|a|b", HKEY_CURRENT_USER, key, L"Pipe", L"a|b"},
        {"HKEY_CURRENT_USER|" + U8(key) + "|Three", HKEY_CURRENT_USER, key, L"Three", L"<missing>"},
    };
    ASSERT_TRUE(WriteText(m_world.Source() + L"r.txt", "r"));
    for (const Case& c : cases) {
        EXPECT_TRUE(m_world.Install(L"reg.qbp",
                                    XmlPackage("Reg", "x.zip", "NONE", FileEntry("r.txt", {{"REGISTRY", c.param}}))))
            << c.param;
        EXPECT_EQ(vltest::RegText(c.root, c.sub, c.name), c.want) << c.param;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
}

TEST_F(InstallPackageTest, UpdateServiceListReachesOnlyARunningProduct)
{
    ASSERT_TRUE(WriteText(m_world.Source() + L"s.txt", "s"));
    const std::string definition = XmlPackage("Svc", "x.zip", "NONE", FileEntry("s.txt", {{"UPDATE_SERVICELIST", ""}}));
    // The first install runs with no product window, so nothing may be forwarded.
    EXPECT_TRUE(m_world.Install(L"svc.qbp", definition));
    EXPECT_TRUE(m_world.Forwarded().empty());

    // A plain window of class "QBFrame" with the product's title plays the running product; while
    // it exists the install forwards "/ServiceUpdate" once. It is destroyed before the check so
    // that later tests do not find it.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QBFrame";
    ::RegisterClassW(&windowClass);
    HWND frame = ::CreateWindowExW(0, L"QBFrame", L"Auralis 22", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(m_world.Install(L"svc.qbp", definition));
    ::DestroyWindow(frame);
    EXPECT_EQ(m_world.Forwarded(), std::vector<std::wstring>{L"/ServiceUpdate"});
}

TEST_F(InstallPackageTest, UninstallListIsRecordedLastEntryFirst)
{
    const std::wstring program = m_world.Program();
    ASSERT_TRUE(WriteText(m_world.Source() + L"data.zip",
                          vltest::MakeZip({{"one.dll", "1"}, {"two.txt", "2"}, {"Sub/Deep/three.txt", "3"}})));
    ::CreateDirectoryW((program + L"Tree\\").c_str(), nullptr);
    ::CreateDirectoryW((program + L"Tree\\Sub\\").c_str(), nullptr);  // there before: not the package's
    // The "*.*" entry copies the whole unzipped tree into Tree. Sub already exists there, so it is
    // not listed, while Sub\Deep is new and is listed with "D".
    const std::string entries = FileEntry("one.dll", {{"COPY_PLUGINDIR", ""}}) +
                                FileEntry("two.txt", {{"COPY_HELPDIR", ""}}) +
                                FileEntry("*.*", {{"COPY_DIRECTORY", "Tree"}});
    // SAVE_DIR_STRUCT keeps Sub/Deep in the unzip folder so the tree reaches Tree intact. The last
    // argument is the version recorded in settings.
    ASSERT_TRUE(m_world.Install(L"u.qbp", XmlPackage("Lister", "data.zip", "UNZIPDIR|SAVE_DIR_STRUCT", entries, "1.0")))
        << U8(Error());
    const std::wstring plugins = std::wstring(vltest::kWizardTestSettingsKey) + L"\\Plugins";
    // Each entry has a kind prefix: F for a file, D for a created folder and V for a settings
    // value. Entries follow install order and end with the package's own version value.
    const std::vector<std::wstring> want = {
        L"F" + program + L"Plugins\\one.dll",
        L"F" + program + L"Help\\two.txt",
        L"F" + program + L"Tree\\one.dll",
        L"D" + program + L"Tree\\Sub\\Deep\\",
        L"F" + program + L"Tree\\Sub\\Deep\\three.txt",
        L"F" + program + L"Tree\\two.txt",
        L"V" + plugins + L"\\Lister",
    };
    std::vector<std::wstring> list = UninstallList();
    // The folder walk's order within one folder is the file system's.
    std::sort(list.begin() + 2, list.end() - 1);
    std::vector<std::wstring> sortedWant = want;
    std::sort(sortedWant.begin() + 2, sortedWant.end() - 1);
    EXPECT_EQ(list, sortedWant);
    EXPECT_EQ(m_world.MachineSetting(L"Plugins", L"Lister"), L"1.0");
    const auto& recorded = m_world.Package().GetUninstallList();
    // The settings store keeps the list reversed: value i holds entry count-1-i. Value "0" is
    // therefore the last recorded entry, the version value.
    for (int i = 0; i < recorded.GetCount(); ++i)
        EXPECT_EQ(m_world.MachineSetting(L"Plugins\\Uninstall\\Lister", std::to_wstring(i).c_str()),
                  recorded[recorded.GetCount() - 1 - i].GetString())
            << i;
    EXPECT_EQ(m_world.MachineSetting(L"Plugins\\Uninstall\\Lister", L"0"), L"V" + plugins + L"\\Lister");

    // A reinstall with fewer entries leaves none of the old ones; a failed
    // install records nothing.
    ASSERT_TRUE(m_world.Install(
        L"u.qbp", XmlPackage("Lister", "data.zip", "UNZIPDIR", FileEntry("one.dll", {{"COPY_PLUGINDIR", ""}}))));
    // The reinstall rewrites the list from scratch: entry "0" is its only file and "1" is gone.
    EXPECT_EQ(m_world.MachineSetting(L"Plugins\\Uninstall\\Lister", L"0"), L"F" + program + L"Plugins\\one.dll");
    EXPECT_EQ(m_world.MachineSetting(L"Plugins\\Uninstall\\Lister", L"1"), L"<missing>");
    // The RUN of a missing program fails this install after one.dll was copied, yet neither the
    // version nor any uninstall entry is stored.
    ASSERT_FALSE(m_world.Install(
        L"f.qbp",
        XmlPackage("Failer", "data.zip", "UNZIPDIR",
                   FileEntry("one.dll", {{"COPY_PLUGINDIR", ""}}) + FileEntry("nothing.exe", {{"RUN", "x"}}), "2.0")));
    EXPECT_EQ(m_world.MachineSetting(L"Plugins", L"Failer"), L"<missing>");
    EXPECT_EQ(m_world.MachineSetting(L"Plugins\\Uninstall\\Failer", L"0"), L"<missing>");
}

TEST_F(InstallPackageTest, HostileParametersAndArchivesInstallNothingOutsideTheProgramFolder)
{
    const std::wstring program = m_world.Program();
    const std::wstring root = vltest::PackageTestWorld::kRoot;
    ASSERT_TRUE(WriteText(m_world.Source() + L"a.txt", "A"));
    vltest::MakeFolders(root + L"Keep\\keep.txt");
    ASSERT_TRUE(WriteText(root + L"Keep\\keep.txt", "keep"));
    ASSERT_TRUE(WriteText(program + L"main.exe", "main"));
    struct Case {
        std::string file;
        std::string command;
        std::string param;
        std::wstring error;  // empty: refused quietly, the install goes on
    };
    const std::wstring inUse = L"Destination file is in use.\r\n";
    // COPY_DIRECTORY targets that escape fail with the in-use text and the path as written. A
    // "*.*" folder move outward fails with a move error. DELETE of a climbing or absolute file
    // name fails as unsafe. DELETE_DIRECTORY with an empty, climbing, "." or absolute folder is
    // refused quietly, and the install succeeds.
    const Case cases[] = {
        {"a.txt", "COPY_DIRECTORY", "..\\Outside", inUse + program + L"..\\Outside\\a.txt"},
        {"a.txt", "COPY_DIRECTORY", "Sub\\..\\..\\Outside", inUse + program + L"Sub\\..\\..\\Outside\\a.txt"},
        {"a.txt", "COPY_DIRECTORY", "C:\\vl-packages-test\\Outside",
         inUse + program + L"C:\\vl-packages-test\\Outside\\a.txt"},
        {"a.txt", "COPY_DIRECTORY", "\\vl-packages-test\\Outside",
         inUse + program + L"\\vl-packages-test\\Outside\\a.txt"},
        {"a.txt", "COPY_DIRECTORY", "C:Outside", inUse + program + L"C:Outside\\a.txt"},
        {"*.*", "COPY_DIRECTORY", "..\\Outside", L"Failed to move folder. Error: 161"},
        {"..\\Keep\\keep.txt", "DELETE", "", L"Unsafe file name in package.\r\n..\\Keep\\keep.txt"},
        {"a.txt", "COPY_PLUGINDIR", "", L""},  // the harmless case, for contrast
        {"C:\\vl-packages-test\\Keep\\keep.txt", "DELETE", "",
         L"Unsafe file name in package.\r\nC:\\vl-packages-test\\Keep\\keep.txt"},
        {"a.txt", "DELETE_DIRECTORY", "", L""},
        {"a.txt", "DELETE_DIRECTORY", "..\\Keep", L""},
        {"a.txt", "DELETE_DIRECTORY", ".", L""},
        {"a.txt", "DELETE_DIRECTORY", "C:\\vl-packages-test\\Keep", L""},
    };
    for (const Case& c : cases) {
        const bool ok = m_world.Install(
            L"h.qbp", XmlPackage("Hostile", "x.zip", "NONE", FileEntry(c.file, {{c.command, c.param}})));
        EXPECT_EQ(ok, c.error.empty()) << c.command << " " << c.param;
        if (!c.error.empty()) {
            EXPECT_EQ(Error(), c.error) << c.command << " " << c.param;
        }
        // After every row, the file outside the program folder and main.exe must remain, and
        // Keep\keep.txt must still be the only file outside the world.
        EXPECT_TRUE(Exists(root + L"Keep\\keep.txt")) << c.command << " " << c.param;
        EXPECT_TRUE(Exists(program + L"main.exe")) << c.command << " " << c.param;
        EXPECT_EQ(m_world.FilesOutsideTheWorld(), std::vector<std::wstring>{L"Keep\\keep.txt"})
            << c.command << " " << c.param;
    }

    // An archive with an entry above its folder installs nothing, and an
    // installed skin of that name survives the failed update.
    VLSharedMemory block;
    // A shared DWORD that the test resets to 0 before each failed archive install below and then
    // expects to find set to 1.
    ASSERT_TRUE(block.Open(L"InstallPackageError", sizeof(DWORD)));
    // good.dll comes first, so finding no copy of it shows that the archive is rejected as a whole
    // rather than extracted up to the bad entry.
    const std::string evil = vltest::MakeZip({{"good.dll", "good"}, {"..\\evil.dll", "evil"}});
    ASSERT_TRUE(WriteText(m_world.Source() + L"evil.zip", evil));
    // An installed skin named like the package, which a failed INSTALLSKIN must leave unchanged.
    vltest::MakeFolders(program + L"Skins\\Mini View\\Evil\\main.xml");
    ASSERT_TRUE(WriteText(program + L"Skins\\Mini View\\Evil\\main.xml", "<QBS/>"));
    const std::pair<const char*, std::wstring> archives[] = {
        {"UNZIPDIR", L"Failed to unzip file '" + m_world.Source() + L"evil.zip'."},
        {"INSTALLSKIN", L"INSTALLSKIN action failed."},
    };
    for (const auto& [action, error] : archives) {
        *reinterpret_cast<DWORD*>(block.GetData()) = 0;
        EXPECT_FALSE(m_world.Install(
            L"e.qbp", XmlPackage("Evil", "evil.zip", action, FileEntry("*.*", {{"COPY_PLUGINDIR", ""}}), "6.6")))
            << action;
        EXPECT_EQ(Error(), error) << action;
        EXPECT_EQ(*reinterpret_cast<DWORD*>(block.GetData()), 1u) << action;
        std::vector<std::wstring> files;
        vltest::ListFiles(root, L"", files);
        // No file of either name may exist anywhere under the root.
        for (const std::wstring& f : files) {
            EXPECT_EQ(f.find(L"evil.dll"), std::wstring::npos) << U8(f);
            EXPECT_EQ(f.find(L"good.dll"), std::wstring::npos) << U8(f);
        }
        EXPECT_EQ(ReadBytes(program + L"Skins\\Mini View\\Evil\\main.xml"), "<QBS/>") << action;
        EXPECT_EQ(m_world.MachineSetting(L"Plugins", L"Evil"), L"<missing>");
    }
}

TEST_F(InstallPackageTest, EverySamplePackageInstalls)
{
    // The sample package's Support folder is copied under the world's root, so the installs work
    // on copies.
    const std::wstring support = vltest::PackageTestWorld::kRoot + L"Support\\";
    ASSERT_TRUE(vltest::CopyTree(vltest::SamplePackageFolder() + L"Support\\", support))
        << "lay out the sample package first (ctest fixture vl_sample_package)";
#ifdef VL_WITH_PLUGIN_INSTALLER
    // With the plug-in installer built in, plug-in commands go to CPackagePlugins over the world's
    // tools module. Otherwise the services get none, and those commands fail.
    CPackagePlugins plugins(m_world.Tools());
    IPackagePlugins* pluginInstaller = &plugins;
    const bool withPlugins = true;
#else
    IPackagePlugins* pluginInstaller = nullptr;
    const bool withPlugins = false;
#endif
    const std::wstring program = m_world.Program();
    struct Case {
        const wchar_t* package;
        bool plugins;  // needs the plug-in installer
        const wchar_t* name;
        std::vector<std::wstring> files;  // below the program folder
        const wchar_t* error;             // the failing package's text; nullptr: succeeds
    };
    // Files are listed in the order the package places them. Without the installer only a plug-in
    // package's first file is checked, so that file must come before its first plug-in command.
    const Case cases[] = {
        {L"Echo Input.qbp", true, L"Echo Input", {L"Plugins\\in_echo.dll"}, nullptr},
        {L"Tempo DSP.qbp",
         true,
         L"Tempo DSP",
         {L"Plugins\\dsp_tempo.dll", L"Plugins\\Tempo DSP\\Presets\\Slow.tps",
          L"Plugins\\Tempo DSP\\Presets\\Fast.tps"},
         nullptr},
        {L"Midnight Skin.qbp",
         false,
         L"Midnight",
         {L"Skins\\Standard View\\Midnight\\main.xml", L"Skins\\Standard View\\Midnight\\Images\\Panel 3.bmp"},
         nullptr},
        {L"Welcome Media.qbp", false, L"Welcome Media", {L"Media\\Samples\\Welcome.mp3"}, nullptr},
        {L"Prism Vis.qbp", false, L"Prism Vis", {}, L"Failed to unzip file '"},
    };
    // Every definition in the folder has its row.
    std::vector<std::wstring> definitions;
    vltest::ListFiles(support, L"", definitions);
    // A .qbp file without a row fails the test, so a new sample package cannot go untested.
    for (const std::wstring& file : definitions) {
        if (file.size() > 4 && file.substr(file.size() - 4) == L".qbp") {
            const bool listed =
                std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return file == c.package; });
            EXPECT_TRUE(listed) << U8(file);
        }
    }
    for (const Case& c : cases) {
        CInstallPackage package(m_world.Services(pluginInstaller));
        ASSERT_TRUE(package.Load((support + c.package).c_str())) << U8(c.package);
        EXPECT_EQ(package.GetName(), c.name);
        const bool ok = package.Install();
        // Without the plug-in installer a plug-in package stops at its first plug-in command.
        const size_t placed = c.plugins && !withPlugins ? 1 : c.files.size();
        for (size_t i = 0; i < placed; ++i)
            EXPECT_TRUE(Exists(program + c.files[i])) << U8(c.package) << ": " << U8(c.files[i]);
        if (c.plugins && !withPlugins) {
            EXPECT_FALSE(ok) << U8(c.package);
            // The error must start with the plug-in failure text; rfind at 0 tests for a prefix.
            EXPECT_EQ(std::wstring(package.GetError().GetString()).rfind(L"Failed to install plug-in.", 0), 0u)
                << U8(c.package) << ": " << U8(package.GetError().GetString());
            continue;
        }
        EXPECT_EQ(ok, c.error == nullptr) << U8(c.package) << ": " << U8(package.GetError().GetString());
        if (c.error) {
            EXPECT_EQ(std::wstring(package.GetError().GetString()).rfind(c.error, 0), 0u) << U8(c.package);
        }
        package.CleanUp();
    }
    // The media package records its sample's path in the current user's hive; the key is removed
    // before the next check.
    EXPECT_EQ(vltest::RegText(HKEY_CURRENT_USER, L"Software\\Velmora\\Auralis 22\\Samples", L"Welcome"),
              program + L"Media\\Samples\\Welcome.mp3");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora\\Auralis 22");
    // The skin package stores its version in the machine settings.
    EXPECT_EQ(m_world.MachineSetting(L"Plugins", L"Midnight"), L"1.0");
    // Nothing was downloaded: every archive lay beside its definition.
    EXPECT_TRUE(m_world.Fetched().empty());
}

// A definition and its data on the local web server (the fixture "nginx"),
// fetched through the file loader: the data lands, the download is cleaned up.
TEST_F(InstallPackageTest, DefinitionAndDataFromTheWebServer)
{
    std::string port;
    ASSERT_TRUE(vltest::ReadBytes(vltest::BuildPath(L"nginx\\port"), port)) << "the nginx fixture is not running";
    // Trailing line ends are stripped so the port fits into an address.
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();
    const std::string base = "http://127.0.0.1:" + port + "/files/";
    const std::wstring served = vltest::BuildPath(L"nginx\\www\\files\\");
    // The data and the definition are written into the folder the server serves, so the package's
    // URL points back at the same server.
    ASSERT_TRUE(vltest::WriteBytes(served + L"RemoteNotes.zip",
                                   vltest::MakeZip({{"Remote Notes.txt", "notes from the server", true}})));
    ASSERT_TRUE(vltest::WriteText(
        served + L"Remote Notes.qbp",
        "<?xml version=\"1.0\"?>\n<QBPF version=\"2.0\"><Package><Name>Remote Notes</Name><URL>" + base +
            "RemoteNotes.zip</URL><Action>UNZIPDIR</Action><HasActions>1</HasActions></Package><Actions>"
            "<FileEntry><File>Remote Notes.txt</File><Action><Command>COPY_HELPDIR</Command><Param></Param>"
            "</Action></FileEntry></Actions></QBPF>\n"));

    // The installer has the product's reader module loaded; here, the build's.
    ASSERT_TRUE(VLReaderHost::Get().Load(vltest::BuildPath(L"ProductModules\\").c_str()));
    // Copies the world's services, then drops the Fetch hook so downloads go through the file
    // loader, which needs the reader module loaded above.
    CInstallPackageServices services = m_world.Services();
    services.Fetch = nullptr;  // the file loader
    CInstallPackage package(services);
    // The address percent-encodes the space in "Remote Notes.qbp".
    ASSERT_TRUE(package.Load(VLString::FromUtf8((base + "Remote%20Notes.qbp").c_str())))
        << vltest::Narrow(package.GetError().GetString());
    EXPECT_TRUE(package.Install()) << vltest::Narrow(package.GetError().GetString());
    EXPECT_EQ(vltest::ReadBytes(m_world.Program() + L"Help\\Remote Notes.txt"), "notes from the server");
    package.CleanUp();
    // After CleanUp the temporary folder must be empty: neither the definition nor the archive
    // download may remain.
    std::vector<std::wstring> left;
    vltest::ListFiles(m_world.Temp(), L"", left);
    EXPECT_EQ(left, std::vector<std::wstring>{}) << "the downloads are cleaned up";

    // An address the server does not have fails with the download text.
    CInstallPackage missing(services);
    EXPECT_FALSE(missing.Load(VLString::FromUtf8((base + "Missing.qbp").c_str())));
    // The failure text quotes the address exactly as it was given.
    EXPECT_EQ(std::wstring(missing.GetError().GetString()),
              L"Failed to download '" + std::wstring(VLString::FromUtf8(base.c_str()).GetString()) + L"Missing.qbp'.");
}
