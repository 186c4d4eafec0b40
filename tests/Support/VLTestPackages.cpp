/*
 * Lays out package folders on disk for installer tests and prepares or reads the registry values
 * such an install touches. MakePackage builds a folder from the built tools module, placeholder
 * core modules and fixed documents, while CopySamplePackage copies the build's prepared sample
 * package instead. CleanRegistry and AddUninstallRecord manage records under the uninstall root.
 * Both SetSetting overloads and GetSetting address values through SectionKey, so those settings
 * sit under kWizardTestSettingsKey in whichever root is passed. Folder arguments need a trailing
 * backslash, because every path here is formed by plain concatenation.
 */
#include "VLTestPackages.h"

#include "VLTestFiles.h"
#include "VLTestText.h"

#include <vector>

namespace vltest {

const wchar_t kUninstallRoot[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Auralis 22";
const wchar_t kInstallationsKey[] = L"Software\\Velmora Labs\\Nuvicore\\Installations";
const wchar_t kWizardTestSettingsKey[] = L"Software\\Velmora Labs\\VLWizardTest";
const wchar_t kSampleSettingsKey[] = L"Software\\Velmora Labs\\Quenbox";

namespace {

// Written as Quenbox\Product.ini in CRLF-separated key=value lines; its SettingsKey names the same
// key as kWizardTestSettingsKey, the key SectionKey builds on and CleanRegistry deletes.
const char kProductDocument[] =
    "Name0=Auralis\r\nName1=Auralis 22\r\nName2=Auralis\r\nName3=Auralis 22\r\nName5=Velmora Auralis 22\r\n"
    "Version=22.0.1.1805\r\nWebAddress=https://www.velmora.example/\r\nMainProgram=Auralis.exe\r\n"
    "LauncherName=Auralis Launcher.exe\r\nLauncherPath=Auralis Launcher.exe\r\nStartMenuFolder=Auralis 22\r\n"
    "FileExtension=qbx\r\nMimeTypes=audio/x-qbx\r\nProtocols=qbx\r\n"
    "SettingsKey=Software\\Velmora Labs\\VLWizardTest\r\n";

// A small file association catalogue: a few audio and playlist types, one
// image type, MIME types for two of them.
const char kCatalogue[] =
    "<?xml version=\"1.0\"?>\n<QBFA version=\"1.0\">\n<DescriptionTypes>\n"
    "<Audio>MPEG Audio (mp3,mp2);Windows Media Audio (wma);Waveform Audio (wav);Auralis Media (qbx)</Audio>\n"
    "<Image>JPEG Image (jpg,jpeg)</Image>\n<Video></Video>\n<Data></Data>\n"
    "<Playlist>Auralis Playlist (mpl);M3U Playlist (m3u)</Playlist>\n<Unknown>dat</Unknown>\n"
    "</DescriptionTypes>\n<DefaultFileTypes>mp3;mp2;wma;qbx;mpl</DefaultFileTypes>\n"
    "<QBTypes>mp3;mp2;wma;wav;qbx;mpl;m3u</QBTypes>\n<IMGTypes>jpg;jpeg</IMGTypes>\n"
    "<MimeAssociations><Audio><Record Name=\"mp3\">audio/mpeg;audio/x-mpeg</Record>"
    "<Record Name=\"qbx\">audio/x-qbx</Record></Audio></MimeAssociations>\n</QBFA>\n";

// A null or empty section gives the settings key itself; otherwise the section follows a
// backslash, so "Options\Audio" gives kWizardTestSettingsKey + "\Options\Audio".
std::wstring SectionKey(const wchar_t* section)
{
    std::wstring key = kWizardTestSettingsKey;
    if (section && *section)
        key += std::wstring(L"\\") + section;
    return key;
}

}  // namespace

bool MakePackage(const std::wstring& folder, const char* features, const char* productExtra)
{
    // Deleting first keeps files of an earlier run out of this package. The CreateDirectoryW
    // results are not checked, so an existing folder is no failure, and a real failure shows up as
    // a failed write below.
    DeleteTree(folder);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CreateDirectoryW((folder + L"Quenbox").c_str(), nullptr);
    // The one real binary; FALSE lets it overwrite an existing copy, and a build without the
    // module makes the whole call return false.
    if (!::CopyFileW(BuildPath(L"ProductModules\\NuvicoreTools.dll").c_str(),
                     (folder + L"Quenbox\\NuvicoreTools.dll").c_str(), FALSE))
        return false;
    // The seven core modules and their 64-bit twins: an install fails
    // without any of them.
    ::CreateDirectoryW((folder + L"Quenbox\\x64").c_str(), nullptr);
    // Each core module is written twice, in Quenbox and in Quenbox\x64, with placeholder text as
    // its content; the first failed write ends the call with false.
    for (const wchar_t* core : {L"VLAudio.dll", L"VLImage.dll", L"VLReader.dll", L"VLDisc.dll", L"VLPlayer.dll",
                                L"VLWMFactory.dll", L"VLTelevision.dll"}) {
        if (!WriteBytes(folder + L"Quenbox\\" + core, "core module") ||
            !WriteBytes(folder + L"Quenbox\\x64\\" + core, "64-bit core module"))
            return false;
    }
    // Both arguments are pasted in verbatim and must be well-formed XML fragments: features "A"
    // with the default "" gives "<Product><Features>A</Features></Product>".
    std::string xml = std::string("<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n<Product><Features>") + features +
                      "</Features>" + productExtra + "</Product>\n</VLIC>\n";
    ::CreateDirectoryW((folder + L"Quenbox\\Data").c_str(), nullptr);
    ::CreateDirectoryW((folder + L"Quenbox\\Data\\Default Resources").c_str(), nullptr);
    // The && chain stops at the first failed write, so a false result can leave later files
    // unwritten. license.txt begins with a UTF-8 byte order mark and holds a multi-byte UTF-8
    // sequence.
    return WriteBytes(folder + L"Quenbox\\Data\\Default Resources\\FileAssociations.xml", kCatalogue) &&
           WriteBytes(folder + L"Quenbox\\Product.ini", kProductDocument) && WriteBytes(folder + L"Install.xml", xml) &&
           WriteBytes(folder + L"license.txt", "\xEF\xBB\xBF"
                                               "AURALIS 22 LICENCE\nRead me \xC3\xBC"
                                               "ber alles.\nLast line.");
}

// Both roots are cleared and a missing key is ignored, since no result is checked. If the
// uninstall root cannot be opened with full access, the record cleanup is skipped.
void CleanRegistry()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kWizardTestSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kWizardTestSettingsKey);
    HKEY uninstall = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallRoot, 0, KEY_ALL_ACCESS, &uninstall) != ERROR_SUCCESS)
        return;
    // Names are gathered before anything is deleted, because deleting subkeys during an
    // index-based enumeration would shift later indices and skip records.
    std::vector<std::wstring> doomed;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyExW overwrites the length with the name's length, so it is reset each pass.
        // Any error, including the end of the list or a name over 255 units, stops the scan.
        DWORD length = 256;
        if (::RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // A case-insensitive match on the first seven units, so a record is removed whenever its
        // name starts with that prefix in any mix of case.
        if (_wcsnicmp(name, L"Auralis", 7) == 0)
            doomed.push_back(name);
    }
    for (const std::wstring& key : doomed)
        ::RegDeleteTreeW(uninstall, key.c_str());
    ::RegCloseKey(uninstall);
}

