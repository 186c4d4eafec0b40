/*
 * Derives the product's registration values from its identity when the object is built. Apply()
 * and the shell notification run from the destructor when their flags are set. The script tokens
 * are built from these derived values.
 */
#include "CShellRegistration.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>

#include "ShellProductRegistration.h"
#include "VLFolders.h"
#include "VLPath.h"
#include "VLSystemInfo.h"

namespace {

VLString WithoutSpaces(const VLString& text)
{
    VLString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != L' ')
            result += text[i];
    }
    return result;
}

}  // namespace

CShellRegistration::CShellRegistration(CShellIdentity identity) : m_identity(std::move(identity))
{
    m_identity.programFolder = VLPath::AddTrailingBackslash(m_identity.programFolder);
    // A product name of "Media Player" with version "22" gives "MediaPlayer.22".
    m_productWithVersion = WithoutSpaces(m_identity.productName);
    m_productWithVersion += L'.';
    m_productWithVersion += m_identity.versionDesignation;
    m_launcherPath = m_identity.launcherPath;
    m_launcherName = m_identity.launcherName;
    m_mainProgramPath = m_identity.programFolder + m_identity.mainProgramName;
    m_productExtension = m_identity.productExtension;
    // An extension of "qbx" becomes ".qbx", and an empty extension becomes ".".
    if (m_productExtension.IsEmpty() || m_productExtension[0] != L'.')
        m_productExtension = VLString(L".") + m_productExtension;
}

CShellRegistration::~CShellRegistration()
{
    // Apply runs before the notification, so the shell is told only after the registry has been
    // written.
    if (m_apply)
        Apply();
    if (m_notify)
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

VLStringArray CShellRegistration::BuildScript() const
{
    return BuildShellScript(!m_launcherPath.IsEmpty(), m_identity.translate);
}

CScriptTokens CShellRegistration::MakeTokens() const
{
    CScriptTokens tokens;
    tokens.installDir = m_identity.programFolder;
    tokens.systemDir = VLFolders::GetSystemFolder();
    tokens.currentDir = VLFolders::GetProgramFolder();
    tokens.productName = m_identity.productName;
    tokens.productWithVersion = m_productWithVersion;
    tokens.exePath = m_mainProgramPath;
    tokens.launcherPath = m_launcherPath;
    tokens.launcherName = m_launcherName;
    CArtFileLookup art = m_identity.art;
    // The lookup is copied into the lambda, so the tokens do not refer back to this object.
    tokens.findArt = [art](const VLString& name) { return art.Find(name); };
    return tokens;
}

void CShellRegistration::Apply()
{
    // The built-in script runs first; then the product types and the default programs are
    // registered.
    RunScript(BuildScript());
    RegisterProductTypes(*this);
    RegisterDefaultPrograms(*this, VLGetOSVersionCode());
}
