#pragma once
// Step 2 of the copy page: the product's shell integration, every package
// (".qbp") of the support folders, and the WDM audio driver; for the media
// server product only its registration as a Windows service. The header of
// the step is the sequence's; this reports its progress and status through
// the sink and pumps between sub-steps. Nothing here is reported to the
// user: a program that fails is logged, a package that fails is kept for the
// completion program.

#include "EngineContext.h"

#include <memory>

class CPluginsAndServicesInstaller {
public:
    // What the step does with the WDM driver.
    enum class EDriverAction { Install, Remove, LeaveAlone };

    // context and progress must outlive the object.
    CPluginsAndServicesInstaller(CInstallContext& context, IEngineProgress& progress);

    void Run();

    // The media server product: a main program whose name contains "Hovan"
    // in any letter case.
    static bool IsMediaServerProduct(const VLString& mainProgramFile);
    // Every ".qbp" file in each support folder and its sub-folders: folder
    // by folder in their order, each in the order the lister yields.
    static VLStringArray CollectPackageFiles(const VLStringArray& supportFolders);
    // Installed when not switched off, not portable, offered by the product
    // (feature 191) and Windows is Vista (1008) or later; removed when not
    // installed and not portable; a portable install leaves it alone.
    static EDriverAction DecideDriver(bool noDriver, bool portable, bool offered, int osVersionCode);
    // The progress range of the step: one position per package, one for the
    // shell integration and one for the driver; the media server product
    // counts the packages only.
    static int ProgressMaximum(int packageCount, bool mediaServer, bool installDriver);

    // Starts the product's "PackageInstaller.exe" in the destination folder
    // with the argument as its one parameter, shown, and waits for it without
    // a limit. The RunProgram result (the program ran and ended); exitCode,
    // when given, receives the program's exit code (-1 when it did not run).
    bool RunPackageInstaller(const VLString& argument, DWORD* exitCode = nullptr) const;

    static constexpr int kDriverFeature = 191;
    static constexpr int kFirstDriverVersionCode = 1008;  // Windows Vista

private:
    void Step(int position);
    void ShowStatus(const VLString& text);
    VLString Translate(const wchar_t* text) const;
    std::unique_ptr<ISettingsSection> OpenSection(const wchar_t* path, int scope) const;

    void InstallMediaServerService();
    void InstallShellIntegration();
    void InstallPackage(const VLString& file);
    void InstallDriver();
    void RemoveDriver();

    CInstallContext& m_context;
    IEngineProgress& m_progress;
};
