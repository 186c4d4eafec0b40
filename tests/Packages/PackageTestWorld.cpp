/*
 * Builds and drives the package test world. SetUp clears the registry and the root, creates the
 * folder tree, builds a minimal package under Tools, loads its tools module and then creates a
 * host over that module. Services gives CInstallPackage two seams: a fetch seam that copies the
 * file named by an address's last segment out of Web(), and a forwarding seam that only records
 * the command line. Both lambdas capture this world, so they must not outlive it. Install writes a
 * definition into Source() and runs Load and then Install. XmlPackage and FileEntry assemble
 * definitions as text.
 */
#include "PackageTestWorld.h"

#include "StandinJournal.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <windows.h>

namespace vltest {

const std::wstring PackageTestWorld::kRoot = L"C:\\vl-packages-test\\";

bool PackageTestWorld::SetUp()
{
    // Tearing down first lets SetUp run again on a used world without keeping the previous
    // package, host or module.
    TearDown();
    CleanRegistry();
    DeleteTree(kRoot);
    // kRoot comes first because CreateDirectoryW creates one level only; the journal path is then
    // published through VL_STANDIN_JOURNAL, the same file JournalLines reads back.
    for (const std::wstring& folder : {kRoot, kRoot + L"Tools\\", Program(), Source(), Temp(), Web()})
        ::CreateDirectoryW(folder.c_str(), nullptr);
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", Journal().c_str());
    if (!MakePackage(kRoot + L"Tools\\", "")) {
        m_error = "MakePackage failed";
        return false;
    }
    if (!m_module.Load(kRoot + L"Tools\\")) {
        m_error = m_module.Error();
        return false;
    }
    m_host = std::make_unique<VLToolsHost>(m_module.Tools());
    return true;
}

void PackageTestWorld::TearDown()
{
    // The package holds services that point at the host, and the host was built over the module's
    // tools, so both are released before the module unloads.
    m_package.reset();
    m_host.reset();
    m_module.Unload();
    m_fetched.clear();
    m_forwarded.clear();
}

CInstallPackageServices PackageTestWorld::Services(IPackagePlugins* plugins)
{
    CInstallPackageServices services;
    services.Tools = m_host.get();
    services.ProgramFolder = Program();
    services.TempFolder = Temp();
    services.Plugins = plugins;
    services.Fetch = [this](const VLString& url, const VLString& file, const VLString&, const VLString&) {
        m_fetched.push_back(url.GetString());
        const VLString name = url.Mid(url.ReverseFind(L'/') + 1);
        const std::wstring served = Web() + name.GetString();
        return ::CopyFileW(served.c_str(), file, FALSE) != FALSE;
    };
    services.ForwardCommandLine = [this](const VLString& commandLine) {
        m_forwarded.push_back(commandLine.GetString());
        return true;
    };
    return services;
}

bool PackageTestWorld::Install(const std::wstring& name, const std::string& definition, IPackagePlugins* plugins)
{
    WriteText(Source() + name, definition);
    m_package = std::make_unique<CInstallPackage>(Services(plugins));
    // Install runs only when Load succeeded; m_package is kept either way, so a test can inspect a
    // failed load through Package().
    return m_package->Load((Source() + name).c_str()) && m_package->Install();
}

bool PackageTestWorld::CopyStandin(const wchar_t* standin, const std::wstring& to)
{
    MakeFolders(to);
    return ::CopyFileW(BuildPath((std::wstring(L"standins\\") + standin).c_str()).c_str(), to.c_str(), FALSE) != FALSE;
}

std::vector<std::wstring> PackageTestWorld::JournalLines() const
{
    std::vector<std::wstring> lines;
    for (const StandinJournalEntry& entry : StandinJournalRead(Journal()))
        lines.push_back(entry.Program + L" " + entry.Arguments);
    return lines;
}

std::vector<std::wstring> PackageTestWorld::FilesOutsideTheWorld() const
{
    std::vector<std::wstring> files, outside;
    ListFiles(kRoot, L"", files);
    for (const std::wstring& file : files) {
        // ListFiles gives paths relative to kRoot, so rfind at position 0 works as a prefix test;
        // journal.txt at the root counts as inside.
        bool inside = file == L"journal.txt";
        for (const wchar_t* folder : {L"Program\\", L"Source\\", L"Temp\\", L"Web\\", L"Tools\\"})
            inside |= file.rfind(folder, 0) == 0;
        if (!inside)
            outside.push_back(file);
    }
    return outside;
}

std::wstring PackageTestWorld::MachineSetting(const std::wstring& section, const wchar_t* name) const
{
    return RegText(HKEY_LOCAL_MACHINE, std::wstring(kWizardTestSettingsKey) + L"\\" + section, name);
}

std::string XmlPackage(const std::string& name, const std::string& url, const std::string& action,
                       const std::string& fileEntries, const std::string& version, const std::string& formatVersion)
{
    // Every value is inserted as given, with no escaping, and HasActions is always 1.
    return "<?xml version=\"1.0\"?>\r\n<QBPF version=\"" + formatVersion + "\">\r\n<Package><Name>" + name +
           "</Name><Version>" + version + "</Version><URL>" + url + "</URL><Action>" + action +
           "</Action><HasActions>1</HasActions></Package>\r\n<Actions>" + fileEntries + "</Actions>\r\n</QBPF>\r\n";
}

std::string FileEntry(const std::string& file, const std::vector<std::pair<std::string, std::string>>& actions,
                      const std::string& fileType)
{
    // Each (command, param) pair becomes one <Action> element, in the order given.
    std::string xml = "<FileEntry><File>" + file + "</File><FileType>" + fileType + "</FileType>";
    for (const auto& [command, param] : actions)
        xml += "<Action><Command>" + command + "</Command><Param>" + param + "</Param></Action>";
    return xml + "</FileEntry>\r\n";
}

}  // namespace vltest
