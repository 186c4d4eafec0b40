// The real PackageInstaller.exe with "/FinishInstall" on a product folder of
// its own (own settings key): the install's deferred operations are staged
// by the engine's own StageForCompletion and written by the finish page's
// own writer, the RunOnce entry is started as the shell starts it at logon,
// and the completion carries out every kind of value. What cannot be done
// yet (a target still in use, a package whose archive is broken, a module
// not there) stays with a new RunOnce entry and is done by the next logon;
// then the section is empty, the entry and the staging folder are gone, and
// a third run changes nothing.

#include "CFinishInstall.h"
#include "CInstallCompletion.h"
#include "DeferredOperations.h"
#include "FilePlacer.h"
#include "StandinJournal.h"
#include "ToolsEngineHost.h"
#include "ToolsModuleFixture.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestRestart.h"
#include "VLTestText.h"
#include "VLTestZip.h"
#include "VLToolsHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vltest;

namespace {

const std::wstring kRoot = L"C:\\VLFinishInstallTest\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kProgram = kRoot + L"Program\\";  // the installed product
const std::wstring kStaging = kProgram + L"Setup\\";
const std::wstring kSource = kRoot + L"Source\\";  // what the install brought
const std::wstring kJournal = kRoot + L"journal.txt";
const wchar_t kSettings[] = L"Software\\Velmora Labs\\VLFinishInstallTest";
const std::wstring kFinalize = std::wstring(kSettings) + L"\\Installer\\Finalize";
const wchar_t kRunOnce[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

const char kProductDocument[] =
    "Name0=Lumen\r\nName1=Lumen 3\r\nName2=Lumen\r\nName3=Lumen 3\r\nName5=Velmora Lumen 3\r\n"
    "Version=3.0\r\nMainProgram=Lumen.exe\r\nLauncherName=Lumen Launcher.exe\r\n"
    "SettingsKey=Software\\Velmora Labs\\VLFinishInstallTest\r\n";

// A package whose archive "<data>" lies beside it; its one file goes to "Help\".
std::string PackageDefinition(const std::string& name, const std::string& data, const std::string& file)
{
    return "<?xml version=\"1.0\"?>\r\n<QBPF version=\"2.0\">\r\n<Package><Name>" + name +
           "</Name><Version>1.0</Version><URL>http://downloads.velmora.example/" + data +
           "</URL><Action>UNZIPDIR</Action><HasActions>1</HasActions></Package>\r\n<Actions><FileEntry><File>" + file +
           "</File><FileType>Data</FileType><Action><Command>COPY_HELPDIR</Command><Param></Param>"
           "</Action></FileEntry></Actions>\r\n</QBPF>\r\n";
}

// Writes the file, making its folders first.
bool Put(const std::wstring& path, const std::string& bytes)
{
    MakeFolders(path);
    return WriteText(path, bytes);
}

std::vector<std::wstring> FinalizeValues()
{
    std::vector<std::wstring> names = RegValueNames(HKEY_LOCAL_MACHINE, kFinalize);
    std::sort(names.begin(), names.end());
    return names;
}

// The completion program's own journal lines ("FinishInstall: ...").
std::vector<std::wstring> Notes()
{
    std::vector<std::wstring> notes;
    for (const StandinJournalEntry& entry : StandinJournalRead(kJournal))
        if (entry.Program == L"PackageInstaller.exe" && entry.Arguments.rfind(L"FinishInstall:", 0) == 0)
            notes.push_back(entry.Arguments);
    return notes;
}

int Registrations(const wchar_t* module)
{
    int count = 0;
    for (const StandinJournalEntry& entry : StandinJournalRead(kJournal))
        count += entry.Program == module && entry.Arguments == L"DllRegisterServer";
    return count;
}

// A file held open without any sharing until the object goes.
class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path)
        : m_file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_file);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool IsHeld() const { return m_file != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_file;
};

