// CRSSDataBrowser: the news panel a chart figure hosts. It lists the news
// of the shown stock's market, one row per item (title, time, author), and
// opens an item's article on a double click.
//
// A stock given by SetStock is fetched half a second later (a newer stock
// in between replaces it). Items the fetches deliver are shown 200 ms after
// the last delivery, replacing the rows; so items of jobs delivered close
// together show together, in delivery order. Everything runs on the GUI
// thread; the panel detaches its running jobs when it goes.
#pragma once

#include <set>

#include "chart/figures/RSSListSink.h"
#include "controls/NuvBaseDialog.h"
#include "data/StockInfo.h"
#include "info/rss/RSSItem.h"
#include "lists/ext/ListCtrlEx.h"

class CRSSDataBrowser : public CNuvBaseDialog, public IRSSListSink {
    DECLARE_DYNAMIC(CRSSDataBrowser)
public:
    enum { IDD = 10318, IDC_LIST = 10158 };
    static constexpr UINT kFetchDelayMs = 500;
    static constexpr UINT kFlushDelayMs = 200;
    static constexpr UINT kRedrawDelayMs = 500;

    // Creates the panel hidden, at an empty rectangle, as a child of parent.
    explicit CRSSDataBrowser(CWnd* parent);
    ~CRSSDataBrowser() override;

    // IRSSListSink
    int SetStock(const StockInfo* stock) override;
    void SetRect(const CRect& rect) override;
    void AddItems(RSSItemList& items) override;
    void ShowText(const char* text) override;
    void JobFinished(CRSSFetchJob* job) override;
    CWnd* GetWindow() override { return this; }

    // Replaces the rows by the items delivered since the last flush.
    void FlushPending();
    // Kills the timers, detaches the running jobs, deletes the items.
    void Shutdown();

    CListCtrlEx& List() { return m_list; }
    const StockInfo* GetStock() const { return m_hasStock ? &m_stock : nullptr; }
    size_t RunningJobCount() const { return m_jobs.size(); }
    size_t PendingCount() const { return m_pending.size(); }
    const RSSItemList& ShownItems() const { return m_shown; }
    // Opens the item of a row, as a double click on it does; false for a
    // row without an item.
    bool OpenRow(int row);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    UINT_PTR TimerId(int offset) const;
    void Arm(UINT_PTR& slot, int offset, UINT delay);
    void Disarm(UINT_PTR& slot);
    void StartFetch();
    void AddRow(const CRSSItem* item, const char* title);

    CRect m_placed;
    bool m_placedOnce = false;
    RSSItemList m_shown;
    RSSItemList m_pending;
    std::set<CRSSFetchJob*> m_jobs;
    UINT_PTR m_fetchTimer = 0;
    UINT_PTR m_flushTimer = 0;
    UINT_PTR m_redrawTimer = 0;
    StockInfo m_stock;
    bool m_hasStock = false;
    CListCtrlEx m_list;
};

// Installs the panel as the one chart figures make.
void InstallRSSDataBrowser();
