// The plug-in installer on real plug-in libraries, recording through the
// real tools module into its settings store (HKLM below the test product's
// key), with real boxes answered from another thread and a real "QBFrame"
// window of this process standing for the running product.
#include "CInstallWAPlugin.h"
#include "ProductInstallOperations.h"
#include "ToolsModuleFixture.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"
#include "VLToolsHost.h"
#include "VLVstHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Folder for the suite's minimal package; SetUpTestSuite builds it, writes the product document
// into it and loads the tools module from it.
const wchar_t kPackage[] = L"C:\\PackagesTest\\Package\\";
const wchar_t kSettingsKey[] = L"Software\\Velmora Labs\\VLPackagesTest";
const wchar_t kPluginsKey[] = L"Software\\Velmora Labs\\VLPackagesTest\\Plugins";
// The product's main program is this test, so only its own "QBFrame" window
// counts as the running product, whatever other tests run beside it.
const char kProductDocument[] =
    "Name0=Auralis\r\nName1=Auralis 22\r\nName2=Auralis\r\nName3=Auralis 22 Packages Test\r\n"
    "Name5=Velmora Auralis 22\r\nVersion=22.0.1.1805\r\nMainProgram=PackagesTest.exe\r\n"
    "LauncherName=Auralis Launcher.exe\r\nSettingsKey=Software\\Velmora Labs\\VLPackagesTest\r\n";
// Environment variables that Log reads the test plug-ins' logs back from; SetUp clears all three,
// so a test sees only what it caused.
const wchar_t* const kLogs[] = {L"VL_TEST_VST_LOG", L"VL_TEST_GIRDER_LOG", L"VL_TEST_INPUT_LOG"};

// not_a_library is a text file that SetUpTestSuite writes under C:\PackagesTest\; every other name
// is a built library under tests\Packages\plugins in the build folder.
std::wstring PluginPath(const std::wstring& name)
{
    if (name == L"not_a_library")
        return L"C:\\PackagesTest\\not_a_library.dll";
    return vltest::BuildPath((L"tests\\Packages\\plugins\\" + name + L".dll").c_str());
}

// GetEnvironmentVariableW returns 0 when the variable is missing, and the needed size (at least
// 4096) when the buffer is too small; both cases end up as an empty string.
std::wstring Log(const wchar_t* variable)
{
    wchar_t buffer[4096] = {};
    DWORD length = ::GetEnvironmentVariableW(variable, buffer, 4096);
    return std::wstring(buffer, length < 4096 ? length : 0);
}

