#pragma once
// The file association page (products with feature 176). It comes after the
// copy step: the user chooses which media types the product opens. The page
// writes no association itself: it stores the chosen extensions in the
// product's settings and starts the product's package installer with
// "/RegFileAssociations", which registers them.

#include <memory>

#include "CWizardPropertyPage.h"
#include "VLButton.h"
#include "VLFileAssociationsReportCtrl.h"

class CFileAssociationPpg : public CWizardPropertyPage {
public:
    explicit CFileAssociationPpg(CInstallWizard& wizard);

    bool ShouldSkip() override;
    bool IsBackEnabled() override { return false; }
    bool IsCancelEnabled() override { return false; }
    bool AcceptActivation() override;
    // Prepares, creates the list and the buttons.
    void Initialise() override;
    void LayoutPage() override;
    // Collects the checked extensions and notes that the user chose.
    bool MayLeaveForwards() override;
    // Writes the selection and starts the package installer; always true.
    bool Validate() override;

    void SelectAll();
    void UnselectAll();
    void SelectDefault();

    const VLStringArray& GetSelection() const { return m_selection; }
    bool HasSavedSelection() const { return m_savedSelection; }
    VLFileAssociationsReportCtrl* GetList() const { return m_list.get(); }

    static constexpr const wchar_t* kSelectionValue = L"File Associations - Selected Media Types";
    static constexpr const wchar_t* kSetValue = L"File Associations - Set";

private:
    void ReadSavedSelection();
    void Prepare();
    // The catalogue, or null after telling the user it could not be loaded
    // (the wizard then ends as failed).
    const CFileAssociationCatalog* Catalog();

    std::unique_ptr<VLFileAssociationsReportCtrl> m_list;
    VLButton m_selectAll;
    VLButton m_unselectAll;
    VLButton m_selectDefault;
    VLStringArray m_selection;
    bool m_savedSelection = false;
    bool m_prepared = false;
    bool m_hasControls = false;
    bool m_savedRead = false;
};
