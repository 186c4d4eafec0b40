/*
 * Runs the file association page. The first Prepare reads a saved selection from the user's
 * "Properties" settings, or else takes the catalogue's default types; later calls do nothing. The
 * page then builds a checkable list and three selection buttons. Leaving forwards, it writes the
 * semicolon-joined selection back and runs the destination's PackageInstaller.exe with
 * "/RegFileAssociations". Because of the m_prepared guard, AcceptActivation, Initialise and
 * Validate may each call Prepare in any order, and the defaults are chosen once. Catalog() aims
 * the shared catalogue at the destination copy and ends the wizard with kExitFatalError when it
 * did not load.
 */
#include "CFileAssociationPpg.h"

#include "CArtFileLookup.h"
#include "CFileAssociationCatalog.h"
#include "CInstallWizard.h"
#include "CLayoutHelper.h"
#include "CWizardServices.h"
#include "InstallExitCodes.h"
#include "VLLayoutUnits.h"
#include "VLLog.h"
#include "VLMnemonic.h"

namespace {

// Only kIdList is given a value; the three button IDs follow it as 501, 502 and 503.
enum : UINT { kIdList = 500, kIdSelectAll, kIdUnselectAll, kIdSelectDefault };

// The package installer registers the chosen types; a hung one must not
// hold the wizard (and an unattended run) for good.
constexpr int kPackageInstallerTimeoutMs = 120000;

}  // namespace

CFileAssociationPpg::CFileAssociationPpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"File Associations", L"Please select the file associations.")
{
}

bool CFileAssociationPpg::ShouldSkip()
{
    const InstallOptionsData& o = Options();
    // An express run is skipped only when it updates an existing install; an express first install
    // still shows the page.
    return o.Silent || (o.Express && o.ExistingInstall) || o.Portable;
}

void CFileAssociationPpg::ReadSavedSelection()
{
    if (m_savedRead)
        return;
    // The flag is set before reading, so a later call never splits the saved text again over a
    // selection the page has since changed.
    m_savedRead = true;
    VLSettingsSection properties = Services().OpenSection(L"Properties", kVLScopeUser);
    VLString saved = properties.GetText(kSelectionValue, L"NONE");
    // "NONE" as the fallback marks a missing value. A stored empty text still counts as a saved
    // selection: m_savedSelection becomes true and m_selection stays empty, because the split is
    // skipped.
    m_savedSelection = saved != L"NONE";
    m_selection.RemoveAll();
    if (m_savedSelection && !saved.IsEmpty())
        m_selection.Split(saved, L";");
}

const CFileAssociationCatalog* CFileAssociationPpg::Catalog()
{
    // The copy step normally built it from the installed copy already.
    CInstallContext& context = m_installWizard.GetInstallContext();
    // The source is set on every call, so the catalogue follows the install context's current
    // destination.
    CFileAssociationCatalog::SetSource(
        {&Services(), CArtFileLookup::ForProduct(context.DestinationFolder, Services().GetInstallerFolder())});
    const CFileAssociationCatalog& catalog = CFileAssociationCatalog::Get();
    if (catalog.IsLoaded())
        return &catalog;
    Services().ShowMessage(m_installWizard.GetHwnd(), Services().Translate(L"Information"), catalog.GetLoadFailure());
    // Ends the wizard as a fatal error; the null return makes each caller skip its work.
    m_installWizard.EndModal(kExitFatalError);
    return nullptr;
}

void CFileAssociationPpg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    ReadSavedSelection();
    const InstallOptionsData& o = Options();
    // Defaults are taken only when nothing was saved; a saved selection, even an empty one, wins
    // over them.
    if (!m_savedSelection && !o.NoAssociations && !o.Portable) {
        if (const CFileAssociationCatalog* catalog = Catalog())
            m_selection = catalog->GetDefaultAssociatedTypes();
    }
}

bool CFileAssociationPpg::AcceptActivation()
{
    Prepare();
    return CWizardPropertyPage::AcceptActivation();
}

