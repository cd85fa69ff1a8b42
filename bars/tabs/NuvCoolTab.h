// The program's own owner-drawn tab strip: fixed items at the start, the tabs
// and fixed items at the far end, laid out along one edge, scrolled with two
// arrows when the tabs do not fit, drawn from the skin of "Tab设置".
//
// Rules it keeps:
// - The parent hears "BCGM_ONCHANGE_ACTIVE_TAB" and "BCGM_ONRBUP_ACTIVE_TAB"
//   (SendMessage) with lParam pointing to a POINT: x the code, y the strip's
//   window handle (the receiver resolves it; it fits 32 bits, an address
//   does not). Codes: -1 selected, -2 double click, -3 fixed item clicked,
//   -5 fixed start item right-clicked, -6 mouse over a tab, -8 close a tab;
//   a right click sends the old selection, or -7 off every item.
// - The tab list may hold empty entries (an insert beyond the end); they are
//   counted by GetItemCount and skipped by everything else.
// - Layout happens while painting; hit tests use the rectangles last laid
//   out (Layout() runs the same pass without drawing).
// - A tab drag uses the mouse capture, not a nested loop; a drag that moves
//   a tab keeps the selection on the tab that was selected.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/StockCode.h"
#include "bars/tabs/CoolTabButton.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/TabSkinSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class CArchive;
class CObject;
class CDC;
class CEnvValueItem;
class CFont;
class CImageList;
class CVqListBoxIndex;

// Style bits of the strip.
enum CoolTabStyle : DWORD {
    kTabLeftScrollRegion = 0x1,
    kTabRightScrollRegion = 0x2,
    kTabAddButton = 0x4,
    kTabCloseButtons = 0x8,
    kTabPageButton = 0x10,  // companion button 1211
    kTabListMode = 0x1000,
    kTabEqualWidths = 0x2000,
    kTabMultiRow = 0x4000,
    kTabDarkFill = 0x8000,
    kTabLeft = 0x10000,
    kTabTop = 0x20000,
    kTabRight = 0x40000,
    kTabBottom = 0x80000,
    kTabListButton = 0x200000,       // show companion button 1202
    kTabCloseButton = 0x800000,      // 1203
    kTabOrderButton = 0x1000000,     // 1205
    kTabLayoutButton = 0x2000000,    // 1204
    kTabActionButton = 0x4000000,    // 1206
    kTabSettingsButton = 0x20000000, // 1208
    kTabSignButton = 0x40000000,     // 1209
};

class CNuvCoolTab : public CWnd {
public:
    explicit CNuvCoolTab(DWORD style = kTabTop);
    ~CNuvCoolTab() override;

    virtual BOOL Create(CWnd* parent, DWORD windowStyle, UINT id);

    void AddStyle(DWORD bits) { m_style |= bits; }
    void RemoveStyle(DWORD bits) { m_style &= ~bits; }
    BOOL HasStyle(DWORD bits) const { return (m_style & bits) == bits; }
    DWORD GetStyle() const { return m_style; }
    BOOL IsHorizontal() const { return (m_style & (kTabTop | kTabBottom)) != 0; }
    void SetSkinPrefix(const char* prefix) { m_skinPrefix = prefix ? prefix : ""; }
    const CString& GetSkinPrefix() const { return m_skinPrefix; }
    void SetStock(const StockCode& code) { m_stock = code; }
    const StockCode& GetStock() const { return m_stock; }
    // The tab font (not owned); the window font when none is set.
    void SetTabFont(CFont* font) { m_font = font; }
    // The shared style block the strip is painted with (not owned): an
    // environment font item whose font is the tab font, read at each use so
    // a changed font shows at the next repaint. Nothing is redrawn here; a
    // font set by SetTabFont comes first.
    void SetTabStyle(const CEnvValueItem* style) { m_tabStyle = style; }
    const CEnvValueItem* GetTabStyle() const { return m_tabStyle; }
    // The tab set the strip shows and the file it came from (quote tables).
    void SetTabSource(const char* section, const char* file);
    const CString& GetTabSection() const { return m_tabSection; }
    const CString& GetTabFile() const { return m_tabFile; }

    // Items.
    int InsertItem(DWORD kind, int index, const char* caption, int image, LPARAM data, SHORT flags = 0,
                   const char* extra = nullptr);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetFixedItemCount() const { return static_cast<int>(m_fixedStart.size()); }
    int GetFixedEndItemCount() const { return static_cast<int>(m_fixedEnd.size()); }
    CoolTabItem* GetItemAt(int index) const;
    CoolTabItem* GetFixedItem(int index) const;
    CoolTabItem* GetFixedEndItem(int index) const;
    BOOL GetItem(int index, TCITEM* request) const;
    BOOL SetItem(int index, const TCITEM* request);
    int GetItemById(int image, TCITEM* request) const;
    int FindItemByData(LPARAM data) const;
    int FindItemByText(const char* text, int mode) const;
    BOOL SetItemTextById(int image, const char* caption);
    void AddLinkItem(DWORD kind, const char* caption, const char* command);
    // A strip item defined by a tab file: a link item with its command.
    void AddCustomFixedItem(DWORD style, const char* text, const char* text2);
    BOOL HasFixedItemId(int image) const;
    // Adds the fixed items of the flags (left item 0x8000, markets 0x1-0x80,
    // 0x1000, indicators 0x2000000, templates 0x4000000 at the start; icon
    // items 0x4000, 0x400000, 0x200000, 0x2000 at the end), each once. The
    // object, when given, belongs to the strip from then on (items 0x400000
    // and 0x200000), kept under its item's flag.
    void AddFixedItems(DWORD flags, CObject* object);
    CObject* GetItemObject(DWORD flag) const;
    // Moves the tab at from to the index to; the selection follows its tab.
    BOOL MoveItem(int from, int to);

