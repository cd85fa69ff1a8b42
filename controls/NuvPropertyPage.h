// The property-page base of the settings pages: the class library's page
// plus the control skinner, which skins the page's push buttons when the
// page initialises and puts them back when it is destroyed.
#pragma once

#include "controls/ControlSkinner.h"
#include "platform/ui/PropertySheet.h"

class CNuvPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CNuvPropertyPage)
public:
    // The page record size this class passes to the library's page.
    static constexpr DWORD kPageRecordSize = 52;

    CNuvPropertyPage();
    explicit CNuvPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CNuvPropertyPage() override;

    BOOL OnInitDialog() override;

    CControlSkinner m_controlSkinner;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
};
