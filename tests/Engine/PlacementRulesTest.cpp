// The placement decisions as tables: no file is read, versions come from the
// table itself.
#include "EngineTestSupport.h"
#include "PlacementRules.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A version source backed by a map, so no file is read. Unknown paths report 0, which the table
// treats as "no version". Every path passed to Version is recorded, so tests can prove a target
// was never read.
class CTableVersions : public IFileVersionSource {
public:
    bool Available() override { return m_available; }
    uint64_t Version(const VLString& path) override
    {
        // Recorded before the lookup, so a path missing from the map still counts as asked.
        m_asked.push_back(Str(path));
        auto it = m_versions.find(Str(path));
        return it == m_versions.end() ? 0 : it->second;
    }
    bool Asked(const VLString& path) const
    {
        return std::find(m_asked.begin(), m_asked.end(), Str(path)) != m_asked.end();
    }
    // Public, so each case sets availability and versions directly before deciding.
    bool m_available = true;
    std::vector<std::wstring> m_asked;
    std::map<std::wstring, uint64_t> m_versions;
};

// Ends with a backslash; the x64 folder is built by appending "x64\\" to it.
const wchar_t kDest[] = L"C:\\Program Files\\Auralis 22\\";

struct PlaceCase {
    const wchar_t* source;
    const wchar_t* target;
    int mode;
    bool windows64;
    uint64_t sourceVersion;  // 0: none
    uint64_t targetVersion;  // 0: none or missing
    bool versionsAvailable;
    EPlaceDecision want;
};

}  // namespace

TEST(PlacementRules, DecisionTable)
{
    // v1 is older than v2, and the check-version rows use both orders as well as equal versions.
    const uint64_t v1 = MakeVersion(1, 2, 3, 4), v2 = MakeVersion(2, 0, 0, 0);
    // The row comparing high with v1 expects Copy, so high must rank above v1.
    const uint64_t high = MakeVersion(0x8000, 0, 0, 0);  // compared unsigned
    // In check-version mode a copy happens only when the source has a version and it is strictly
    // newer, or when the target has none. A source without a version always keeps the existing
    // file.
    const PlaceCase cases[] = {
        // Check-version rule: binaries only when strictly newer.
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, v2, v1, true, EPlaceDecision::Copy},
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, v1, v2, true, EPlaceDecision::KeepExisting},
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, v1, v1, true, EPlaceDecision::KeepExisting},
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, v1, 0, true, EPlaceDecision::Copy},
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, 0, 0, true, EPlaceDecision::KeepExisting},
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, 0, v1, true, EPlaceDecision::KeepExisting},
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, high, v1, true, EPlaceDecision::Copy},
        {L"P:\\System\\Check Version\\a.exe", L"S:\\sys\\a.exe", 0, true, v1, v2, true, EPlaceDecision::KeepExisting},
        {L"P:\\System\\Check Version\\a.ocx", L"S:\\sys\\a.ocx", 0, true, v1, v2, true, EPlaceDecision::KeepExisting},
        {L"P:\\System\\Check Version\\a.ax", L"S:\\sys\\a.ax", 0, true, v1, v2, true, EPlaceDecision::KeepExisting},
        // Text files and capitalised extensions are not version-checked.
        {L"P:\\System\\Check Version\\readme.txt", L"S:\\sys\\readme.txt", 0, true, 0, 0, true, EPlaceDecision::Copy},
        {L"P:\\System\\Check Version\\A.DLL", L"S:\\sys\\A.DLL", 0, true, v1, v2, true, EPlaceDecision::Copy},
        // Without the version functions everything is copied.
        {L"P:\\System\\Check Version\\a.dll", L"S:\\sys\\a.dll", 0, true, v1, v2, false, EPlaceDecision::Copy},
        // Other modes always copy.
        {L"P:\\System\\Always Overwrite\\a.dll", L"S:\\sys\\a.dll", 1, true, v1, v2, true, EPlaceDecision::Copy},
        {L"P:\\Fonts\\a.ttf", L"C:\\Windows\\Fonts\\a.ttf", 2, true, 0, 0, true, EPlaceDecision::Copy},
        // 64-bit files: below destination + "x64\" (any case) or the audio driver.
        {L"P:\\Quenbox\\x64\\b.dll", L"C:\\Program Files\\Auralis 22\\x64\\b.dll", 1, false, 0, 0, true,
         EPlaceDecision::Skip64BitOn32},
        {L"P:\\Quenbox\\x64\\b.dll", L"c:\\program files\\auralis 22\\X64\\b.dll", 1, false, 0, 0, true,
         EPlaceDecision::Skip64BitOn32},
        {L"P:\\Quenbox\\x64\\b.dll", L"C:\\Program Files\\Auralis 22\\x64\\b.dll", 1, true, 0, 0, true,
         EPlaceDecision::Copy},
        {L"P:\\System\\Always Overwrite\\VelmoraASIODriver64.dll", L"S:\\sys\\velmoraasiodriver64.DLL", 1, false, 0, 0,
         true, EPlaceDecision::Skip64BitOn32},
        {L"P:\\Quenbox\\Other\\x64\\b.dll", L"C:\\Program Files\\Auralis 22\\Other\\x64\\b.dll", 1, false, 0, 0, true,
         EPlaceDecision::Copy},
        // Core modules are left to CopyCoreModules, whatever the case.
        {L"P:\\Quenbox\\vlplayer.dll", L"C:\\Program Files\\Auralis 22\\vlplayer.dll", 1, true, 0, 0, true,
         EPlaceDecision::LeaveCoreModule},
        {L"P:\\Quenbox\\x64\\VLAudio.dll", L"C:\\Program Files\\Auralis 22\\x64\\VLAudio.dll", 1, true, 0, 0, true,
         EPlaceDecision::LeaveCoreModule},
    };
    // The x64 folder every case is tested against. The 64-bit rows show that the match ignores
    // case.
    VLString x64 = VLString(kDest) + L"x64\\";
    for (const PlaceCase& c : cases) {
        CTableVersions versions;
        versions.m_available = c.versionsAvailable;
        // Versions of 0 are stored too. They behave like an absent entry, since Version returns 0
        // either way.
        versions.m_versions[c.source] = c.sourceVersion;
        versions.m_versions[c.target] = c.targetVersion;
        VLString source = c.source, target = c.target;
        CPlaceInput in;
        in.Source = &source;
        in.Target = &target;
        in.Mode = c.mode;
        in.X64Folder = &x64;
        in.Is64BitWindows = c.windows64;
        EXPECT_EQ(VLDecidePlacement(in, versions).Action, c.want) << Str(source) << " -> " << Str(target);
        // A source without a version decides alone: the target is not read.
        if (c.sourceVersion == 0) {
            EXPECT_FALSE(versions.Asked(target)) << Str(source);
        }
        // Only rows whose target has no version are rerun with the target marked missing, since
        // for them both paths must agree.
        if (c.targetVersion != 0)
            continue;
        // A target the folder listing shows missing decides the same
        // without its version being asked.
        versions.m_asked.clear();
        // The same input again, now marked missing. It must give the same decision without reading
        // the target.
        in.TargetMissing = true;
        EXPECT_EQ(VLDecidePlacement(in, versions).Action, c.want) << "missing " << Str(target);
        EXPECT_FALSE(versions.Asked(target)) << "missing " << Str(target);
    }
}

