#pragma once
// A scratch world for the package interpreter: the real tools module of a
// minimal package (settings store under its key), a program folder, a
// folder for package definitions and their data, a temporary folder, and a
// "web" folder whose files the fetch seam serves by the address's last
// segment, as the file loader will serve them from a server.

#include "CInstallPackage.h"
#include "ToolsModuleFixture.h"
#include "VLToolsHost.h"

#include <memory>
#include <string>
#include <vector>

namespace vltest {

class PackageTestWorld {
public:
    static const std::wstring kRoot;  // C:\vl-packages-test\ (everything lives below it)

    // Cleans the registry and the root and loads the tools module; false
    // with a message in Error() when that fails.
    bool SetUp();
    void TearDown();
    const std::string& Error() const { return m_error; }

    std::wstring Program() const { return kRoot + L"Program\\"; }
    std::wstring Source() const { return kRoot + L"Source\\"; }
    std::wstring Temp() const { return kRoot + L"Temp\\"; }
    std::wstring Web() const { return kRoot + L"Web\\"; }
    std::wstring Journal() const { return kRoot + L"journal.txt"; }
    const VLToolsHost& Tools() const { return *m_host; }

    // Services over this world; `plugins` for the plug-in commands.
    CInstallPackageServices Services(IPackagePlugins* plugins = nullptr);
    // Addresses the fetch seam was asked for, in order.
    const std::vector<std::wstring>& Fetched() const { return m_fetched; }
    // A command line handed to the running product, in order.
    const std::vector<std::wstring>& Forwarded() const { return m_forwarded; }

    // Writes Source()\name (UTF-8) and loads and installs it; the package
    // object stays for inspection in Package().
    bool Install(const std::wstring& name, const std::string& definition, IPackagePlugins* plugins = nullptr);
    CInstallPackage& Package() { return *m_package; }

    // A stand-in from <build>\standins\ copied to `to`.
    static bool CopyStandin(const wchar_t* standin, const std::wstring& to);
    // Journal lines "<program> <arguments>" written since SetUp.
    std::vector<std::wstring> JournalLines() const;
    // Files below the root outside the program, source and temporary folders.
    std::vector<std::wstring> FilesOutsideTheWorld() const;
    // A text value of the settings store's machine scope; "<missing>" when absent.
    std::wstring MachineSetting(const std::wstring& section, const wchar_t* name) const;

private:
    ToolsModuleFixture m_module;
    std::unique_ptr<VLToolsHost> m_host;
    std::unique_ptr<CInstallPackage> m_package;
    std::vector<std::wstring> m_fetched;
    std::vector<std::wstring> m_forwarded;
    std::string m_error;
};

// A current-form definition: the <Package> values and the <Actions> body.
std::string XmlPackage(const std::string& name, const std::string& url, const std::string& action,
                       const std::string& fileEntries = "", const std::string& version = "",
                       const std::string& formatVersion = "2.0");
// One <FileEntry> with (command, param) actions.
std::string FileEntry(const std::string& file, const std::vector<std::pair<std::string, std::string>>& actions,
                      const std::string& fileType = "Data");

}  // namespace vltest
