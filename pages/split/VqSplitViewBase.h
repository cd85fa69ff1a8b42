// The analysis unit (分析单元): a pane of a split page that holds sub-pages
// in tabs (CVqTabManagerView), numbered among the units of its page, with
// the unit commands of its menus (close, lock, link) and the insert-content
// commands of the content catalogue.
//
// Layout flags of a unit (the chart host's flag word, besides the strip's):
//   256 caption strip "分析单元：n"    512 caption in tool-tip colours
//   1024 the linkage dialog is open   0x800 锁定单元
//   0x2000 锁定宽度  0x4000 锁定高度  0x8000 代码联动 (StockToStock.ini)
//   0x8000000 最后页随报价列表联动    0x20000000 toggled by 40516
#pragma once

#include <cstdint>

#include "pages/STSplitterWnd.h"
#include "pages/split/VqTabManagerView.h"

class CVqSplitViewBase : public CVqTabManagerView, public ISplitPaneSizes {
    DECLARE_DYNCREATE(CVqSplitViewBase)
public:
    CVqSplitViewBase();

    static constexpr DWORD kTooltipCaption = 512;
    static constexpr DWORD kLinkageDialogOpen = 1024;
    static constexpr DWORD kUnitLocked = 0x800;
    static constexpr DWORD kCodeLinkage = 0x8000;
    static constexpr DWORD kFollowsQuoteList = 0x8000000;
    static constexpr DWORD kFlag40516 = 0x20000000;
    static constexpr const char* kEmptyHint = "请用鼠标右键选择分析单元！";

    // ---- the unit number ----
    BOOL IsUnitNumber(int number) const { return m_nUnitNumber == static_cast<int16_t>(number); }
    int GetUnitNumber() const { return m_nUnitNumber; }
    void SetUnitNumber(int number) { m_nUnitNumber = static_cast<int16_t>(number); }
    // One more than the largest number among the live units of the frame
    // (this unit's own number counts too).
    int NextUnitNumber();

    // ---- commands ----
    // Unit commands 40508-40516 and the insert-content commands
    // 40531-40611; 0.
    virtual int OnSplitCommand(UINT id, WPARAM value1, LPARAM value2);
    // When the split window holding the unit hides a pane (a zoomed unit):
    // shows them all again (29987 on this unit) with request sending held
    // off meanwhile; 1, else 0.
    virtual int OnBlockTabChanged();
    // The unit menu's cell commands on this unit: 左插入 29982, 上插入
    // 29983, 右插入 29984, 下插入 29985 (the unit's contents move into the
    // pane on the far side of the new one), 删除单元 29986 (the other pane of
    // the split takes its place once the command is done) and 放大/缩小单元
    // 29987 (zooms the unit, or shows the hidden units again); FALSE for
    // other ids.
    BOOL RunCellCommand(UINT id);
    // The unit is a pane of a split page, so 删除单元 can remove it.
    BOOL CanBeDeleted();
    // 联动设置...: the pages of the frame linked to this unit, chosen in the
    // linkage dialog and kept in the page registry under the unit's number.
    void EditLinkage();
    // Locks (keeps the current size) or unlocks the unit's column (width)
    // or row in the split window that holds it.
    void ApplyToSplitter(BOOL width, BOOL lock);
    // A nested split window of the unit drops every fixed size.
    void UnlockNested();
    // A stock chosen in this unit goes to the units linked to it in
    // 联动设置 (each through its own code linkage; a unit showing an index
    // takes only an index), then every unit of the page asks again in one
    // group; the units that took it.
    int ShowStockInLinkedUnits(const StockInfo* stock);

    // ---- menus ----
    // The unit menu (单元操作, 插入内容) at a screen point; nothing without
    // the catalogue's unit menu.
    void ShowUnitMenu(CPoint screen);
    // A right click anywhere on the strip: 返回, 插入内容, 标签顶部显示 (40520,
    // checked while the strip is at the top), 关闭当前页面; only on the split
    // page. 1 when shown.
    int OnTabContextMenu(WPARAM first, const POINT* record) override;

    // ---- the page view's operations ----
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCompileDragData(WPARAM code, LPARAM data) override;
    CString GetPageTitle() override;
    const StockInfo* MapStockForShownPage(const StockInfo* stock) override;
    void DrawOverlay(CDC* pDC, const CRect& rect) override;

    // ---- fixed sizes asked by the split window ----
    BOOL HasFixedWidth() override;
    BOOL HasFixedHeight() override;
    BOOL HasFixedSize() { return TestHostFlag(kFixedWidthFlag | kFixedHeightFlag) != 0; }
    void ResetPaneSizes() override { UnlockNested(); }
    BOOL ForwardFixedSize(int* size, DWORD flags, BOOL widthFlag) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* pDC) override;
    // An empty unit offers its unit menu.
    void OnRButtonUp(UINT flags, CPoint point) override;

private:
    // Toggles a layout flag with a repaint; the new state.
    BOOL ToggleFlag(DWORD bit);
    // Inserts the catalogue entry of the command; nothing without one.
    void InsertContent(UINT id);

    int16_t m_nUnitNumber = 0;
};

// The linked counterpart of a stock for a page with code linkage (layout
// flag 0x8000); the stock itself without linkage or a page.
const StockInfo* MapLinkedStock(CViewCutPage* page, const StockInfo* stock);
