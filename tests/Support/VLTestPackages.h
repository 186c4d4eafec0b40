#pragma once
// Package folders for tests and the registry places an install of them
// writes or reads:
// - a minimal package made from nothing but the built tools module, for
//   the wizard in the test's own process or a Setup.exe copied beside it;
// - a copy of the sample package of the build (<build>\test-package\, laid
//   out by the AppSamplePackage test), for runs of the real Setup.exe.

#include <windows.h>

#include <string>

namespace vltest {

// Both packages install the same product, "Auralis 22".
extern const wchar_t kUninstallRoot[];     // HKLM uninstall records
extern const wchar_t kUninstallKey[];      // the product's own record below it
extern const wchar_t kInstallationsKey[];  // HKLM installations of the product family
// The settings keys (below HKCU and HKLM) their product documents name.
extern const wchar_t kWizardTestSettingsKey[];  // MakePackage
extern const wchar_t kSampleSettingsKey[];      // the sample package

// Lays out a package in `folder` (with a trailing backslash): the tools
// module, product document and a small file association catalogue in
// "Quenbox\", Install.xml with the given
// feature list and extra elements under <Product>, and license.txt.
bool MakePackage(const std::wstring& folder, const char* features, const char* productExtra = "");

// Removes MakePackage's product settings and every uninstall record whose
// name begins with "Auralis".
void CleanRegistry();
// An uninstall record with "Publisher" and, when given, "InstallLocation".
void AddUninstallRecord(const wchar_t* name, const wchar_t* publisher, const wchar_t* location = nullptr);
// A value in MakePackage's product settings: section path below its key.
void SetSetting(HKEY root, const wchar_t* section, const wchar_t* name, DWORD value);
void SetSetting(HKEY root, const wchar_t* section, const wchar_t* name, const wchar_t* value);
// Reads a DWORD setting; `fallback` when absent.
DWORD GetSetting(HKEY root, const wchar_t* section, const wchar_t* name, DWORD fallback);

// The sample package of the build (with a trailing backslash).
std::wstring SamplePackageFolder();
// Copies the sample package into `package` (emptied first; its parent must
// exist). False when the sample or the copy lacks Setup.exe or a file could
// not be copied.
bool CopySamplePackage(const std::wstring& package);

}  // namespace vltest