// The search resumes after the inserted text, so a replacement that itself contains `what` is not
// expanded again and the loop always ends.
void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Every value below `key` as "Section\Path:Name=value" (values as
// vltest::RegValue gives them), sorted.
void DumpKey(const std::wstring& key, const std::wstring& relative, std::vector<std::wstring>& lines)
{
    HKEY handle = nullptr;
    // A missing key adds nothing, so an empty or absent Plugins tree dumps as an empty list.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return;
    std::vector<std::wstring> values, children;
    wchar_t name[256];
    // Names are collected before any value is read, and the handle is closed before recursing, so
    // only one handle is open at a time. A name longer than the 256-character buffer makes the
    // enumeration fail, which ends that loop.
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        if (::RegEnumValueW(handle, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values.push_back(name);
    }
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        if (::RegEnumKeyExW(handle, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.push_back(name);
    }
    ::RegCloseKey(handle);
    // At the top `relative` is empty, so values directly under Plugins appear as ":name=value";
    // deeper values look like "Input\mp3:Path=C:\...\in_test_mpeg.dll".
    for (const std::wstring& value : values)
        lines.push_back(relative + L":" + value + L"=" + vltest::RegValue(HKEY_LOCAL_MACHINE, key, value.c_str()));
    for (const std::wstring& child : children)
        DumpKey(key + L"\\" + child, relative.empty() ? child : relative + L"\\" + child, lines);
}

std::vector<std::wstring> DumpPlugins()
{
    std::vector<std::wstring> lines;
    DumpKey(kPluginsKey, L"", lines);
    // Sorted so the comparison ignores registry enumeration order; the tests sort their expected
    // lists the same way before comparing.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Runs `action` while another thread answers every box of this process with
// its first button; the boxes as "caption|text", in the order shown.
std::vector<std::wstring> AnsweringBoxes(const std::function<void()>& action)
{
    // The answering thread polls every 20 ms for windows of the standard dialog class "#32770".
    // `boxes` is written only by that thread and read only after join, which orders its writes
    // before the return.
    std::atomic<bool> done{false};
    std::vector<std::wstring> boxes;
    std::thread answerer([&] {
        std::vector<HWND> answered;
        while (!done) {
            for (HWND box : vltest::FindProcessWindows(::GetCurrentProcessId(), L"#32770")) {
                if (std::find(answered.begin(), answered.end(), box) != answered.end())
                    continue;  // pressed already, not closed yet
                vltest::DialogContent content = vltest::ReadDialog(box);
                // A box with no buttons read yet is skipped without being marked as answered, so
                // the next poll looks at it again.
                if (content.buttons.empty())
                    continue;
                answered.push_back(box);
                boxes.push_back(content.caption + L"|" + content.text);
                vltest::PressButton(content, content.buttons.front().caption);
            }
            ::Sleep(20);
        }
    });
    // The action runs on this thread, where a box is modal and blocks until the answering thread
    // presses its first button.
    action();
    done = true;
    answerer.join();
    return boxes;
}

class PluginInstaller : public ::testing::Test {
protected:
    // The package, the product document and the tools module are built once for the whole suite;
    // each test only clears the settings store and the logs.
    static void SetUpTestSuite()
    {
        vltest::DeleteTree(L"C:\\PackagesTest\\");
        vltest::MakeFolders(kPackage);
        ASSERT_TRUE(vltest::MakePackage(kPackage, ""));
        // The product document names this test as MainProgram and gives the settings key under
        // which plug-in records land in HKLM and VST zones are read from HKCU.
        ASSERT_TRUE(vltest::WriteText(std::wstring(kPackage) + L"Quenbox\\Product.ini", kProductDocument));
        ASSERT_TRUE(vltest::WriteText(PluginPath(L"not_a_library"), "not a library\r\n"));
        ASSERT_TRUE(s_tools.Load(kPackage)) << s_tools.Error();
    }
    static void TearDownTestSuite()
    {
        s_tools.Unload();
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    }
    void SetUp() override
    {
        // A failing ASSERT in SetUpTestSuite only returns from it, so every test repeats the check
        // here and fails on its own.
        ASSERT_NE(s_tools.Tools(), nullptr);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        for (const wchar_t* log : kLogs)
            ::SetEnvironmentVariableW(log, nullptr);
    }

    static vltest::ToolsModuleFixture s_tools;
    // Each test gets its own host over the suite's tools module.
    VLToolsHost m_host{s_tools.Tools()};
};
vltest::ToolsModuleFixture PluginInstaller::s_tools;

// A "QBFrame" window of this thread; posted messages wait in its queue.
class ProductWindow {
public:
    // After the first case, RegisterClassW fails because "QBFrame" already exists; CreateWindowExW
    // still uses the registered class, so a new ProductWindow per case works.
    ProductWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QBFrame";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, L"QBFrame", L"Auralis 22", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                     nullptr, windowClass.hInstance, nullptr);
    }
    ~ProductWindow() { ::DestroyWindow(m_window); }
    HWND Get() const { return m_window; }
    // The wParams of the product messages that arrived, removed from the queue.
    std::vector<WPARAM> TakeProductMessages()
    {
        std::vector<WPARAM> received;
        MSG message;
        // The filter takes only kProductMessage for this window, and PM_REMOVE takes those
        // messages out of the queue, so each call returns only what arrived since the last call.
        // The window belongs to the test thread, whose queue PeekMessageW reads.
        while (::PeekMessageW(&message, m_window, CInstallWAPlugin::kProductMessage, CInstallWAPlugin::kProductMessage,
                              PM_REMOVE))
            received.push_back(message.wParam);
        return received;
    }

private:
    HWND m_window = nullptr;
};

// One expected outcome of InstallPlugin. The plug-in, its preset name and the silent flag go in;
// the result, the name afterwards, the Plugins records and the boxes shown come out.
struct InstallCase {
    const wchar_t* plugin;
    const wchar_t* presetName;  // the package's name; "" for the engine's unnamed install
    // With silent set, the cases expect no box at all.
    bool silent;
    bool result;
    const wchar_t* name;  // the object's name afterwards
    // Every value under "Plugins" afterwards: {path} is the plug-in's path,
    // {key} the settings key.
    std::vector<std::wstring> records;
    std::vector<std::wstring> boxes;  // "caption|text"
};

// Box text shared by every case whose plug-in the installer cannot classify.
const wchar_t kUnsupported[] = L"Information|Unsupported plugin type.  The plugin can not be installed.";

}  // namespace

TEST_F(PluginInstaller, RecordsEachKind)
{
    const std::vector<InstallCase> cases = {
        {L"in_test_mpeg",
         L"",
         true,
         true,
         L"Test MPEG Decoder",
         {L"Input\\mp3:Path={path}", L"Input\\mp3:Plugin Description=Test MPEG Decoder",
          L"Input\\mp3:File Description=MPEG Audio", L"Input\\mp3:Name=Test MPEG Decoder",
          L"Input\\mp3:IVersion=dword:4", L"Input\\mp2:Path={path}", L"Input\\mp2:Plugin Description=Test MPEG Decoder",
          L"Input\\mp2:File Description=MPEG Audio", L"Input\\mp2:Name=Test MPEG Decoder",
          L"Input\\mp2:IVersion=dword:4", L"Uninstall\\Test MPEG Decoder:0=K{key}\\Plugins\\Input\\mp2",
          L"Uninstall\\Test MPEG Decoder:1=K{key}\\Plugins\\Input\\mp3"},
         {}},
        // Input and DSP entries: recorded as an input plug-in only.
        {L"in_test_both",
         L"MPEG Pack",
         true,
         true,
         L"MPEG Pack",
         {L"Input\\mp3:Path={path}", L"Input\\mp3:Plugin Description=Test MPEG Decoder",
          L"Input\\mp3:File Description=MPEG Audio", L"Input\\mp3:Name=MPEG Pack", L"Input\\mp3:IVersion=dword:4",
          L"Input\\mp2:Path={path}", L"Input\\mp2:Plugin Description=Test MPEG Decoder",
          L"Input\\mp2:File Description=MPEG Audio", L"Input\\mp2:Name=MPEG Pack", L"Input\\mp2:IVersion=dword:4",
          L"Uninstall\\MPEG Pack:0=K{key}\\Plugins\\Input\\mp2", L"Uninstall\\MPEG Pack:1=K{key}\\Plugins\\Input\\mp3"},
         {}},
        {L"dsp_test_echo",
         L"",
         true,
         true,
         L"Test Echo DSP",
         {L"DSP\\Test Echo DSP:Path={path}", L"DSP\\Test Echo DSP:Description=Test Echo DSP",
          L"DSP\\Test Echo DSP:IVersion=dword:1", L"Uninstall\\Test Echo DSP:0=K{key}\\Plugins\\DSP\\Test Echo DSP"},
         {}},
        // Recorded nowhere, but the package goes on.
        {L"vis_test_prism",
         L"Prism Pack",
         false,
         true,
         L"Prism Pack",
         {},
         {L"Information|Winamp 2.x visualization plug-ins are not supported."}},
        {L"vis_test_prism", L"", true, true, L"", {}, {}},
        // A VST effect is named after the package, whatever the file is called.
        {L"vst_echo",
         L"Echo",
         true,
         true,
         L"Echo",
         {L"DSP\\Echo:Path={path}", L"DSP\\Echo:Description=Echo (VST Plugin)", L"DSP\\Echo:IVersion=dword:1",
          L"Uninstall\\Echo:0=K{key}\\Plugins\\DSP\\Echo"},
         {}},
        // Unnamed: after the file; version 0 (a VST 1 effect) passes.
        {L"vst_one",
         L"",
         true,
         true,
         L"vst_one",
         {L"DSP\\vst_one:Path={path}", L"DSP\\vst_one:Description=vst_one (VST Plugin)",
          L"DSP\\vst_one:IVersion=dword:1", L"Uninstall\\vst_one:0=K{key}\\Plugins\\DSP\\vst_one"},
         {}},
        {L"vst_next", L"Echo", false, false, L"Echo", {}, {kUnsupported}},
        {L"vst_unanswered", L"", true, false, L"", {}, {}},
        {L"in_own4",
         L"",
         true,
         true,
         L"Test Ogg Decoder",
         {L"Input\\ogg:Path={path}", L"Input\\ogg:Plugin Description=Test Ogg Decoder",
          L"Input\\ogg:File Description=Ogg Vorbis", L"Input\\ogg:Name=Test Ogg Decoder",
          L"Input\\ogg:IVersion=dword:4", L"Input\\flac:Path={path}",
          L"Input\\flac:Plugin Description=Test Ogg Decoder", L"Input\\flac:File Description=FLAC Audio",
          L"Input\\flac:Name=Test Ogg Decoder", L"Input\\flac:IVersion=dword:4",
          L"Uninstall\\Test Ogg Decoder:0=K{key}\\Plugins\\Input\\flac",
          L"Uninstall\\Test Ogg Decoder:1=K{key}\\Plugins\\Input\\ogg"},
         {}},
        // The wrong interface: told, then detection goes on and finds nothing.
        {L"in_own3",
         L"",
         false,
         false,
         L"Test Ogg Decoder",
         {},
         {L"Information|The input plugin 'Test Ogg Decoder' is not the correct version.\r\n\r\nPlugin version: "
          L"3\r\nRequired version: 4",
          kUnsupported}},
        {L"in_own3", L"", true, false, L"Test Ogg Decoder", {}, {}},
        {L"gir_test_remote", L"", false, false, L"", {}, {kUnsupported}},
        {L"not_a_library", L"", false, false, L"", {}, {L"Information|Cannot load plug-in.\r\n\r\n{path}"}},
        {L"not_a_library", L"", true, false, L"", {}, {}},
        // A plug-in that crashes in its entry fails the install, not the installer.
        {L"in_test_fault", L"", false, false, L"", {}, {L"Information|Cannot load plug-in.\r\n\r\n{path}"}},
    };
    // Each case clears the HKLM settings and creates a fresh product window, so records and
    // product messages from earlier cases are not counted.
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(vltest::Narrow(std::wstring(c.plugin) + (c.silent ? L" silent" : L" with boxes")));
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
        const std::wstring path = PluginPath(c.plugin);
        // Placeholders are filled per case: "{path}" becomes the plug-in's full path and "{key}"
        // becomes kSettingsKey, so "K{key}\Plugins\DSP\Echo" becomes "KSoftware\Velmora
        // Labs\VLPackagesTest\Plugins\DSP\Echo".
        auto expand = [&](std::wstring text) {
            ReplaceAll(text, L"{path}", path);
            ReplaceAll(text, L"{key}", kSettingsKey);
            return text;
        };

        ProductWindow product;
        CInstallWAPlugin plugin(m_host);
        // An empty preset leaves the naming to the installer; the unnamed cases then expect the
        // plug-in's own description or the file name.
        plugin.SetName(c.presetName);
        bool result = false;
        std::vector<std::wstring> boxes =
            AnsweringBoxes([&] { result = plugin.InstallPlugin(path.c_str(), c.silent); });

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::wstring(plugin.GetName()), c.name);
        std::vector<std::wstring> want;
        for (const std::wstring& record : c.records)
            want.push_back(expand(record));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(DumpPlugins(), want);
        std::vector<std::wstring> wantBoxes;
        for (const std::wstring& box : c.boxes)
            wantBoxes.push_back(expand(box));
        EXPECT_EQ(boxes, wantBoxes);
        // Only a successful install tells the running product.
        EXPECT_EQ(product.TakeProductMessages(),
                  c.result ? std::vector<WPARAM>{CInstallWAPlugin::kPluginsChanged} : std::vector<WPARAM>{});
    }
}