void CFileAssociationPpg::Initialise()
{
    Prepare();
    // When NoAssociations or Portable is set, Prepare never called Catalog, so this is the first
    // point where a load failure can show.
    const CFileAssociationCatalog* catalog = Catalog();
    if (!catalog)
        return;
    CWizardServices& s = Services();
    CInstallContext& context = m_installWizard.GetInstallContext();
    m_list = std::make_unique<VLFileAssociationsReportCtrl>(
        CShellIdentity::FromProduct(s, context.DestinationFolder, s.GetInstallerFolder()));
    // The flag must be set before LayoutPage, which builds nothing while it is false.
    m_hasControls = true;
    LayoutPage();

    // LayoutPage drops the list when its window could not be created.
    if (m_list) {
        m_list->Fill(*catalog, [&s](const wchar_t* text) { return s.Translate(text); });
        const InstallOptionsData& o = Options();
        if (!m_savedSelection && !o.NoAssociations && !o.Portable)
            SelectDefault();
    }
}

void CFileAssociationPpg::LayoutPage()
{
    if (!m_hasControls)
        return;  // the catalogue could not be loaded: the page stays empty
    CWizardServices& s = Services();
    using VLLayoutUnits::Scale;
    CLayoutHelper layout(GetContentRect(), Scale(6));
    RECT buttons = layout.TakeBottom(Scale(23));
    // The buttons get a strip 23 scaled units high at the bottom, and the list gets the rest. If
    // the list fails, the buttons are still made, but each of their actions checks m_list and does
    // nothing.
    if (m_list && !m_list->Create(m_hwnd, layout.GetRemaining(), kIdList)) {
        VLLog::Write(L"CFileAssociationPpg", L"The file type list could not be created");
        m_list.reset();
    }

    CLayoutHelper row(buttons, Scale(6));
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    struct ButtonSpec {
        VLButton* button;
        UINT id;
        const wchar_t* text;
        wchar_t accessKey;
        void (CFileAssociationPpg::*action)();
    };
    const ButtonSpec specs[] = {
        {&m_selectAll, kIdSelectAll, L"Select All", L'A', &CFileAssociationPpg::SelectAll},
        {&m_unselectAll, kIdUnselectAll, L"Unselect All", L'U', &CFileAssociationPpg::UnselectAll},
        {&m_selectDefault, kIdSelectDefault, L"Select Default", L'D', &CFileAssociationPpg::SelectDefault},
    };
    for (const ButtonSpec& spec : specs) {
        args.id = spec.id;
        args.text = VLMnemonic::Mark(s.Translate(spec.text), spec.accessKey);
        int width = CLayoutHelper::MeasureTextWidth(args.text, VLLayoutUnits::GetFont()) + Scale(24);
        // Each button is its caption width plus 24 scaled units, but never narrower than 75; for
        // example, a 40-unit caption gives 64, so 75 is used.
        args.rect = row.TakeLeft(width > Scale(75) ? width : Scale(75));
        if (spec.button->Create(args)) {
            auto action = spec.action;
            // The member pointer is copied into the lambda because specs is a local array that is
            // gone once LayoutPage returns.
            spec.button->SetOnClick([this, action] { (this->*action)(); });
        }
    }
}

void CFileAssociationPpg::SelectAll()
{
    if (m_list)
        m_list->SetAllChecked(true);
}

void CFileAssociationPpg::UnselectAll()
{
    if (m_list)
        m_list->SetAllChecked(false);
}

void CFileAssociationPpg::SelectDefault()
{
    if (!m_list)
        return;
    if (const CFileAssociationCatalog* catalog = Catalog())
        m_list->SelectTypes(catalog->GetDefaultAssociatedTypes());
}

bool CFileAssociationPpg::MayLeaveForwards()
{
    if (m_list) {
        m_selection = m_list->CollectSelection();
        // Only a built list replaces m_selection and sets kSetValue to 1; without one, the
        // prepared selection is kept.
        Services().OpenSection(L"Properties", kVLScopeUser).SetInt(kSetValue, 1);
    }
    return Validate();
}

bool CFileAssociationPpg::Validate()
{
    // Does nothing after the first call; it makes sure m_selection holds the saved or default
    // types even if the list was never built.
    Prepare();
    VLSettingsSection properties = Services().OpenSection(L"Properties", kVLScopeUser);
    properties.SetText(kSelectionValue, m_selection.Join(L";"));
    CInstallContext& context = m_installWizard.GetInstallContext();
    VLString program = context.DestinationFolder + L"PackageInstaller.exe";
    bool started =
        context.Runner && context.Runner->RunAndWait(program, L"/RegFileAssociations", kPackageInstallerTimeoutMs);
    VLLog::WriteFormat(L"CFileAssociationPpg", L"File types \"%s\"; package installer %s", m_selection.Join(L";"),
                       started ? L"ran" : L"failed");
    return true;
}
