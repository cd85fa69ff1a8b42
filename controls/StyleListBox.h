// Two owner-drawn list boxes. CStyleListBox lists settings with a sample
// beside the caption: colour items (a swatch with a sample of the item's
// line), font items (a "字体设置" face), switch options (a check image) and
// options set in a dialog (a "设置" face). A click on the sample edits the
// value in place: a colour opens the drop-down palette, a font the font
// dialog, a switch toggles, a dialog option opens the basic-parameters
// page; every change goes straight into the environment and the open views
// are refreshed. The box also serves as a top-most pop-up list of texts.
// CVqListBoxIndex is the entry list of the skinned tab strip's list mode.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"

class CFODropColorPaletteWnd;

// The row of the colour and font settings lists.
struct ColorFontItem {
    BYTE kind = 0;     // 1 colour, 2 font, 8 option, 64 plain colour row; 0 as 1
    BYTE subKind = 0;  // kind 8: 1 switch, 2 basic-parameters page
    DWORD id = 0;      // low 16 bits: the environment item's id
    DWORD value = 0;   // colour, or an option's bit mask (0 while switched off)
    CString caption;
};

// Messages between the box, its owner and its palette.
#define WM_STYLELIST_SELECTED 0x07E9
#define WM_STYLELIST_SETCOLOR2 0x07EC
#define WM_STYLELIST_SETCOLOR3 0x07ED
#define WM_STYLELIST_FREE 0x07EE

class CStyleListBox : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    CStyleListBox();
    ~CStyleListBox() override;

    int InsertStyleItem(int index, const ColorFontItem& item);
    // Deletes the entry and frees its own record.
    void DeleteStyleItem(int index);
    void DeleteAllItemData();
    BOOL CreatePopupList(CStyleListBox** slot, DWORD style, const RECT& rect, CWnd* parent);
    // The sample's width for an entry (also where a click edits).
    int SampleWidth(const ColorFontItem& item);
    int RecordCount() const { return static_cast<int>(m_items.size()); }
    CFODropColorPaletteWnd* Palette() const { return m_palette.get(); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    void PostNcDestroy() override;

protected:
    void OnSelChange();
    void OnDblClk();
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    LRESULT OnPalettePicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteCancelled(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteMoreColors(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteLineStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetColorAny(WPARAM wParam, LPARAM lParam);
    LRESULT OnFreeItems(WPARAM wParam, LPARAM lParam);

private:
    ColorFontItem* Current();
    // The record takes the colour; the environment item too; the views are
    // refreshed unless refreshOnlyWhenFound and the item is unknown.
    void SetColor(ColorFontItem* record, COLORREF color, bool refreshOnlyWhenFound);
    void RedrawCurrent();
    bool IsPopup() const { return m_slot && *m_slot; }
    void SendPickedText();

    std::vector<std::unique_ptr<ColorFontItem>> m_items;
    CImageList m_images;
    CStyleListBox** m_slot = nullptr;
    std::unique_ptr<CFODropColorPaletteWnd> m_palette;
};

class CVqListBoxIndex : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    CVqListBoxIndex();
    ~CVqListBoxIndex() override;
    // Copies 256 bytes of the tab strip's page entry (the caption starts at
    // byte 11); the list box's add result.
    int AddEntry(const BYTE* record);
    void ClearEntries();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    std::vector<std::unique_ptr<std::array<BYTE, 256>>> m_entries;
};

// Refreshes every view of the active page frame, when there is one.
void RefreshActiveFrameViews();
