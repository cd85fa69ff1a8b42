// The ranking grid: one of the nine server rankings (名称, 现价 and the
// ranking value), filled in the server's order from a ranking block, cut
// out of the comprehensive ranking answer (compact form, entries at 24) or
// sent as a page of a sort report (paged form, entries at 28). Entries of
// market 0 and stocks the code tables do not know take no row. Between the
// grids of a multi-grid page the row selection moves with the arrow keys.
#pragma once

#include <memory>
#include <vector>

#include "grid/reports/RankingTable.h"
#include "grid/reports/VqGridTable.h"
#include "grid/reports/PaneFocusTarget.h"
#include "grid/reports/RankingPane.h"

class CMenu;
class ISortReportHost;

constexpr int kRankingRowHeight = 21;
constexpr int kRankingValueColumn = 10067;

class CNuvGridTableSpe : public CVqGridTable, public IPaneFocusTarget, public IRankingPane {
    DECLARE_DYNCREATE(CNuvGridTableSpe)
public:
    CNuvGridTableSpe();

    int OnCreate(LPCREATESTRUCT createStruct) override;
    // Made by class as a pane of a splitter: created as a grid control.
    using CVqGridTable::Create;
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    // 名称, 现价 and the value column.
    void LoadColumns(const char* columnSetName) override;
    // With a ranking the value column (the third) keeps the sign of its
    // values (0x20875), but 今日量比排名 and 今日总金额排名 show theirs
    // without (0x20175); the mask is the grid's own, so the column's
    // definition and other grids keep theirs.
    CGridColumn* GetColumn(int index) override;
    CString GetTitle() override { return m_ranking ? m_ranking->title : CString(); }

    // Takes the descriptor (null is ignored), the previous one deleted.
    void SetRanking(std::unique_ptr<RankingDescriptor> ranking);
    RankingDescriptor* GetRanking() const { return m_ranking.get(); }
    // The N-minute rankings take their title from the block's N.
    void UpdateTitle(const RankingBlock& block);
    // Fills the rows from a block of this grid's ranking; the rows placed,
    // -1 when the block was not taken (no ranking, another kind, a block
    // whose entries do not fit its length).
    int OnRankingBlock(const BYTE* block, int length, int index);
    int OnPagedRankingAnswer(const BYTE* block, int length, int index);
    // The request 0x0205 for this grid's rows per ranking; empty without a
    // ranking.
    std::vector<BYTE> MakeRankingRequest(BYTE serial, WORD market) override;
    BOOL ShowRankingRow(int index) override;
    // The block of this grid's ranking cut out of the answer fills the rows.
    int TakeRankingAnswer(const BYTE* answer, int length) override;
    UINT GetRankingKey() override { return GetRequestKey(); }
    // Rows per ranking: from the client height when the grid has a parent
    // and a grandparent, else 9.
    int RowsPerRanking();
    int GetFirstRowPosition() const { return m_firstRow; }

    int MoveFocusFrom(CWnd* previous, UINT key) override;

    // With a ranking the first fixed row is the title strip above the
    // captions: a set-up asking one fixed row gets two.
    int SetupGrid(const GridSetup& setup) override;
    BOOL HasTitleStrip() override { return m_ranking != nullptr; }
    // On a sort report page: the title (the block's name in front on a
    // block ranking page), the kind button, 周期 on the N-minute rankings
    // and 市场 unless the page ranks a block. Elsewhere the title centred.
    void DrawTitle(CDC* dc, const CRect& strip, CFont* font) override;
    // The strip's title: on a sort report page the N-minute rankings carry
    // the page's N (5 when unset) and a block ranking the block's name in
    // front; elsewhere the ranking's own title.
    CString StripTitle();
    const CRect& GetKindButton() const { return m_kindButton; }
    const CRect& GetMarketButton() const { return m_marketButton; }
    const CRect& GetPeriodButton() const { return m_periodButton; }

    // The title strip's menus: a chosen ranking kind, market class or
    // period is written into the sort report page's description, whose rows
    // are then emptied and asked for again. FALSE when nothing changed (a
    // cancelled menu, no sort report page, a class without a market).
    BOOL ChooseRankingKind(UINT command);
    BOOL ChooseMarket(UINT command);
    BOOL ChoosePeriod(UINT command);
    // The right-button menu (26030) with 加入到板块 filled when it is a
    // pop-up; the command chosen goes to the active page frame.
    void ShowRankingMenu(CPoint screen);

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    // The sort report page the grid lies in, or null.
    ISortReportHost* SortReportHost();
    bool IsBlockRankingHost();
    UINT TrackTitleMenu(CMenu& menu, const CRect& button);
    void ResetAndRequest();
    // Draws the text right-aligned at right, framed; its rectangle.
    CRect PlaceButton(CDC* dc, const char* text, int& right, const CRect& strip, COLORREF frame);

    int Fill(const RankingBlock& block, int index, bool paged);
    void SetPriceCell(int row, const StockInfo* stock, LONG price);

    std::unique_ptr<RankingDescriptor> m_ranking;
    UINT m_valueMask = 0;
    int m_firstRow = 0;
    CRect m_kindButton, m_marketButton, m_periodButton;
};

// The market type of the first loaded market kind of the market class
// (0x1000, 0x4000, 0x5000) that has codes (Shanghai's kinds count without);
// -1 when none.
int FindMarketTypeByKind(WORD marketClass);
