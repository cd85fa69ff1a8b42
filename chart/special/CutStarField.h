// CCutStarField: the star-field page (星空图). Every stock of a category (a
// market kind, a block or a list of stocks) is one star, placed by two
// quantities the trader picks: a finance field across (default 流通A股) and a
// quote field up (default 现价). The region collects the category's stocks,
// asks the server for both fields of all of them in one 0x0202 request,
// turns each answer record into a star, keeps the stars sorted by X, follows
// real-time pushes, tracks a cross-hair with value labels on both axes,
// selects a star (the page's current stock) and exports the stars as text.
// Its figure (CDrawTStarField) draws the axes and the stars.
#pragma once

#include <vector>

#include "app/StockParam.h"
#include "chart/regions/CutBase.h"
#include "chart/special/DrawTStarField.h"
#include "chart/special/StarRecord.h"

class CCutStarField : public CCutBase {
    DECLARE_SERIAL(CCutStarField)
public:
    static constexpr int kDefaultXField = 11157;  // 流通A股
    static constexpr int kDefaultYField = 10049;  // 现价
    static constexpr int kContextMenu = 26039;
    static constexpr int kMaxListStocks = 4090;   // the packet length is a signed 16-bit value

    CCutStarField();
    CCutStarField(const CRect& rect, CVqView* host, const StockInfo* stock);
    ~CCutStarField() override;

    BOOL IsKindOfOwnClass() const override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    void Layout(int flag, const CRect& rect) override;
    void Refresh() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    int OnCommand(UINT command, LPARAM) override;
    int GetContextMenuId(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    int ExportText(const char* path, int kind, CWnd* window) override;
    void DrawContent(CDC* dc, int extra) override;
    CString GetName() const override;
    // A stock notification (kind 13, the stock at its record's fourth word)
    // selects that stock's star: 1, else 0.
    int OnMessage(WPARAM code, LPARAM record) override;

    // Collects the category's stocks (null: the host's page category).
    void LoadCategory(const CStockParam* category);
    // The 0x0202 request for the category; empty when nothing is to be asked
    // (the stars are then built from local data at once).
    RequestPacket BuildStarRequest(int serial);
    // Rebuilds the stars from masked answer records (null: from the stocks).
    void BuildStars(const BYTE* records, int length, DWORD mask1, DWORD mask2);
    void ComputeStar(StarRecord& star, const int32_t* quote, const int32_t* extra, StockInfo* stock) const;
    void SelectStar(StockInfo* stock, StarRecord* star);
    // Whether the menu command shows a mark (29179/29180 check, the axis lists).
    BOOL IsCommandChecked(UINT command) const;

    const std::vector<StarRecord>& GetStars() const { return m_stars; }
    void GetAxisFields(int& x, int& y) const {
        x = m_nXField;
        y = m_nYField;
    }
    CString GetCategoryName() const { return m_strCategoryName; }
    CDrawTStarField* GetFigure() const { return m_pFigure; }

    std::vector<StarRecord> m_stars;
    std::vector<StockInfo*> m_stocks;
    int m_nXField = kDefaultXField;
    int m_nYField = kDefaultYField;
    CStockParam m_category{};
    CPoint m_ptCross{-1, -1};
    StarCursorData m_cursorData;

private:
    void Init();
    void CreateStarFigure(CVqView* host);
    void FillStockList();
    void UpdateRealtime(const BYTE* data, int length);
    void MouseHit(int x, int y);
    void DrawCrossAt(CDC* dc, CPoint point);
    void MoveCross(CPoint point);
    void PlaceLabelBoxes();
    CDrawTStarField* m_pFigure = nullptr;
    CString m_strCategoryName;
};

// The caption of a quote or finance column (the column catalogue's).
using ColumnCaptionFn = CString (*)(int);
void SetStarFieldCaptions(ColumnCaptionFn caption);
CString StarFieldCaption(int column);

// Fills a star-field page's context menu: the axis lists in place of their
// placeholders and the marks of the current choices. Other cuts: nothing.
class CMenu;
void PrepareStarFieldMenu(CVqDrawObj* cut, CMenu* menu);

// Registers the star-field page with the chart hosts and its context menu.
void InstallStarFieldPage(ColumnCaptionFn caption);
