#pragma once
// The DirectX components the product's playback needs: skipped before
// Windows XP and when the system folder already holds "d3dx9_43.dll";
// otherwise the vendor's setup "d3dx943.exe" from a support folder, or
// downloaded, runs without arguments.

#include "DependencyRunner.h"

class CInstallDirectX : public IInstallDependency {
public:
    static constexpr const wchar_t* kSetupFile = L"d3dx943.exe";
    static constexpr const wchar_t* kProbeFile = L"d3dx9_43.dll";

    // runner and context must outlive the dependency.
    CInstallDirectX(CDependencyRunner& runner, const CInstallContext& context) : m_runner(runner), m_context(context)
    {
    }

    // Windows 95 to Windows 2000 (codes 1000 to 1005) get nothing; code 0
    // (unknown) is not skipped.
    static bool IsSkippedWindowsVersion(int osVersionCode) { return osVersionCode >= 1000 && osVersionCode <= 1005; }

    bool Install() override;
    bool ContinueOnFailure() override { return true; }

private:
    CDependencyRunner& m_runner;
    const CInstallContext& m_context;
};
