// CHtmlAddressBar: the browser view's address bar (bar id 30878, docked at
// the top): the browser's buttons 后退 前进 停止 刷新, "地址：", the address
// field (a drop-down combo box, id 1001) and 转到 (10070), then 收藏 (the
// favourites menu), 加入收藏 and 收藏夹 (the favourites and history
// window). 转到, like Enter in the field, opens the typed address in the
// browser view the bar belongs to; the other buttons send their command to
// that view; in any other parent they do nothing. Nothing disables 转到.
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
    // The browser's commands the bar's other buttons send, left to right.
    static constexpr UINT kBack = 16130, kForward = 16131, kStop = 16132, kRefresh = 16133, kFavorites = 33161,
                          kAddFavorite = 33162, kFavoritesWindow = 4096;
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