TEST_F(PluginInstaller, AppendsToThePackagesUninstallList)
{
    VLStringArray list;
    list.Add(L"FC:\\Program Files\\Auralis 22\\Plugins\\in_test_mpeg.dll");
    // The list starts with one file entry. Installing appends the two input records after it, mp3
    // then mp2, and the registry record stores the whole list newest first.
    CInstallWAPlugin plugin(m_host);
    plugin.SetName(L"MPEG");
    plugin.SetUninstallList(&list);
    ASSERT_TRUE(plugin.InstallPlugin(PluginPath(L"in_test_mpeg").c_str(), true));

    const std::wstring key = kSettingsKey;
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(std::wstring(list[1]), L"K" + key + L"\\Plugins\\Input\\mp3");
    EXPECT_EQ(std::wstring(list[2]), L"K" + key + L"\\Plugins\\Input\\mp2");
    // The whole list, newest first: the package's file entry comes last.
    const std::wstring record = std::wstring(kPluginsKey) + L"\\Uninstall\\MPEG";
    // Worked through: the list becomes [F...in_test_mpeg.dll, K...\Input\mp3, K...\Input\mp2], so
    // value 0 is mp2, value 1 is mp3 and value 2 is the file entry.
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, record, L"0"), L"K" + key + L"\\Plugins\\Input\\mp2");
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, record, L"1"), L"K" + key + L"\\Plugins\\Input\\mp3");
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, record, L"2"), std::wstring(list[0]));
    // A missing value 3 shows the record holds exactly three entries.
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, record, L"3"), L"<missing>");
}

