/*
 * Helpers and fakes for engine tests. A per-test scratch folder on C: is emptied and re-created
 * for each test, and plain file helpers write, read and copy test modules. CTestHost shows no
 * message boxes: it records each one and answers it from a scripted list. It keeps settings
 * sections in in-memory maps keyed "path#scope", or opens real registry keys. CRecordingRunner
 * logs each component call and reports success. CEngineFixture builds the folders first and then
 * points its Context at its own deferred state, host and runner.
 */
#include "EngineTestSupport.h"

#include "VLTestFiles.h"

#include "VLFileSystem.h"
#include "VLPath.h"
#include "VLHandle.h"
#include "VLTestText.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

// Copies exactly GetLength characters, so the result does not rely on a terminating null.
std::wstring Str(const VLString& s)
{
    return std::wstring(s.GetString(), s.GetLength());
}

VLString ScratchFolder(const wchar_t* suffix)
{
    // current_test_info is null when no test is running, so this must be called from inside a
    // test.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized gtest names contain '/', which would nest folders. For example, suite "P/Fix"
    // and test "Case/0" become "P_Fix_Case_0".
    for (char& c : name)
        if (c == '/')
            c = '_';
    VLString folder = VLString(L"C:\\EngineTest\\") + VLString::FromUtf8(name.c_str()) + suffix + L"\\";
    // Deleting first means leftovers from an earlier run cannot affect the test.
    vltest::DeleteTree(Str(folder));
    VLFileSystem::EnsureDirectory(folder);
    return folder;
}

VLString ModulesFolder()
{
    return vltest::BuildPath(L"tests\\Engine\\modules\\").c_str();
}

void WriteTextFile(const VLString& path, const char* text)
{
    VLFileSystem::EnsureDirectory(VLPath::GetFolder(path));
    // CREATE_ALWAYS truncates an existing file. If the open fails, nothing is written and no error
    // is reported.
    VLUniqueFile file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file.IsValid())
        ::WriteFile(file.Get(), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

std::string ReadTextFile(const VLString& path)
{
    VLUniqueFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The marker text makes a missing file compare unequal to an empty file, whose result is "".
    if (!file.IsValid())
        return "<missing>";
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    // The loop ends when ReadFile fails or returns zero bytes at end of file.
    while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read)
        text.append(buffer, read);
    return text;
}

bool CopyModule(const wchar_t* module, const VLString& target)
{
    VLFileSystem::EnsureDirectory(VLPath::GetFolder(target));
    // FALSE lets the copy overwrite an existing target.
    return ::CopyFileW(ModulesFolder() + module, target, FALSE) != FALSE;
}

uint64_t MakeVersion(int a, int b, int c, int d)
{
    // Each part takes 16 bits, so MakeVersion(1,2,3,4) is 0x0001000200030004.
    return (static_cast<uint64_t>(a) << 48) | (static_cast<uint64_t>(b) << 32) | (static_cast<uint64_t>(c) << 16) |
           static_cast<uint64_t>(d);
}

VLString CTestHost::MessageBox(const VLString& caption, const VLString& text, const VLStringArray& buttons)
{
    CShownBox box{Str(caption), Str(text), {}};
    for (int i = 0; i < buttons.GetCount(); ++i)
        box.Buttons.push_back(Str(buttons[i]));
    Boxes.push_back(box);
    // Boxes are answered in the order shown. Calling the answer lets a test act before replying.
    // Past the scripted answers, the last button is returned, or an empty string when there are
    // none.
    size_t index = Boxes.size() - 1;
    if (index < Answers.size())
        return VLString(Answers[index]().c_str());
    return buttons.GetCount() ? buttons[buttons.GetCount() - 1] : VLString();
}

