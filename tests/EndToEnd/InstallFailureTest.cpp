// The real Setup.exe when an install cannot succeed: a disk that fills up, a
// package file that cannot be read, a core module missing from the package,
// a destination that is refused, a second installer, a click on a disabled
// Cancel, a configuration that does not parse. Each run ends with its true
// exit code and a last log line saying so; a silent run shows no box; a
// failed install leaves no files of its own and no records behind, and an
// earlier installation stays as it was.
#include "EndToEndSupport.h"
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

using namespace e2e;
using namespace vltest;

namespace {

const std::wstring kRoot = L"C:\\VLFailure\\";
const std::wstring kPackage = kRoot + L"Package\\";
const wchar_t kFailedLine[] = L"[Setup] Setup finished: failed (exit code 1603)";

// The log line without its time stamp ("hh:mm:ss.mmm ").
std::wstring LastLogLine()
{
    std::wstring line = LastLine(NewestLog());
    return line.size() > 13 ? line.substr(13) : line;
}

bool LogHas(const std::wstring& text)
{
    return NewestLog().find(text) != std::wstring::npos;
}

class InstallFailureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        ::CreateDirectoryW(kRoot.c_str(), nullptr);
        ASSERT_TRUE(CopySamplePackage(kPackage)) << "sample package missing";
    }
    static void TearDownTestSuite() { DeleteTree(kRoot); }

    void SetUp() override
    {
        ForgetInstallation();
        WriteInstallXml("");
    }

    // Install.xml of the sample with a short promotion; `product` goes into
    // the "Product" element (an "InstallToPath", say).
    static void WriteInstallXml(const std::string& product, int promoMilliseconds = 1000)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VLIC version=\"1.0\">\n"
                          "  <Settings><AllowDowngrade>1</AllowDowngrade></Settings>\n"
                          "  <Installer><PromoCount>2</PromoCount><PromoMinimumMilliseconds>" +
                          std::to_string(promoMilliseconds) +
                          "</PromoMinimumMilliseconds></Installer>\n"
                          "  <Product><Features>18;22;24;84;104;173;176</Features>" +
                          product + "</Product>\n</VLIC>\n";
        ASSERT_TRUE(WriteText(kPackage + L"Install.xml", xml));
    }

    static std::string InstallTo(const std::wstring& folder)
    {
        return "<InstallToPath>" + Narrow(folder) + "</InstallToPath>";
    }

    // Nothing of the product was recorded as installed.
    static void ExpectNoRecords()
    {
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kInstallationsKey));
        EXPECT_EQ(RegText(HKEY_CURRENT_USER, std::wstring(kSampleSettingsKey) + L"\\Installer", L"Install Directory"),
                  L"<missing>");
    }

    // Files left below a folder (empty when it is gone).
    static std::vector<std::wstring> FilesBelow(const std::wstring& folder)
    {
        std::vector<std::wstring> files;
        ListFiles(folder, L"", files);
        return files;
    }
};

}  // namespace

// A drive that fills up during the copy: the copy stops, what it created is
// removed, nothing is recorded, and the run says it failed: silently in the
// log alone, interactively in one box as well.
TEST_F(InstallFailureTest, DiskFullDuringTheCopyFails)
{
    ULARGE_INTEGER available{}, total{};
    if (!::GetDiskFreeSpaceExW(L"T:\\", &available, &total, nullptr) || total.QuadPart > 100ull * 1048576)
        GTEST_SKIP() << "no small drive T: (mounting a file system needs the right to mount)";
    // Room for the free-space check (30 MB), not for the package.
    const std::wstring padding = kPackage + L"Quenbox\\Data\\Padding.dat";
    {
        HeldFile big(padding, CREATE_ALWAYS);
        ASSERT_TRUE(big.IsHeld());
    }
    HANDLE file = ::CreateFileW(padding.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string chunk(1 << 20, 'p');
    DWORD written = 0;
    for (ULONGLONG i = 0; i * 1048576 < available.QuadPart; ++i)
        ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr);
    ::CloseHandle(file);

    const std::wstring target = L"T:\\Auralis 22\\";
    WriteInstallXml(InstallTo(target));
    SetupRun silent = RunSetup(kPackage, L"/Silent");
    EXPECT_EQ(silent.exitCode, 1603u);
    EXPECT_TRUE(silent.boxes.empty()) << Narrow(silent.boxes.empty() ? L"" : silent.boxes[0]);
    EXPECT_EQ(FilesBelow(target), std::vector<std::wstring>{});
    ExpectNoRecords();
    EXPECT_EQ(LastLogLine(), kFailedLine);
    EXPECT_TRUE(LogHas(L"Installation failed: Could not copy")) << Narrow(LastLine(NewestLog()));
    EXPECT_TRUE(LogHas(L"(error 112)"));

    // Not silent: one box says why, and the run still ends as failed.
    ForgetInstallation();
    std::wstring text;
    SetupRun shown =
        RunSetup(kPackage, L"/Upgrade", [&](TestProcess& setup) { text = Answer(setup, L"Install Error", L"OK"); });
    EXPECT_EQ(shown.exitCode, 1603u);
    EXPECT_EQ(text.rfind(L"Install Wizard could not complete the installation.\r\n\r\nCould not copy", 0), 0u)
        << Narrow(text);
    EXPECT_NE(text.find(L"The files copied so far have been removed."), std::wstring::npos);
    EXPECT_EQ(FilesBelow(target), std::vector<std::wstring>{});
    ExpectNoRecords();
    EXPECT_EQ(LastLogLine(), kFailedLine);
    ::DeleteFileW(padding.c_str());
}

