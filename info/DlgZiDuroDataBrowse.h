// CDlgZiDuroDataBrowse ("资讯浏览"): a list of information titles above the
// selected title's content. Standalone (template 10034: a resizable pop-up,
// one for the program, made by ShowInfoContent) or embedded in the
// information tree page (template 30872: a child window registered for
// answers). Top to bottom: the title list, a caption line with the selected
// title and a small tool bar at its right end, and the content view (an
// information page) showing HTML pages, MHT archives or plain text.
//
// The title list's rows point at the dialog's own copies: a 256-byte
// InfoTitleEntry, or for record lists (favourites, bulletins, search hits)
// a 520-byte InfoItemRecord. A row's image tells which (1: a record) and,
// for information-service entries, whether it was read (2/4 unread, 3/5
// read; 2/3 of today).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "info/BrowseSplitTracker.h"
#include "info/InfoReadMarks.h"
#include "info/InfoRecords.h"
#include "info/InfoShowArgs.h"
#include "info/PublishedContent.h"
#include "platform/ui/Controls.h"

class CMenuXPToolBar;
class IInfoPageView;
struct CommNotify;

class CDlgZiDuroDataBrowse : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgZiDuroDataBrowse)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD_STANDALONE = 10034,
        IDD_EMBEDDED = 30872,
        IDC_TITLE_LIST = 10158,
        IDC_CAPTION = 10283,
        IDR_TOOLBAR = 10125,
        IDB_ROW_IMAGES = 10291,
        kContentViewId = 256,
    };
    enum : UINT {
        ID_ADD_FAVOURITE = 32881,
        ID_SAVE_AS = 32882,
        ID_OPEN_BROWSER = 32883,
        ID_CLEAR_DATA = 32884,
        ID_FIND = 32885,
        ID_UPGRADE_GRADE = 34485,
    };
    // Row images.
    enum : int { kImagePlain = 0, kImageRecord = 1, kImageTodayUnread = 2, kImageTodayRead = 3, kImageOldUnread = 4,
                 kImageOldRead = 5 };

    // Creates the window at once (modeless, the owner as parent). slot: the
    // creator's pointer, cleared when the window goes; select: the caller's
    // entry to select after the first fill; listShown: false hides the list.
    CDlgZiDuroDataBrowse(CWnd* owner, void** slot, const void* select, UINT templateId, bool listShown);
    ~CDlgZiDuroDataBrowse() override;

    // Fills the title list (modes: InfoShowArgs.h). May be called from the
    // news worker with kShowNewsPage: the fill then runs on the GUI thread.
    void ShowItems(const InfoShowArgs& args);
    void SortTitleList(int column, int descending, bool keepNoSelection);
    void LayoutControls();
    void ClearEntries();

    // The row's image (-1: the selection mark); false for no such row.
    bool GetEntryKind(int row, int& kind);
    // Selection, double click and press notices of the title list.
    LRESULT OnEntryMessage(WPARAM code, LPARAM data);
    // An answer: 1 when it was this dialog's, else 0.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // A link clicked in the content ("HTML_MSG_CLICKURL", lParam its text).
    LRESULT OnClickUrl(const char* url);
    // Asks for attachment link number index of the attachment entry; 1 when
    // the request was made.
    int OpenAttachment(int index);
    const std::vector<PublishAttachment>& Attachments() const { return m_attachments; }
    const CString& LastAttachmentName() const { return m_lastAttachmentName; }
    // 1: the page telling the trader his grade may not read the item, with
    // its 马上升级 link (from Setting\Send_UpdateGrade.ini, made when
    // missing); anything else: an empty content view.
    void ShowUpgradePage(int show);
    // 0 makes the next selection show the upgrade page; 1 shows items.
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    void OnToolbarCommand(UINT id);
    void AddToFavourites(int row);
    // 删除选中 (1) and 删除所有数据 (2) of 清空数据; the menu's answer as given.
    void ClearData(int choice);

    UINT TemplateId() const { return m_templateId; }
    bool IsListShown() const { return m_listShown; }
    int DisplayMode() const { return m_displayMode; }
    uint32_t RequestKey() const { return m_key; }
    CNuvListCtrlBase& TitleList() { return m_list; }
    // The content view: an information page, made by the maker the page
    // views install (null without one).
    IInfoPageView* ContentView() const;
    CWnd* ContentWindow() const { return m_content; }
    CMenuXPToolBar* ToolBar() const { return m_toolBar.get(); }
    CStatic& Caption() { return m_caption; }
    CBrowseSplitTracker& SplitTracker() { return m_splitter; }
    CString CaptionText() const;
    const InfoPath& ListPath() const { return m_path; }
    const InfoReadMarks& ReadMarks() const { return m_readMarks; }
    // The news bodies of the shown news page, in row order.
    const std::vector<CString>& NewsTexts() const { return m_newsTexts; }
    void SetOwningPage(CWnd* page) { m_owningPage = page; }
    bool IsToolbarCommandEnabled(UINT id) const;
    // The read reports sent and the latest content request (tests and the probe).
    int ReadReportCount() const { return m_readReports; }
    const std::vector<BYTE>& LastContentRequest() const { return m_lastRequest; }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    struct Listed;  // one row's copy
    void ResetForFill(int mode);
    void PrepareColumns(bool serviceList);
    bool FillRecords(const InfoShowArgs& args);
    void FillEntries(const InfoShowArgs& args);
    bool FillGroups(const InfoShowArgs& args);
    void ShowNewsPage(const CString& page);
    bool IsSameTreeList(const InfoShowArgs& args);
    int InsertRow(const CString& text, int image, Listed* listed);
    void SelectRow(int row);
    // A selection the dialog makes itself: no read report.
    void SelectOwnRow(int row);
    int FindRow(const void* listed);
    const InfoTitleEntry* RowEntry(int row, int* kind, const InfoItemRecord** record);
    void OnSelected(LPARAM data);
    void SendContentRequest(const InfoTitleEntry& entry, const StockCode* code, const InfoPath& path);
    void ShowContentText(const CString& text);
    void SetCaption(const CString& title);
    void EnableCommand(UINT id, bool enable);
    bool IsRecordListFile() const;
    void OnKeyDownForward(UINT key, UINT lParamBits);
    // The pointer on a tool bar button shows the button's tip (once per
    // button the pointer reaches).
    void ShowToolbarTip(const MSG& move);
    // The favourites file went to the tree bar's 我的收藏 and the page frame
    // in front is told.
    void AnnounceFavourites(const CString& file);
    void StartNewsFetch(const CString& url);
    void SaveItemAs(const InfoTitleEntry& entry);
    void SendReadReport(const InfoTitleEntry& entry);
    LRESULT OnNewsPageReady();
    // The mouse on the split band, the dialog's or the caption line's, in
    // the dialog's client points.
    void OnSplitMouse(UINT message, WPARAM flags, CPoint point);
    // The band was dragged by distance pixels: the list grows, the content
    // shrinks, the caption line and the tool bar follow.
    LRESULT OnSplitterMoved(int distance);
    void LoadPlacement();
    void SavePlacement();

    UINT m_templateId;
    bool m_listShown;
    CWnd* m_ownerWindow;
    CNuvListCtrlBase m_list;
    CStatic m_caption;
    CWnd* m_content = nullptr;  // an information page; deletes itself with its window
    std::unique_ptr<CMenuXPToolBar> m_toolBar;
    std::vector<std::unique_ptr<Listed>> m_listed;
    std::map<const Listed*, int> m_entryIndex;  // copies made from the caller's entry array
    std::vector<BYTE> m_sortFlags;
    const void* m_select = nullptr;
    int m_programmaticSelection = 0;
    InfoReadMarks m_readMarks;
    const StockInfo* m_stock = nullptr;
    InfoPath m_path;
    int m_displayMode = 1;
    std::vector<CString> m_newsTexts;
    std::map<UINT, bool> m_commandEnabled;
    CWnd* m_owningPage = nullptr;
    CBrowseSplitTracker m_splitter{this};
    bool m_firstLayout = true;
    CRect m_placement{-1, -1, -1, -1};  // left, top, width, height
    int m_savedListHeight = -1;
    uint32_t m_key;
    const InfoTitleEntry* m_attachmentEntry = nullptr;
    int m_readReports = 0;
    UINT m_tipCommand = 0;
    std::vector<PublishAttachment> m_attachments;
    CString m_lastAttachmentName;
    std::vector<BYTE> m_lastRequest;
    CPaneRequests m_requests;  // the content requests sent (a read report's answer is not read)
};

// The program's standalone dialog (null when none is open).
CDlgZiDuroDataBrowse*& BrowseDialogInstance();

// The entries and bodies of a news page: "date time;title;body<!--NewsEnd-->"
// repeated (the marker followed by two characters). Parsing ends at a marker
// standing at the start of what is left.
struct NewsPageEntry {
    int32_t date = 0, time = 0;
    CString title, body;
};
std::vector<NewsPageEntry> ParseNewsPage(const CString& page);

// Whether a news page is being fetched (at most one at a time).
bool IsNewsFetchRunning();
UINT NewsPageReadyMessage();

// The registered message by which HTML views report a clicked link.
UINT ClickUrlMessage();

// The number the next saved content file takes ("%d.htm" / "%d.mht").
int& ContentFileCounter();
