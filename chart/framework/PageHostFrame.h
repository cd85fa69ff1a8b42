// CPageHostFrame: the page frame as the windows it hosts see it. Charts,
// grids, dialogs, information windows, tasks and page views reach the page
// frame they work in through this class: its data sink, its page record,
// its page views and current page, the selected pane, the stock it was
// last given, and the page operations the frame carries out. The page
// frame of the program (frames/) derives from it and implements the
// operations; nothing below the frames needs a frame header.
#pragma once

#include <vector>

#include "app/PageRecord.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/CString.h"
#include "platform/ui/Frame.h"

class CView;
class CViewCutPage;

class CPageHostFrame : public CMDIChildWnd, public CFrameDataSinkBase {
public:
    CPageHostFrame() = default;
    ~CPageHostFrame() override = default;

    // ---- Page record -------------------------------------------------------
    // The page record in its filling form: the frame keeps a copy.
    virtual void GetPageRecord(const ::PageRecord* record) = 0;
    const ::PageRecord& PageRecordRef() const { return m_pageRecord; }
    BOOL HasPageRecord() const { return m_hasPageRecord; }
    // The caption shown for the page (a record copy leaves it behind).
    void SetPageCaption(const CString& caption) { m_pageRecord.m_strPageCaption = caption; }
    // The tab set a quote table of the page shows ("固定分类页签名称").
    void SetFixedTabName(const CString& name) { m_pageRecord.m_strFixedTabName = name; }
    // The page record's auto-scale flag that the split page's splitter
    // reads; 1 without a page record.
    int GetPageRecordFlag() const { return m_hasPageRecord ? m_pageRecord.m_bAutoScale : 1; }
    // Adds value to the page record's change counter.
    void AddPageChanges(int value) { m_pageRecord.m_nChangeCount += value; }
    void AddPageCounter(int value) override { AddPageChanges(value); }

    // ---- Pages and panes ---------------------------------------------------
    // The page views of the frame in creation order, its current page and its
    // partner page, kept as window handles so that a destroyed page is seen
    // as such. Pages add and remove themselves.
    std::vector<HWND> m_pageViews;
    HWND m_hCurrentPage = nullptr;
    HWND m_hPartnerPage = nullptr;
    virtual void AddPageView(HWND view) = 0;
    virtual void RemovePageView(HWND view) = 0;

    // The argument the page was opened with, for the page command it got
    // then (0 when none).
    int m_nPageArgument = 0;
    CWnd* m_pSplitter = nullptr;  // owned by the frame
    int m_nPageId = -1;
    CWnd* m_pSelectedPane = nullptr;
    // The stock the frame was last given.
    const StockInfo* m_pCurrentStock = nullptr;

protected:
    ::PageRecord m_pageRecord;
    BOOL m_hasPageRecord = FALSE;
};

// The program's current page frame (the last one activated); null once its
// window is gone.
void SetCurrentPageHost(CPageHostFrame* frame);
CPageHostFrame* GetCurrentPageHost();
// The active page frame of a frame window (null: the main window), else the
// current page frame, or null.
CPageHostFrame* GetActivePageHost(CWnd* frameWindow = nullptr);
