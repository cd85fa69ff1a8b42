// CHtmlAddressBar: the browser view's address bar (bar id 30878, docked at
// the top): "地址：", the address field (a drop-down
// combo box, id 1001) and 转到 (10070). 转到, like Enter in the field,
// opens the typed address in the browser view the bar belongs to; in any
// other parent it does nothing. Nothing disables 转到.
#pragma once

#include "controls/DialogBarBase.h"
#include "pages/info/AddressComboBox.h"

class CHtmlAddressBar : public CDialogBarBase {
public:
    // The bar's layout is registered in code under an id of its own: 30878
    // names the HTML editor's link dialog in the program's template table.
    static constexpr UINT kTemplateId = 0x10000 + 30878;
    static constexpr UINT kBarId = 30878;
    static constexpr UINT kComboId = 1001;
    static constexpr UINT kGoButton = 10070;
    static constexpr DWORD kBarStyle = 0x2830;  // top, bottom border, tool tips, fly-by help
    static constexpr int kHeight = 30;

    // Makes the bar's window on the parent, the field with it (the bar
    // stands even when the field cannot be made).
    BOOL CreateOn(CWnd* parent);
    CAddressComboBox& GetAddressBox() { return m_address; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CAddressComboBox m_address;
};
