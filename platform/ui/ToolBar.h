// Tool bars: a row of command buttons loaded from a tool-bar resource (the
// button size and the command ids in order, 0 for a separator). A press and
// release on an enabled button sends WM_COMMAND with its id to the bar's
// parent. A button shows the tip text of its command's string resource
// (the part after "\n"), else its id. Buttons wrap into further rows when
// the bar is narrower than one row (a floating bar).
//
// Buttons may also be set one by one (SetButtons, SetButtonInfo) with a
// text of their own and an image of the bar's image lists (which the bar
// then owns): the image is drawn at the top, the text under it, and the hot
// list's image while the mouse is over the button. A button's tip is asked
// of the parent with WM_NOTIFY TTN_NEEDTEXT, idFrom the command id.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ControlBar.h"
#include "platform/ui/ImageList.h"

struct ToolBarResource {
    int buttonWidth = 23;
    int buttonHeight = 22;
    std::vector<UINT> items;  // command ids; 0 is a separator
};
void RegisterToolBarResource(UINT id, ToolBarResource resource);
std::optional<ToolBarResource> FindToolBarResource(UINT id);

#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#define TBBS_BUTTON 0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_DISABLED 0x0400
// A check button keeps its pressed state (TBBS_CHECKED) between clicks: a
// click toggles it before the command goes out.
#define TBBS_CHECKBOX 0x0002
#define TBBS_CHECKED 0x0100

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // FALSE when the resource is unknown (the buttons stay as they were).
    BOOL LoadToolBar(UINT nIDResource);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetItemRect(int index, LPRECT lpRect) const;
    // The button under a point, -1 for none or a separator.
    int HitTest(CPoint point) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT nStyle);
    CSize GetButtonSize() const { return {m_buttonWidth, m_buttonHeight}; }

    // count buttons with the ids (null: empty buttons to be set one by one).
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetButtonInfo(int index, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int index, LPCTSTR lpszText);
    // A separator as wide as given (a place for a control of the bar's owner).
    void SetSeparatorWidth(int index, int width);
    CString GetButtonText(int index) const;
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    // The bar takes the lists over.
    void SetImageList(CImageList* pList);
    void SetHotImageList(CImageList* pList);
    CImageList* GetImageList() const { return m_images.get(); }
    CImageList* GetHotImageList() const { return m_hotImages.get(); }
    int GetHotItem() const { return m_hot; }
    // The button's tip as the parent answers TTN_NEEDTEXT; empty for none.
    CString GetTipText(int index) const;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;

private:
    struct Item {
        UINT id = 0;
        UINT style = TBBS_BUTTON;
        CRect rect;
        int image = -1;
        int width = 0;  // a separator's own width; 0 for the usual one
        CString text;
        bool hasText = false;
    };
    void Layout() const;
    void PaintButton(CDC& dc, int index) const;

    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
    int m_pressed = -1;
    int m_hot = -1;
    SIZE m_imageSize{16, 15};
    std::unique_ptr<CImageList> m_images;
    std::unique_ptr<CImageList> m_hotImages;
    mutable std::vector<Item> m_items;
    mutable int m_layoutWidth = -1;
};