// A package file held open without sharing by another program cannot be
// read: the reinstall fails, and the installation made before keeps its
// files and records as they were.
TEST_F(InstallFailureTest, UnreadablePackageFileFailsAndKeepsTheEarlierInstallation)
{
    ASSERT_EQ(RunSetup(kPackage, L"/Silent /DistributorID FIRST").exitCode, 0u);
    const std::wstring record = std::wstring(kInstallationsKey) + L"\\Auralis 22";
    ASSERT_EQ(RegText(HKEY_LOCAL_MACHINE, record, L"Path"), kDestination);
    const size_t installed = FilesBelow(kDestination).size();

    HeldFile held(kPackage + L"Quenbox\\Skins\\Skin 2\\Panels\\Element 4.dat", OPEN_EXISTING);
    ASSERT_TRUE(held.IsHeld());
    SetupRun run = RunSetup(kPackage, L"/Silent /DistributorID SECOND");
    held.Release();
    EXPECT_EQ(run.exitCode, 1603u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(LastLogLine(), kFailedLine);
    EXPECT_TRUE(LogHas(L"Could not read the package file"));

    EXPECT_EQ(FilesBelow(kDestination).size(), installed);
    // The installed copy of the file that could not be read is kept.
    EXPECT_TRUE(Exists(kDestination + L"Skins\\Skin 2\\Panels\\Element 4.dat"));
    EXPECT_TRUE(Exists(kDestination + L"Auralis.exe"));
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName"), L"Auralis 22");
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, record, L"Path"), kDestination);
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, std::wstring(kSampleSettingsKey) + L"\\Installer", L"Distributor ID"),
              L"FIRST");
    // The sample's failing package, kept by the first run, still waits for
    // the completion program.
    EXPECT_EQ(
        RegText(HKEY_LOCAL_MACHINE, std::wstring(kSampleSettingsKey) + L"\\Installer\\Finalize", L"Install File (0)"),
        L"|" + kDestination + L"Setup\\Prism Vis.qbp");
    EXPECT_TRUE(Exists(kDestination + L"Setup\\Prism Vis.qbp"));
}