TEST_F(PluginInstaller, InputEntriesReplaceTheOldPathValue)
{
    const std::wstring section = std::wstring(kPluginsKey) + L"\\Input\\ape";
    HKEY key = nullptr;
    // Before the call: an Input\ape section holding a strPath value of 8 bytes, which is "old"
    // plus its terminator in UTF-16.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, section.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, L"strPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"old"), 8);
    ::RegCloseKey(key);

    VLStringArray list;
    CInstallWAPlugin plugin(m_host);
    plugin.SetName(L"Monkey");
    plugin.SetUninstallList(&list);
    // Trimmed around ";", and an empty piece names no extension.
    EXPECT_TRUE(plugin.RegisterInputEntry(L"ape ;; apl", L"APE Decoder", L"Monkey Audio", L"C:\\p\\in_ape.dll"));
    // The old strPath value is gone, and Path holds the new location.
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, section, L"strPath"), L"<missing>");
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, section, L"Path"), L"C:\\p\\in_ape.dll");
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, std::wstring(kPluginsKey) + L"\\Input\\apl", L"Name"), L"Monkey");
    // "ape ;; apl" splits into "ape", "" and "apl"; the empty piece is dropped, so two extensions
    // are registered and the list gains two entries, with apl last.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::wstring(list[1]), L"K" + std::wstring(kSettingsKey) + L"\\Plugins\\Input\\apl");
}