// Takes this test's pairs out of Windows' list of renames at restart.
void RemoveRenamesFrom(const std::wstring& folder)
{
    const wchar_t key[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    std::vector<wchar_t> data(65536);
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr,
                       data.data(), &size) != ERROR_SUCCESS)
        return;
    // Read by size: a deletion's destination is an empty string.
    std::vector<std::wstring> entries;
    const size_t units = size / sizeof(wchar_t);
    for (size_t start = 0, i = 0; i < units; ++i) {
        if (data[i] == 0) {
            entries.emplace_back(data.data() + start, i - start);
            start = i + 1;
        }
    }
    std::wstring kept;
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        if (_wcsnicmp(entries[i].c_str(), (L"\\??\\" + folder).c_str(), folder.size() + 4) == 0)
            continue;
        kept += entries[i] + L'\0' + entries[i + 1] + L'\0';
    }
    if (kept.find_first_not_of(L'\0') == std::wstring::npos) {
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations");
        return;
    }
    kept += L'\0';
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations", REG_MULTI_SZ, kept.data(),
                      static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
}

// The one RunOnce entry of the completion, started as at logon.
DWORD LogOn()
{
    std::vector<RunOnceStart> starts = RunUserRunOnceAsAtLogon();
    auto completion = std::find_if(starts.begin(), starts.end(),
                                   [](const RunOnceStart& s) { return s.name == VLDeferred::kRunOnceValue; });
    EXPECT_NE(completion, starts.end()) << "no RunOnce entry of the completion";
    if (completion == starts.end())
        return 0xDEAD;
    EXPECT_TRUE(completion->started && completion->ended) << Narrow(completion->command);
    return completion->exitCode;
}

class FinishInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Forget();
        MakeFolders(kRoot);
        ASSERT_TRUE(MakePackage(kPackage, ""));
        ASSERT_TRUE(WriteText(kPackage + L"Quenbox\\Product.ini", kProductDocument));
        ASSERT_TRUE(CopyTree(kPackage + L"Quenbox\\", kProgram));
        ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\PackageInstaller.exe").c_str(),
                                (kProgram + L"PackageInstaller.exe").c_str(), FALSE));
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
        ASSERT_TRUE(m_module.Load(kPackage)) << m_module.Error();
        m_tools = std::make_unique<VLToolsHost>(m_module.Tools());
        m_host = std::make_unique<CToolsEngineHost>(*m_tools);
        m_context.DestinationFolder = kProgram.c_str();
        m_context.Deferred = m_deferred.Targets();
        m_context.Host = m_host.get();
        m_context.Tools = m_tools.get();
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", nullptr);
        m_host.reset();
        m_tools.reset();
        m_module.Unload();
        Forget();
    }
    static void Forget()
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettings);
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnce, VLDeferred::kRunOnceValue);
        DeleteTree(kRoot);
    }

    // What the finish page does with the deferred lists.
    void HandOver()
    {
        CInstallCompletion::WriteDeferredOperations(m_host.get(), HKEY_CURRENT_USER, kProgram.c_str(),
                                                    m_deferred.PendingInstall, m_deferred.PendingRegistration);
    }

    ToolsModuleFixture m_module;
    std::unique_ptr<VLToolsHost> m_tools;
    std::unique_ptr<CToolsEngineHost> m_host;
    CDeferredOperations m_deferred;
    CInstallContext m_context;
};

}  // namespace