// A core module missing from the package (here a dangling name: the file is
// gone) is the critical error; a silent run retries a few times, then fails
// without a box and takes back the modules it copied.
TEST_F(InstallFailureTest, CoreModuleMissingFromThePackageFails)
{
    const std::wstring module = kPackage + L"Quenbox\\VLPlayer.dll";
    const std::wstring kept = kRoot + L"VLPlayer.dll";
    ASSERT_TRUE(::MoveFileW(module.c_str(), kept.c_str()));
    SetupRun run = RunSetup(kPackage, L"/Silent");
    ::MoveFileW(kept.c_str(), module.c_str());
    EXPECT_EQ(run.exitCode, 1603u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(FilesBelow(kDestination), std::vector<std::wstring>{});
    ExpectNoRecords();
    EXPECT_EQ(LastLogLine(), kFailedLine);
    EXPECT_TRUE(LogHas(L"Could not read the package file '" + module + L"'"));
}

// Without its file association catalogue (missing, or of a version below
// 1.0) the product cannot be registered with the shell: the install fails
// before it is recorded, and the log says which file and version.
TEST_F(InstallFailureTest, FileAssociationCatalogueThatCannotBeReadFails)
{
    const std::wstring catalogue = kPackage + L"Quenbox\\Data\\Default Resources\\FileAssociations.xml";
    const std::string original = ReadBytes(catalogue);
    ASSERT_FALSE(original.empty());
    struct Case {
        const char* text;  // null: no file
        const wchar_t* version;
    };
    for (const Case& c :
         {Case{nullptr, L"Unknown"}, Case{"<QBFA version=\"0.9\"><QBTypes>mp3</QBTypes></QBFA>", L"0.9"}}) {
        ForgetInstallation();
        if (c.text)
            ASSERT_TRUE(WriteText(catalogue, c.text));
        else
            ::DeleteFileW(catalogue.c_str());
        SetupRun run = RunSetup(kPackage, L"/Silent");
        ASSERT_TRUE(WriteText(catalogue, original));
        EXPECT_EQ(run.exitCode, 1603u) << c.version;
        EXPECT_TRUE(run.boxes.empty());
        ExpectNoRecords();
        // The stand-in modules registered by then keep journals of their own
        // beside themselves; nothing else of the install may stay.
        std::vector<std::wstring> left;
        for (const std::wstring& file : FilesBelow(kDestination)) {
            if (file.find(L"StandinJournal.txt") == std::wstring::npos)
                left.push_back(file);
        }
        EXPECT_EQ(left, std::vector<std::wstring>{});
        EXPECT_EQ(LastLogLine(), kFailedLine);
        EXPECT_TRUE(LogHas(L"Failed to load file associations file.")) << c.version;
        EXPECT_TRUE(LogHas(std::wstring(L"Version: ") + c.version)) << c.version;
    }
}

// Destinations the checks refuse end a silent run at once with 1603 (the
// default cannot be corrected by anyone), and ".." cannot lead past the
// Windows-folder check.
TEST_F(InstallFailureTest, RefusedDestinationEndsASilentRunAtOnce)
{
    const std::wstring aFile = kRoot + L"NotAFolder.txt";
    ASSERT_TRUE(WriteText(aFile, "a file where the folder would go"));
    struct Case {
        std::wstring installTo;
        const wchar_t* logged;  // the box that was not shown
    } cases[] = {
        {aFile, L"[Error] Failed to create"},
        {L"Auralis Relative", L"[Error] Failed to create"},
        {L"C:\\Program Files\\..\\Windows\\Auralis 22", L"[Invalid Destination Folder]"},
        {L"C:\\", L"[Invalid Destination Folder]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.installTo));
        WriteInstallXml(InstallTo(c.installTo));
        SetupRun run = RunSetup(kPackage, L"/Silent");
        EXPECT_EQ(run.exitCode, 1603u);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(LastLogLine(), kFailedLine);
        EXPECT_TRUE(LogHas(L"Box not shown (unattended): " + std::wstring(c.logged)));
        ExpectNoRecords();
    }
    EXPECT_FALSE(Exists(L"C:\\Windows\\Auralis 22"));
}

// A second silent installer ends with 1618 at once instead of waiting for
// someone to read "Another instance...".
TEST_F(InstallFailureTest, SecondSilentInstanceEndsWith1618WithoutABox)
{
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Global\\Velmora Installer");
    ASSERT_NE(mutex, nullptr);
    SetupRun run = RunSetup(kPackage, L"/Silent");
    ::CloseHandle(mutex);
    EXPECT_EQ(run.exitCode, 1618u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(LastLogLine(), L"[Setup] Setup finished: another installation is running (exit code 1618)");
    EXPECT_TRUE(LogHas(L"Box not shown (unattended): [Velmora Installer] Another instance"));
}

// Cancel is off while the copy page works; a click sent to the disabled
// button anyway (as automation tools send it) changes nothing.
TEST_F(InstallFailureTest, ClickOnTheDisabledCancelDuringTheCopyChangesNothing)
{
    WriteInstallXml("", 5000);
    int clicks = 0;
    SetupRun run = RunSetup(kPackage, L"/Silent", [&](TestProcess& setup) {
        HWND wizard = WaitForWizard(setup.Id(), kWait);
        ASSERT_NE(wizard, nullptr);
        for (int i = 0; i < 2400 && setup.IsRunning(); ++i) {
            std::wstring header = Header(wizard);
            bool copying = header.find(L"Copying Files") != std::wstring::npos ||
                           header.find(L"Installing Plugins") != std::wstring::npos;
            if (copying) {
                if (HWND cancel = FindButton(wizard, L"Cancel")) {
                    EXPECT_FALSE(IsEnabled(cancel));
                    ::PostMessageW(cancel, BM_CLICK, 0, 0);
                    ++clicks;
                }
            }
            ::Sleep(25);
        }
    });
    EXPECT_GT(clicks, 0);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName"), L"Auralis 22");
    EXPECT_EQ(LastLogLine(), L"[Setup] Setup finished: installed (exit code 0)");
}

// An Install.xml that does not parse still installs with the defaults, and
// the log says why the defaults apply.
TEST_F(InstallFailureTest, ConfigurationThatDoesNotParseIsLogged)
{
    ASSERT_TRUE(WriteText(kPackage + L"Install.xml",
                          "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\"><Settings><AllowDowngrade>1</Settings>\n"));
    SetupRun run = RunSetup(kPackage, L"/Silent");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(LogHas(L"[LoadInstallConfiguration] '" + kPackage + L"Install.xml' does not parse: "));
    EXPECT_EQ(LastLogLine(), L"[Setup] Setup finished: installed (exit code 0)");
}