// Precedence is deferred over 64-bit, and 64-bit over the list. Extension matching is a
// case-sensitive substring test.
TEST(PlacementRules, RegistrationTable)
{
    struct Case {
        const wchar_t* source;
        bool deferred, is64, haveList;
        ERegistration want;
    } cases[] = {
        {L"P:\\Quenbox\\a.dll", false, false, true, ERegistration::AddToList},
        {L"P:\\Quenbox\\a.dll", false, false, false, ERegistration::InProcess},
        {L"P:\\Quenbox\\a.ocx", false, false, false, ERegistration::InProcess},
        {L"P:\\Quenbox\\a.ax", false, false, true, ERegistration::AddToList},
        // Deferred wins over 64-bit; 64-bit wins over the list.
        {L"P:\\Quenbox\\x64\\a.dll", true, true, true, ERegistration::AtRestart},
        {L"P:\\Quenbox\\x64\\a.dll", false, true, true, ERegistration::RegSvr32x64},
        // The substring test finds ".dll" in a folder name, not in ".exe" or "A.DLL".
        {L"P:\\Quenbox\\plugins.dll\\a.txt", false, false, true, ERegistration::AddToList},
        {L"P:\\Quenbox\\a.exe", false, false, true, ERegistration::None},
        {L"P:\\Quenbox\\A.DLL", false, false, true, ERegistration::None},
        // The shell extension is registered elsewhere, even when deferred.
        {L"P:\\Quenbox\\VLShellExt.dll", true, false, true, ERegistration::None},
        {L"P:\\Quenbox\\vlshellext.DLL", false, false, false, ERegistration::None},
    };
    // The source path is the only path given. Deferral, bitness and whether a list exists come
    // from the row.
    for (const Case& c : cases)
        EXPECT_EQ(VLDecideRegistration(c.source, c.deferred, c.is64, c.haveList), c.want) << Str(c.source);
}