TEST_F(PluginInstaller, ValidatesVstEffectsAndRestoresTheirLastProgram)
{
    // storedIndex -2 writes nothing to HKCU; any other value writes the index and the data under
    // Zones\<plugin>\Global before validation.
    struct Case {
        const wchar_t* plugin;
        int storedIndex;  // -2: nothing stored
        const wchar_t* storedData;
        const wchar_t* log;  // after "host2400;cwd=<folder>"
    };
    // For index 2 the log shows the scan p0, p1, p2, p0, then p2 selected, then the stored items
    // applied in their order: 0.25 to parameter 1, logged as 25, and 0.5 to parameter 0, logged as
    // 50.
    const Case cases[] = {
        {L"vst_echo", -2, L"", L"open;p0;p1;p2;p0;close"},
        // Parameters in the stored order, each by its index; index 7 is not a parameter.
        {L"vst_echo", 2,
         L"<XMLPH version=\"1.0\">\r\n<Item Name=\"1\">0.25</Item>\r\n<Item Name=\"0\">0.5</Item>\r\n"
         L"<Item Name=\"7\">1</Item>\r\n</XMLPH>",
         L"open;p0;p1;p2;p0;p2;begin;param1=25;param0=50;end;close"},
        {L"vst_echo", -1, L"<XMLPH version=\"1.0\"></XMLPH>", L"open;p0;p1;p2;p0;close"},
        // A program the effect does not have is never selected.
        {L"vst_echo", 3, L"<XMLPH version=\"1.0\"></XMLPH>", L"open;p0;p1;p2;p0;close"},
        {L"vst_echo_chunks", 1, L"c2V0dGlu\nZ3M=", L"open;p0;p1;p2;p0;p1;begin;chunk1=settings;end;close"},
        {L"vst_echo_chunks", 1, L"", L"open;p0;p1;p2;p0;close"},
    };
    const std::wstring folder = vltest::BuildPath(L"tests\\Packages\\plugins");
    for (const Case& c : cases) {
        SCOPED_TRACE(vltest::Narrow(std::wstring(c.plugin) + L" " + std::to_wstring(c.storedIndex)));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        ::SetEnvironmentVariableW(L"VL_TEST_VST_LOG", nullptr);
        const std::wstring zone = std::wstring(kSettingsKey) + L"\\Zones\\" + c.plugin + L"\\Global";
        if (c.storedIndex != -2) {
            // -1 is stored as 0xFFFFFFFF; its expected log shows no program selected and nothing
            // restored.
            DWORD index = static_cast<DWORD>(c.storedIndex);
            ::RegSetKeyValueW(HKEY_CURRENT_USER, zone.c_str(), L"Last Program Index", REG_DWORD, &index, sizeof(index));
            ::RegSetKeyValueW(HKEY_CURRENT_USER, zone.c_str(), L"Last Program Data", REG_SZ, c.storedData,
                              static_cast<DWORD>((wcslen(c.storedData) + 1) * sizeof(wchar_t)));
        }
        // The log shows Validate running in the plug-in's folder; comparing the current directory
        // before and after shows that Validate puts it back.
        wchar_t before[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, before);

        VLVstHost host;
        EXPECT_TRUE(host.Validate(PluginPath(c.plugin).c_str(), m_host));
        EXPECT_EQ(Log(L"VL_TEST_VST_LOG"), L"host2400;cwd=" + folder + L";" + c.log);
        // Every case expects the same three program names; slot 1 is reported as "Unnamed Slot
        // (1)".
        ASSERT_EQ(host.GetProgramNames().GetCount(), 3);
        EXPECT_EQ(std::wstring(host.GetProgramNames()[0]), L"Hall");
        EXPECT_EQ(std::wstring(host.GetProgramNames()[1]), L"Unnamed Slot (1)");
        EXPECT_EQ(std::wstring(host.GetProgramNames()[2]), L"Room");
        wchar_t after[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, after);
        EXPECT_STREQ(after, before);
    }
    // Refused effects are closed again; one refused at effGetVstVersion was opened first.
    for (const wchar_t* plugin : {L"vst_next", L"vst_unanswered"}) {
        ::SetEnvironmentVariableW(L"VL_TEST_VST_LOG", nullptr);
        VLVstHost host;
        EXPECT_FALSE(host.Validate(PluginPath(plugin).c_str(), m_host)) << vltest::Narrow(plugin);
        // Only "open;close" follows the host prefix, so a refused effect gets no program scan.
        EXPECT_EQ(Log(L"VL_TEST_VST_LOG"), L"host2400;cwd=" + folder + L";open;close");
    }
}