    int GetCurSel() const;
    CoolTabItem* GetCurItem() const;
    int SetCurSel(int index, BOOL force = FALSE);
    int GetActiveFixedItem() const { return m_activeFixed; }
    void SetActiveFixedItem(int index) { m_activeFixed = static_cast<SHORT>(index); }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetHotItem() const { return m_hot; }
    int EnsureVisible(int index);
    BOOL RecalcLayout();
    CSize CalcItemSize();
    BOOL GetIdealRect(CRect* rect);
    int GetRows() const { return m_rows; }
    // The tab list menu of tabs [first, end): the chosen index + 1, or 0.
    int ShowItemListMenu(int first, int end);
    BOOL SetListMode(BOOL on);
    BOOL IsListMode() const;
    CVqListBoxIndex* GetListBox() const { return m_listBox.get(); }
    int GetRightFixedWidth();

    // Companion buttons: slots 0-7 (1202, 1201, 1203, 1211/1204, 1205, 1206,
    // 1208, 1209), made once by Create from the style.
    CCoolTabButton* GetCompanionButton(int slot) const;
    CCoolTabButton* FindCompanionButton(UINT id) const;
    const std::vector<CCoolTabButton*>& GetEndButtons() const { return m_endButtons; }
    int GetEndButtonsWidth() const { return m_endButtonsWidth; }
    CImageList* GetImageList() const { return m_imageList.get(); }
    // Moves the visible companion buttons to the far end, last first.
    void LayoutEndButtons();
    void SetButtonText(UINT id, const char* text);
    void ShowCurrentTabButton(BOOL show);

    // A second strip stacked with this one (owned). While enabled its item
    // height adds to this strip's; the host lays its content out again.
    void SetCompanionStrip(CNuvCoolTab* strip);
    CNuvCoolTab* GetCompanionStrip() const { return m_companion.get(); }
    void EnableCompanionStrip(BOOL enable, CWnd* host);
    // A window placed inside the strip from x = 400 to the fixed end area
    // (not owned).
    void SetDockedWindow(CWnd* window) { m_docked = window; }
    // Drop-down tabs: 256 a tab with entries, 1024 a tab of a block section,
    // 0 any other item. Their last drop-width pixels open the drop-down.
    virtual int GetDropDownKind(const CoolTabItem* item) const {
        (void)item;
        return 0;
    }
    // WM_COMMAND 1200-1211 of the companion and add buttons.
    virtual void OnButtonCommand(UINT id);
    // WM_COMMAND 27870-27881, and 27881/27882 from button 1208: the tab
    // definition commands of strips under quote tables; nothing here.
    virtual void OnTabMenuCommand(UINT command) { (void)command; }
    // Arrow indexes as last laid out (-1: not shown).
    int GetLeftArrowIndex() const { return m_leftArrow.index; }
    int GetRightArrowIndex() const { return m_rightArrow.index; }
    const CRect& GetRightArrowRect() const { return m_rightArrow.rect; }
    const CRect& GetLeftArrowRect() const { return m_leftArrow.rect; }
    // Lays the items out as the next paint would, without drawing.
    void Layout();
    // Lays out and draws the strip onto a DC of the client's size.
    void DrawTo(CDC* dc) { Paint(dc, true); }

    // Page groups.
    void SetPageGroup(const char* file, const char* name);
    BOOL SavePageGroup();
    void Serialize(CArchive& ar);