TEST_F(FinishInstallTest, EveryDeferredOperationIsCarriedOutByTheNextLogons)
{
    // Targets in use during the install: staged by the engine.
    ASSERT_TRUE(Put(kSource + L"held.dat", "new held"));
    ASSERT_TRUE(Put(kSource + L"busy.dat", "new busy"));
    ASSERT_TRUE(Put(kProgram + L"Skins\\held.dat", "old held"));
    ASSERT_TRUE(Put(kProgram + L"Data\\busy.dat", "old busy"));
    CFilePlacer placer(m_context);
    {
        HeldOpen held(kProgram + L"Skins\\held.dat");
        ASSERT_TRUE(
            placer.StageForCompletion((kSource + L"held.dat").c_str(), (kProgram + L"Skins\\held.dat").c_str(), false));
        ASSERT_TRUE(
            placer.StageForCompletion((kSource + L"busy.dat").c_str(), (kProgram + L"Data\\busy.dat").c_str(), false));
    }
    // Two packages whose install failed, kept with their data: one will
    // install now, the other's archive is broken.
    ASSERT_TRUE(Put(kSource + L"Glow\\Glow.qbp", PackageDefinition("Glow", "glow.zip", "glow.txt")));
    ASSERT_TRUE(Put(kSource + L"Glow\\glow.zip", MakeZip({{"glow.txt", "glow help"}})));
    const std::string dimZip = MakeZip({{"dim.txt", "dim help"}});
    ASSERT_TRUE(Put(kSource + L"Dim\\Dim.qbp", PackageDefinition("Dim", "dim.zip", "dim.txt")));
    ASSERT_TRUE(Put(kSource + L"Dim\\dim.zip", dimZip.substr(0, 40)));
    ASSERT_TRUE(placer.StageForCompletion((kSource + L"Glow\\Glow.qbp").c_str(), L"", true));
    ASSERT_TRUE(placer.StageForCompletion((kSource + L"Dim\\Dim.qbp").c_str(), L"", true));
    EXPECT_TRUE(Exists(kStaging + L"glow.zip")) << "the package's data travelled with it";
    // An obsolete file that was in use, a module replaced at restart, and
    // one that is not there yet.
    ASSERT_TRUE(Put(kProgram + L"old.dll", "old"));
    m_deferred.PendingInstall.Add((kProgram + L"old.dll|_DELETEFILE").c_str());
    MakeFolders(kProgram + L"Plugins\\reg.dll");
    ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\StandinServer.dll").c_str(), (kProgram + L"Plugins\\reg.dll").c_str(),
                            FALSE));
    m_deferred.PendingRegistration.Add((kProgram + L"Plugins\\reg.dll|_REGISTERFILE").c_str());
    m_deferred.PendingRegistration.Add((kProgram + L"Plugins\\later.dll|_REGISTERFILE").c_str());
    HandOver();
    ASSERT_EQ(FinalizeValues(), (std::vector<std::wstring>{L"Delete File (0)", L"Install File (0)", L"Install File (1)",
                                                           L"Install File (2)", L"Install File (3)",
                                                           L"Register File (0)", L"Register File (1)"}));
    // A value no install writes.
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kFinalize.c_str(), L"Install File (9)", REG_SZ, L"nonsense", 18);

    // First logon: busy.dat is still in use.
    {
        HeldOpen busy(kProgram + L"Data\\busy.dat");
        ASSERT_TRUE(busy.IsHeld());
        EXPECT_EQ(LogOn(), static_cast<DWORD>(kFinishIncomplete));
    }
    EXPECT_EQ(ReadBytes(kProgram + L"Skins\\held.dat"), "new held");
    EXPECT_FALSE(Exists(kStaging + L"held.dat")) << "moved, not copied";
    EXPECT_EQ(ReadBytes(kProgram + L"Data\\busy.dat"), "old busy");
    EXPECT_EQ(ReadBytes(kProgram + L"Help\\glow.txt"), "glow help");
    EXPECT_FALSE(Exists(kProgram + L"Help\\dim.txt"));
    EXPECT_FALSE(Exists(kProgram + L"old.dll"));
    EXPECT_EQ(Registrations(L"reg.dll"), 1);
    // Busy, Dim and later.dll stay, under their names, for the next logon.
    EXPECT_EQ(FinalizeValues(),
              (std::vector<std::wstring>{L"Install File (1)", L"Install File (3)", L"Register File (1)"}));
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kFinalize, L"Install File (3)"), L"|" + kStaging + L"Dim.qbp");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnce, VLDeferred::kRunOnceValue),
              L"\"" + kProgram + L"PackageInstaller.exe\" \"/FinishInstall\"");
    EXPECT_TRUE(Exists(kStaging + L"busy.dat"));
    EXPECT_EQ(Notes(), std::vector<std::wstring>{L"FinishInstall: 4 done, 3 left, 1 removed as impossible"});

    // Before the next logon: the file is free, the archive repaired, the module there.
    ASSERT_TRUE(Put(kStaging + L"dim.zip", dimZip));
    ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\StandinServer.dll").c_str(),
                            (kProgram + L"Plugins\\later.dll").c_str(), FALSE));
    EXPECT_EQ(LogOn(), static_cast<DWORD>(kFinishDone));
    EXPECT_EQ(ReadBytes(kProgram + L"Data\\busy.dat"), "new busy");
    EXPECT_EQ(ReadBytes(kProgram + L"Help\\dim.txt"), "dim help");
    EXPECT_EQ(Registrations(L"later.dll"), 1);
    EXPECT_EQ(Registrations(L"reg.dll"), 1) << "done once, not again";
    EXPECT_TRUE(FinalizeValues().empty());
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnce, VLDeferred::kRunOnceValue), L"<missing>");
    EXPECT_FALSE(Exists(kStaging)) << "the staging folder goes with its last staged file";

    // Started again by hand: nothing to do, nothing changed.
    TestProcess again;
    ASSERT_TRUE(again.Start(kProgram + L"PackageInstaller.exe", L"\"/FinishInstall\""));
    DWORD code = 0xDEAD;
    ASSERT_TRUE(again.Wait(120000, code));
    EXPECT_EQ(code, static_cast<DWORD>(kFinishDone));
    EXPECT_EQ(Notes().back(), L"FinishInstall: 0 done, 0 left, 0 removed as impossible");
    EXPECT_EQ(ReadBytes(kProgram + L"Data\\busy.dat"), "new busy");
    EXPECT_EQ(ReadBytes(kProgram + L"Help\\glow.txt"), "glow help");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnce, VLDeferred::kRunOnceValue), L"<missing>");
}

