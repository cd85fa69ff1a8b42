// The program's menu classes: CNuvMenu, a thin menu over CMenu through which
// context menus are built and tracked, and CNuvOwnerDrawMenu, which paints
// popups with command images from a tool-bar resource, a raised frame around
// the selected item's image, embossed disabled items, etched separators and
// right-aligned accelerator texts.
#pragma once

#include <vector>

#include "platform/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"

class CNuvMenu : public CMenu {
    DECLARE_DYNCREATE(CNuvMenu)
public:
    CNuvMenu();
    ~CNuvMenu() override;
    virtual void Serialize(class CArchive&) {}

    // Tracks the popup with this menu and the owner as the thread's tracking
    // menu and window, restoring the earlier ones afterwards.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
    CMenu* GetSubMenu(int nPos) const { return CMenu::GetSubMenu(nPos); }
    BOOL LoadMenu(UINT nIDResource) { return CMenu::LoadMenu(nIDResource); }
    BOOL SetItemText(UINT nID, LPCTSTR text);
    BOOL ItemTextStub(UINT, LPCTSTR, LPCTSTR, LPCTSTR) { return TRUE; }
};

class CNuvOwnerDrawMenu : public CNuvMenu {
public:
    // Item codes beside command ids.
    enum { kSubPopupTitle = -2, kSeparator = -3, kTopPopupTitle = -4 };
    static constexpr int kTextSize = 128;

    struct Item {
        int imageIndex = -1;
        int code = 0;
        char text[kTextSize] = {};
    };
    struct ImageEntry {
        int imageIndex;
        unsigned short commandId;
    };

    CNuvOwnerDrawMenu();
    ~CNuvOwnerDrawMenu() override;

    // Builds the command image table from tool-bar resource id (type 241)
    // and the bitmap of the same id. FALSE when either is missing or bad.
    BOOL LoadToolBar(UINT nID);
    void ConvertMenu(CMenu* pMenu);
    void UpdateMenuItems(CMenu* pMenu, CWnd* pTarget);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // Nothing in the program sets the custom font. The check list holds a
    // plain check mark from construction; an owner may replace image 0.
    void SetCustomFont(const LOGFONT& lf);
    CImageList& CheckImageList() { return m_checkImageList; }

    const std::vector<Item*>& Items() const { return m_items; }
    const std::vector<ImageEntry>& ImageEntries() const { return m_imageItems; }
    SIZE ImageSize() const { return m_sizeImage; }

    COLORREF m_crMenuText, m_crMenuTextSel, m_cr3dFace, m_crMenu, m_crHighlight, m_cr3dHilight, m_cr3dShadow,
        m_crGrayText, m_crBtnFace, m_crBtnHilight, m_crBtnShadow;

private:
    void BuildCheckImage();
    Item* AddItem(const CString& text, int code);
    void ConvertLevel(CMenu* pMenu, int depth);
    const LOGFONT& FontInUse() const { return m_hasCustomFont ? m_customFont : m_menuFont; }

    LOGFONT m_boldFont{};
    LOGFONT m_customFont{};
    bool m_hasCustomFont = false;
    LOGFONT m_menuFont{};
    SIZE m_sizeImage{20, 20};
    CImageList m_imageList;
    CImageList m_checkImageList;
    std::vector<Item*> m_items;
    std::vector<ImageEntry> m_imageItems;
};