    const TabSkinSettings& Skin() const { return m_skin; }
    void LoadSkin(const char* prefix);
    BOOL HasTabImage() const { return m_tabImage.IsCreated(); }
    BOOL HasItemBackImage() const { return m_itemBackImage.IsCreated(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Each next tab starts this many pixels earlier when below the default 6.
    void SetItemOverlap(SHORT pixels) { m_overlap = pixels; }
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    // The right button acts on its press; its release asks for no context
    // menu (which would reach the window the strip lies in).
    void OnRButtonUp(UINT, CPoint) override {}
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnCaptureChanged(CWnd* window) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // A fixed item's click by its image value; 0 for indicator and template
    // items and for link items, else 1.
    virtual int OnFixedItemClick(CoolTabItem* item, int code);
    // The menu of a fixed item at a screen point: the left item toggles its
    // data and sends the active page frame command 29251; the market and
    // ranking items belong to the quote tables' strip. 0 when nothing ran.
    virtual int ShowFixedItemMenu(CoolTabItem* item, CPoint screen);
    // Button 1208 offers the two tab definition commands as a menu when the
    // strip's table sits on a page that defines its own tabs.
    virtual BOOL HasTabDefinitionMenu() const { return FALSE; }
    // A left click on a drop-down tab: TRUE when handled (the point lay on
    // its drop-down part).
    virtual BOOL OnDropDownClick(CoolTabItem* item, CPoint point) {
        (void)item, (void)point;
        return FALSE;
    }
    // The drop-down of a fixed item 256 at a screen point: its result.
    virtual int ShowDropDown(CoolTabItem* item, CPoint screen) {
        (void)item, (void)screen;
        return 0;
    }

private:
    struct ArrowButton {
        CRect rect{0, 0, 0, 0};
        int index = -1;
    };
    struct PaintPass;

    LRESULT Notify(UINT message, WPARAM wParam, int code);
    CFont* TabFont() const;
    CSize Extent(CDC* dc, const CString& text) const;
    int ItemWidth(CDC* dc, CoolTabItem& item, DWORD state, int perItem, DWORD drawFlags) const;
    int RunLinkItem(const CoolTabItem& item);
    void DrawItemContent(CDC* dc, const CoolTabItem& item, const CRect& rect, DWORD state);
    void DrawStockCode(CDC* dc, const CoolTabItem& item);
    // A click on a tab that is no drag: drop-down, or select and notify.
    void ClickTab(int tab, CPoint point);
    BOOL Fits(int position, int width, int farEdge) const;
    CRect ItemArea(const CRect& client) const;
    void Paint(CDC* dc, bool draw);
    void DrawBackground(CDC* dc, const CRect& client);
    void DrawGradientFill(CDC* dc, const CRect& rect, COLORREF from, COLORREF to, int direction);
    void DrawItem(CDC* dc, CoolTabItem& item, DWORD state, DWORD drawFlags);
    void DrawCaption(CDC* dc, const CoolTabItem& item, CRect rect);
    int HitTestItems(const std::vector<CoolTabItem*>& list, CPoint point, bool tabs) const;
    int HitTestClose(CPoint point) const;
    BOOL OnClickButtons(CPoint point);
    void CloseTab(int index);
    void SelectByMenu(int first, int end);
    void FinishDrag(CPoint point);
    void CreateCompanionButtons();
    // The tab list of buttons 1201, 1202 and 1209 at a screen point.
    void SelectFromButtonMenu(CPoint screen);
    CPoint ButtonCorner(UINT id, bool bottom, bool right) const;

    std::vector<CoolTabItem*> m_fixedStart;
    std::vector<CoolTabItem*> m_items;
    std::vector<CoolTabItem*> m_fixedEnd;
    std::map<DWORD, std::unique_ptr<CObject>> m_itemObjects;
    SHORT m_sel = -1;
    SHORT m_hot = -1;
    SHORT m_hotClose = -1;
    SHORT m_firstVisible = 0;
    DWORD m_style;
    StockCode m_stock{};
    SHORT m_activeFixed = -1;
    CBitmap m_backImage;
    CBitmap m_tabImage;
    CBitmap m_leftArrowImage;
    CBitmap m_rightArrowImage;
    CBitmap m_addImage;
    CBitmap m_closeImage;
    CBitmap m_itemBackImage;
    ArrowButton m_leftArrow;
    ArrowButton m_rightArrow;
    ArrowButton m_addButton;
    CString m_skinPrefix;
    CString m_groupFile;
    CString m_groupName;
    CString m_tabSection;
    CString m_tabFile;
    SHORT m_rows = 2;
    SHORT m_overlap = 6;
    SHORT m_endButtonsWidth = 0;
    CFont* m_font = nullptr;
    const CEnvValueItem* m_tabStyle = nullptr;
    std::unique_ptr<CVqListBoxIndex> m_listBox;
    std::unique_ptr<CCoolTabButton> m_buttons[8];
    std::unique_ptr<CImageList> m_imageList;
    std::vector<CCoolTabButton*> m_endButtons;
    CWnd* m_docked = nullptr;
    BYTE m_companionEnabled = 0;
    std::unique_ptr<CNuvCoolTab> m_companion;
    TabSkinSettings m_skin;
    // A pressed tab that may become a drag.
    int m_pressed = -1;
    CPoint m_pressPoint{0, 0};
    BOOL m_dragMoved = FALSE;
};

// The lines of a caption on a vertical strip: two bytes a line, never
// splitting a double-byte character.
std::vector<CString> SplitVerticalCaption(const CString& text);

// Sent to the parent when the strip is pressed (before the click acts), so
// a quote table can become its page's active table.
extern const UINT g_uMsgCoolTabPressed;

// TRUE while a fixed item's click runs.
BOOL IsCoolTabFixedItemClick();

// Makes a strip with the style and skin prefix as a child of the parent
// (style 0x56000000, id -1); null when the window cannot be made.
CNuvCoolTab* CreateCoolTab(CWnd* parent, DWORD style, const char* skinPrefix);