TEST_F(PluginInstaller, RegistersOnlyCompleteRemoteControlPlugins)
{
    struct Case {
        const wchar_t* plugin;
        bool result;
        const wchar_t* log;
        std::vector<std::wstring> records;
    };
    // The complete plug-in logs "open;devicenum" and gir_test_nostop logs only "open";
    // in_test_mpeg and not_a_library log nothing.
    const Case cases[] = {
        {L"gir_test_remote",
         true,
         L"open;devicenum",
         {L"RemoteControl\\Test Remote:Company=Girder", L"RemoteControl\\Test Remote:Configurable=dword:1",
          L"RemoteControl\\Test Remote:Copyright=Plugin Author", L"RemoteControl\\Test Remote:Filename={path}",
          L"RemoteControl\\Test Remote:GirderPlugin=dword:1", L"RemoteControl\\Test Remote:IVersion=dword:2",
          L"RemoteControl\\Test Remote:URL=", L"RemoteControl\\Test Remote:Version=1.5"}},
        // Opened, but without "gir_stop" it is not accepted.
        {L"gir_test_nostop", false, L"open", {}},
        {L"in_test_mpeg", false, L"", {}},
        {L"not_a_library", false, L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vltest::Narrow(c.plugin));
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
        ::SetEnvironmentVariableW(L"VL_TEST_GIRDER_LOG", nullptr);
        const std::wstring path = PluginPath(c.plugin);
        VLStringArray list;
        CInstallWAPlugin plugin(m_host);
        plugin.SetUninstallList(&list);
        EXPECT_EQ(plugin.RegisterRemoteControlPlugin(path.c_str()), c.result);
        EXPECT_EQ(Log(L"VL_TEST_GIRDER_LOG"), c.log);  // never started nor closed
        std::vector<std::wstring> want;
        for (std::wstring record : c.records) {
            ReplaceAll(record, L"{path}", path);
            want.push_back(record);
        }
        EXPECT_EQ(DumpPlugins(), want);
        // Registering a remote control adds nothing to the uninstall list, even when it succeeds.
        EXPECT_EQ(list.GetCount(), 0);
        // The event the plug-in reported while opening is not left queued.
        MSG message;
        // An HWND of -1 restricts PeekMessageW to thread messages posted without a window, and
        // 0xC000 to 0xFFFF is the range of registered window messages.
        EXPECT_FALSE(::PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0xC000, 0xFFFF, PM_NOREMOVE));
    }
}