namespace {

// Writes straight into a map owned by CTestHost::Sections, so values outlive the section object.
class CMapSection : public ISettingsSection {
public:
    explicit CMapSection(std::map<std::wstring, CStoredValue>& values) : m_values(values) {}
    int GetInt(const wchar_t* name, int defaultValue) override
    {
        auto it = m_values.find(name);
        // A value stored as text reads back as the default.
        return it != m_values.end() && it->second.IsInt ? it->second.Int : defaultValue;
    }
    void SetInt(const wchar_t* name, int value) override
    {
        CStoredValue v;
        v.Int = value;
        v.IsInt = true;
        // The whole stored value is replaced, so a text value under the same name is dropped.
        m_values[name] = v;
    }
    void SetText(const wchar_t* name, const wchar_t* text, int kind) override
    {
        CStoredValue v;
        v.Text = text;
        v.Kind = kind;
        m_values[name] = v;
    }
    void RemoveValue(const wchar_t* name) override { m_values.erase(name); }

private:
    std::map<std::wstring, CStoredValue>& m_values;
};

}  // namespace

std::unique_ptr<ISettingsSection> CTestHost::OpenSection(const wchar_t* path, int scope)
{
    // A path of L"Software\\App" with scope 1 gives the key L"Software\\App#1".
    std::wstring key = std::wstring(path) + L"#" + std::to_wstring(scope);
    for (const std::wstring& missing : Missing)
        if (missing == key)
            return nullptr;
    // operator[] creates an empty section on first open, so any path not listed in Missing opens.
    return std::make_unique<CMapSection>(Sections[key]);
}

bool CRecordingRunner::RegisterInProcess(const VLString& path)
{
    Calls.push_back({L"inproc", Str(path), L""});
    return true;
}

bool CRecordingRunner::RegisterWithRegSvr32x64(const VLString& path)
{
    Calls.push_back({L"regsvr32x64", Str(path), L""});
    return true;
}

bool CRecordingRunner::UnregisterWithRegSvr32x86(const VLString& path)
{
    Calls.push_back({L"unregsvr32x86", Str(path), L""});
    return true;
}

bool CRecordingRunner::RunAndWait(const VLString& program, const VLString& argument, int timeoutMs)
{
    // timeoutMs is not recorded, and every call reports success.
    Calls.push_back({L"run", Str(program), Str(argument)});
    return true;
}

CEngineFixture::CEngineFixture(const wchar_t* suffix)
{
    // Root comes first because the other folders are built from it. Only Installer is created
    // here.
    Root = ScratchFolder(suffix);
    Installer = Root + L"Package\\";
    Destination = Root + L"Program Files\\Auralis 22\\";
    VLFileSystem::EnsureDirectory(Installer);
    Context.InstallerFolder = Installer;
    Context.DestinationFolder = Destination;
    Context.Is64BitWindows = true;
    // Tests may point Context.Deferred at another CDeferredOperations.
    Context.Deferred = Deferred.Targets();
    Context.Host = &Host;
    Context.Runner = &Runner;
}

namespace {

class CRegistrySection : public ISettingsSection {
public:
    explicit CRegistrySection(VLUniqueKey key) : m_key(std::move(key)) {}
    int GetInt(const wchar_t* name, int defaultValue) override
    {
        DWORD value = 0, size = sizeof(value);
        // RRF_RT_REG_DWORD rejects values of other types, which then return the default.
        return ::RegGetValueW(m_key.Get(), nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS
                   ? static_cast<int>(value)
                   : defaultValue;
    }
    void SetInt(const wchar_t* name, int value) override
    {
        DWORD data = static_cast<DWORD>(value);
        ::RegSetValueExW(m_key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    }
    void SetText(const wchar_t* name, const wchar_t* text, int kind) override
    {
        ::RegSetValueExW(m_key.Get(), name, 0, kind == 2 ? REG_EXPAND_SZ : REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void RemoveValue(const wchar_t* name) override { ::RegDeleteValueW(m_key.Get(), name); }

private:
    VLUniqueKey m_key;
};

}  // namespace

std::unique_ptr<ISettingsSection> CTestHost::OpenRegistryKey(HKEY root, const wchar_t* path)
{
    VLUniqueKey key;
    // RegCreateKeyExW creates the key if it is missing. Keys made here stay in the real registry
    // after the test.
    if (::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<CRegistrySection>(std::move(key));
}