// A replaced target is always deferred. Only the ordinary DLL asks for a restart, the shell
// extension clears the shell extension instead, and the font asks for neither. A target that was
// not replaced is staged and nothing is deferred.
TEST(PlacementRules, CopyFailureTable)
{
    struct Case {
        bool replaced;
        const wchar_t* source;
        const wchar_t* target;
        bool deferred, restart, clearShell, stage;
    } cases[] = {
        {true, L"P:\\Quenbox\\a.dll", L"C:\\Prog\\a.dll", true, true, false, false},
        {true, L"P:\\Quenbox\\VLShellExt.dll", L"C:\\Prog\\VLShellExt.dll", true, false, true, false},
        {true, L"P:\\Fonts\\a.ttf", L"C:\\windows\\fonts\\a.ttf", true, false, false, false},
        {false, L"P:\\Quenbox\\a.dll", L"C:\\Prog\\a.dll", false, false, false, true},
        {false, L"P:\\Quenbox\\VLShellExt.dll", L"C:\\Prog\\VLShellExt.dll", false, false, false, true},
    };
    for (const Case& c : cases) {
        // Decided from the flag and both paths alone; no file is touched.
        CCopyFailureOutcome out = VLDecideCopyFailure(c.replaced, c.source, c.target);
        EXPECT_EQ(out.Deferred, c.deferred) << Str(c.source);
        EXPECT_EQ(out.SetRestartRequired, c.restart) << Str(c.source);
        EXPECT_EQ(out.ClearShellExtension, c.clearShell) << Str(c.source);
        EXPECT_EQ(out.Stage, c.stage) << Str(c.source);
    }
}

// Only a target held by another program may wait for the restart; every
// other failure ends the install.
TEST(PlacementRules, CopyFailureClassification)
{
    // The same sharing error is fatal when the source cannot be read, so the decision needs both
    // the error and the source check.
    struct Case {
        DWORD error;
        bool sourceReadable;
        ECopyFailureKind want;
    } cases[] = {
        {ERROR_SHARING_VIOLATION, true, ECopyFailureKind::TargetInUse},
        {ERROR_LOCK_VIOLATION, true, ECopyFailureKind::TargetInUse},
        {ERROR_USER_MAPPED_FILE, true, ECopyFailureKind::TargetInUse},
        {ERROR_SHARING_VIOLATION, false, ECopyFailureKind::Fatal},  // the source is the one held open
        {ERROR_DISK_FULL, true, ECopyFailureKind::Fatal},
        {ERROR_HANDLE_DISK_FULL, true, ECopyFailureKind::Fatal},
        {ERROR_FILE_NOT_FOUND, false, ECopyFailureKind::Fatal},  // missing source or dangling link
        {ERROR_ACCESS_DENIED, false, ECopyFailureKind::Fatal},   // no read permission
        {ERROR_ACCESS_DENIED, true, ECopyFailureKind::Fatal},    // a target Windows refuses
        {ERROR_PATH_NOT_FOUND, true, ECopyFailureKind::Fatal},
        {ERROR_INVALID_NAME, true, ECopyFailureKind::Fatal},
    };
    // Each row reports its error code and flag, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(VLClassifyCopyFailure(c.error, c.sourceReadable), c.want) << c.error << " " << c.sourceReadable;
}

// Below the x64 folder at any depth and in any case counts as 64-bit, but the bare folder without
// its trailing backslash does not. The driver counts only under its exact file name.
TEST(PlacementRules, SixtyFourBitFiles)
{
    VLString x64 = VLString(kDest) + L"x64\\";
    struct Case {
        const wchar_t* target;
        bool want;
    } cases[] = {
        {L"C:\\Program Files\\Auralis 22\\x64\\b.dll", true},
        {L"C:\\PROGRAM FILES\\AURALIS 22\\X64\\Sub\\b.txt", true},
        {L"C:\\Program Files\\Auralis 22\\Other\\x64\\b.dll", false},
        {L"C:\\Program Files\\Auralis 22\\x64", false},
        {L"C:\\Windows\\System32\\VelmoraASIODriver64.dll", true},
        {L"C:\\Windows\\System32\\MyVelmoraASIODriver64.dll", false},
        {L"C:\\Windows\\System32\\VelmoraASIODriver.dll", false},
    };
    for (const Case& c : cases) {
        // The source is the same for every row; only the target decides.
        VLString source = L"P:\\Quenbox\\b.dll", target = c.target;
        CPlaceInput in;
        in.Source = &source;
        in.Target = &target;
        in.X64Folder = &x64;
        in.Is64BitWindows = true;
        CTableVersions versions;
        // Checks the Is64BitFile flag, not the action, on 64-bit Windows, with the default
        // versions source available and empty.
        EXPECT_EQ(VLDecidePlacement(in, versions).Is64BitFile, c.want) << c.target;
    }
}
