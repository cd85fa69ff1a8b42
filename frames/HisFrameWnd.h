// CHisFrameWnd: the page frame inside the history-day viewer. Its client is
// a splitter with the day's intraday chart on the left (a CViewQuote whose
// host runs in history mode) and the right-hand panel (a CViewRight, 200
// pixels wide) beside it. It keeps a copy of the request of the day shown;
// answers reach its panes only while the viewer is visible.
#pragma once

#include "chart/pages/HistoryDayRequest.h"
#include "frames/VqChildFrame.h"

class CViewQuote;
class CViewRight;
class CVqSplitterWnd;

class CHisFrameWnd : public CVqChildFrame {
    DECLARE_DYNCREATE(CHisFrameWnd)
public:
    CHisFrameWnd();
    ~CHisFrameWnd() override;

    static constexpr int kRightPaneWidth = 200;

    // Shows the request's day: the panes are made on the first call (false
    // when one cannot be made), the day's chart and panel are shown, the
    // viewer comes to the front with the day as its caption.
    bool OpenHistoryDay(const HistoryDayRequest& request);
    // The request of the day shown; null before the first.
    const HistoryDayRequest* CurrentRequest() const { return m_hasRequest ? &m_request : nullptr; }
    CViewQuote* GetLeftPane() const;
    CViewRight* GetRightPane() const;
    const CString& Caption() const { return m_caption; }

    // Answers go on to both panes while the viewer is visible.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    // The viewer shows its one page whatever show state is asked.
    void ActivateFrame(int nCmdShow = -1) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // PageUp and PageDown step one trading day back and forward.
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    bool CreatePanes();
    void LayoutPanes();
    void ShowDayOnLeft();
    void ShowDayOnRight();
    void RequestDay();

    CVqSplitterWnd* Splitter() const;

    HistoryDayRequest m_request;
    bool m_hasRequest = false;
    CString m_caption;
};
