// The information-mine history page "历史信息地雷": for the page's stock,
// one line per information item the service reports (date, time, title),
// oldest first, in a list under a 20-pixel caption band. A double click
// shows the item through the information window; lines go to the
// favourites (添加到收藏), and the lines of a favourites or search file can
// be deleted from it (删除选中).
//
// The page tells the active page frame what it does with the registered
// "Info Module Operate Message" (wParam 0, lParam an InfoOperateRecord): an
// information page for item texts (kind 8, command 30786), favourites
// (commands 30756, 30757 and 30758 with a record, or with the list kind and
// file name of a file that became empty).
#pragma once

#include <memory>
#include <vector>

#include "app/InfoIndexReply.h"
#include "app/InfoRecordFiles.h"  // kInfoRecordSize: an item record, the 256-byte item, code at 256, path at 264
#include "chart/framework/PaneRequests.h"
#include "data/StockInfo.h"
#include "pages/ViewCutPage.h"

class CNuvListCtrlBase;
class CViewInfo;


struct InfoOperateRecord {
    int kind = 0;            // 8: the information page for item texts
    int command = 0;         // 30786, or 30756-30758 for the favourites
    int value = 0;           // 1, 3 after a deletion
    HWND window = nullptr;   // the page
    const BYTE* record = nullptr;  // a 520-byte item record
    int count = 0;
    CString listKind;        // "我的收藏" / "我的检索" for an emptied file
    CString fileName;        // its base name
};

// What ShowTitleList takes; every array may be null.
struct InfoTitleList {
    CString path1;                        // the key or path (path field 1)
    const void* selected = nullptr;       // the source record shown selected
    const StockInfo* stock = nullptr;
    const std::vector<InfoItem>* indexRecords = nullptr;
    const std::vector<InfoItemGroup>* groups = nullptr;
    CString title;
    CString path2, path3, path4;
    const BYTE* itemRecords = nullptr;    // count records of 520 bytes
    int itemCount = 0;
    char mark = 0;                        // 'Y', 'N', 'y' or 'n' taken
};

class CViewInfoIndex : public CViewCutPage {
    DECLARE_DYNCREATE(CViewInfoIndex)
public:
    static constexpr UINT kListId = 30776;
    static constexpr UINT kMenuId = 466;
    static constexpr UINT kCmdAddFavourite = 30796, kCmdDeleteSelected = 30797, kCmdSelectAll = 30798;

    CViewInfoIndex();
    ~CViewInfoIndex() override;

    // Fills the list (see InfoTitleList).
    void ShowTitleList(const InfoTitleList& input);
    // The information page the active frame gives for item texts; null
    // without one.
    CViewInfo* OpenInfoPage(int value);
    // A line's text: "yyyy年mm月dd日hh:mm:ss   title" with empty parts left
    // out; the title alone without date and time.
    static CString LineText(const BYTE* record);

    CNuvListCtrlBase* GetList() const { return m_list.get(); }
    const CString& GetCaption() const { return m_caption; }
    uint32_t GetRequestKey() const { return m_key; }
    const std::vector<InfoItem>& GetIndexRecords() const { return m_indexRecords; }
    const CString& GetPathField(int n) const { return m_path[static_cast<size_t>(n - 1)]; }
    // The record of a line (256 or 520 bytes), null outside the list.
    const std::vector<BYTE>* LineRecord(int line) const;

    // ---- page-view operations ----
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    StockInfo* GetCurrentStock() override { return m_hasStock ? &m_stock : nullptr; }
    void* AllowsEmptyPage() override { return this; }
    // The selected line's text is asked for, shown by the information page.
    void SendSelectedItemRequest();
    // Commands 30796-30798; FALSE for others.
    BOOL RunListCommand(UINT id);
    // Whether the command is enabled (30796, 30797); other ids TRUE.
    BOOL IsListCommandEnabled(UINT id) const;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd* window, CPoint screen) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void LayoutList();
    void ApplyListLook(bool showHeader);
    int AddLine(const BYTE* record, size_t size, int image);
    std::vector<int> SelectedLines() const;
    void AddSelectionToFavourites();
    void DeleteSelectedLines();
    LRESULT SendOperate(const InfoOperateRecord& record);

    std::unique_ptr<CNuvListCtrlBase> m_list;
    const void* m_selectedSource = nullptr;
    std::vector<std::unique_ptr<std::vector<BYTE>>> m_lines;
    StockInfo m_stock{};
    bool m_hasStock = false;
    CString m_path[4];
    char m_mark = '-';
    std::vector<InfoItem> m_indexRecords;
    CRect m_captionRect;
    CString m_caption = "历史信息地雷";
    uint32_t m_key = 0;  // the page's key in its requests
    CPaneRequests m_requests;
};