TEST_F(FinishInstallTest, TheStagingFolderStaysWhileARenameAtRestartReadsFromIt)
{
    // The restart has not happened yet: Windows still has to move the staged copy.
    CFilePlacer placer(m_context);
    ASSERT_TRUE(Put(kSource + L"late.dat", "late"));
    ASSERT_TRUE(Put(kProgram + L"late.dat", "old"));
    ASSERT_TRUE(placer.ReplaceAtRestart((kSource + L"late.dat").c_str(), (kProgram + L"late.dat").c_str()));
    ASSERT_TRUE(CFinishInstall::HasPendingRenameFrom(kStaging.c_str()));
    EXPECT_FALSE(CFinishInstall::HasPendingRenameFrom((kRoot + L"Elsewhere\\").c_str()));

    CFinishInstall::Places places;
    places.ProgramFolder = kProgram.c_str();
    CFinishInstall completion(*m_tools, places);
    CFinishInstallResult result = completion.Run();
    EXPECT_EQ(result.Left, 0);
    EXPECT_FALSE(result.StagingRemoved);
    EXPECT_EQ(ReadBytes(kStaging + L"late.dat"), "late");

    // Once the rename is done the folder may go.
    ASSERT_TRUE(
        ::MoveFileExW((kStaging + L"late.dat").c_str(), (kProgram + L"late.dat").c_str(), MOVEFILE_REPLACE_EXISTING));
    RemoveRenamesFrom(kStaging);
    EXPECT_FALSE(CFinishInstall::HasPendingRenameFrom(kStaging.c_str()));
    result = completion.Run();
    EXPECT_TRUE(result.StagingRemoved);
    EXPECT_FALSE(Exists(kStaging));
}