TEST_F(PluginInstaller, EngineRecordsAnInputFileSilentlyThroughTheToolsModule)
{
    // Progress stub whose calls all do nothing; only the recording is under test.
    struct NoProgress : IEngineProgress {
        void SetProgressRange(int, int) override {}
        void SetProgressPos(int) override {}
        void PumpMessages() override {}
    } progress;
    CProductInstallOperations operations;
    CInstallContext context;
    const VLString path = PluginPath(L"in_test_mpeg").c_str();

    operations.InstallWinampPlugin(context, progress, path);  // no tools module: nothing to record in
    EXPECT_TRUE(DumpPlugins().empty());

    // With tools set, the visualization plug-in shows no box; RecordsEachKind expects the same
    // outcome for its silent, unnamed vis_test_prism case.
    context.Tools = &m_host;
    std::vector<std::wstring> boxes = AnsweringBoxes(
        [&] { operations.InstallWinampPlugin(context, progress, PluginPath(L"vis_test_prism").c_str()); });
    EXPECT_TRUE(boxes.empty());
    // Unnamed through the engine, so the uninstall record is named after the plug-in's
    // description, "Test MPEG Decoder".
    operations.InstallWinampPlugin(context, progress, path);
    const std::wstring record = std::wstring(kPluginsKey) + L"\\Uninstall\\Test MPEG Decoder";
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, record, L"0"),
              L"K" + std::wstring(kSettingsKey) + L"\\Plugins\\Input\\mp2");
    EXPECT_EQ(vltest::RegValue(HKEY_LOCAL_MACHINE, std::wstring(kPluginsKey) + L"\\Input\\mp3", L"Path"),
              std::wstring(path));
}