// Creates or opens the record. If that fails, nothing is written and the caller is not told. Each
// string size includes its terminating null, as REG_SZ values are stored.
void AddUninstallRecord(const wchar_t* name, const wchar_t* publisher, const wchar_t* location)
{
    HKEY key = nullptr;
    std::wstring path = std::wstring(kUninstallRoot) + L"\\" + name;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, L"Publisher", 0, REG_SZ, reinterpret_cast<const BYTE*>(publisher),
                     static_cast<DWORD>((wcslen(publisher) + 1) * sizeof(wchar_t)));
    if (location)
        ::RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(location),
                         static_cast<DWORD>((wcslen(location) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

// Both overloads create the section key when it is missing, write the value and return nothing, so
// a failed write is silent.
void SetSetting(HKEY root, const wchar_t* section, const wchar_t* name, DWORD value)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(root, SectionKey(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
}

void SetSetting(HKEY root, const wchar_t* section, const wchar_t* name, const wchar_t* value)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(root, SectionKey(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

// RRF_RT_REG_DWORD accepts only REG_DWORD, so a missing key, a missing value and a value of
// another type all give `fallback`.
DWORD GetSetting(HKEY root, const wchar_t* section, const wchar_t* name, DWORD fallback)
{
    DWORD value = 0, size = sizeof value, type = 0;
    if (::RegGetValueW(root, SectionKey(section).c_str(), name, RRF_RT_REG_DWORD, &type, &value, &size) !=
        ERROR_SUCCESS)
        return fallback;
    return value;
}

std::wstring SamplePackageFolder()
{
    return BuildPath(L"test-package\\");
}

// Setup.exe is checked before `package` is deleted, so a missing sample leaves the target
// untouched. It is checked again after the copy to confirm that the copy holds it.
bool CopySamplePackage(const std::wstring& package)
{
    const std::wstring source = SamplePackageFolder();
    if (!Exists(source + L"Setup.exe"))
        return false;
    DeleteTree(package);
    return CopyTree(source, package) && Exists(package + L"Setup.exe");
}

}  // namespace vltest
