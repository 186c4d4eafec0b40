#pragma once
// The installation itself, without windows: the install context built once
// from the options, and the work of the copy page's steps in their order -
// dependencies; cleaning, migration, core modules, system files and fonts,
// program files, registration, shell registration and the records; then
// plug-ins and services. It reports through the progress sink and pumps
// between sub-steps; the page keeps the timers, texts and pictures.

#include "EngineContext.h"
#include "InstallOptions.h"
#include "InstallOperations.h"

#include <cstdint>

// Fills the context from the options: folders (the destination with its one
// trailing backslash: the one place it is made), flags, records' names, the
// Windows version, the deferred lists pointed at the options, and the
// product information from the tools module's host.
void VLBuildInstallContext(CInstallContext& context, InstallOptionsData& options, const VLString& installerFolder,
                           const VLToolsHost& tools);

class CInstallSequence {
public:
    enum class EOutcome { Completed, Cancelled, Failed };

    // context, progress and operations must outlive the sequence.
    CInstallSequence(CInstallContext& context, IEngineProgress& progress, CInstallOperations& operations);

    // True when nothing is to be copied: no downgrade allowed, an existing
    // installation, and its main program not older than the package's
    // (unsigned 64-bit file versions, 0 for a missing file or version).
    static bool IsDowngradeSkip(bool allowDowngrade, bool existingInstall, uint64_t installedVersion,
                                uint64_t packagedVersion);
    // The rule on this machine: the installed program folder against the package.
    bool ShouldSkipCopying(bool allowDowngrade, const VLString& installedProgramFolder) const;

    // Step 0. False when a download was cancelled or a dependency the
    // install cannot go on without failed.
    bool InstallDependencies(CDependencyRunner& runner);
    // Step 1: the copy-and-install sub-steps. On Failed the context's journal
    // says why; nothing of this run is recorded as installed.
    EOutcome CopyAndInstall();
    // Step 2.
    void InstallPluginsAndServices();
    // Removes what this run created (a run that did not finish).
    void Rollback() { m_context.Journal.Rollback(); }

    const VLStringArray& GetRegistrationList() const { return m_registrationList; }

private:
    // A sub-step with a status text: range 0..1, status, work, position 1.
    template <class Work>
    void StatusStep(const wchar_t* status, Work&& work);
    VLString Translate(const wchar_t* text) const;
    void StopMediaServer();
    void RegisterListedFiles();
    bool RunShellRegistration();

    CInstallContext& m_context;
    IEngineProgress& m_progress;
    CInstallOperations& m_operations;
    VLStringArray m_registrationList;
};
