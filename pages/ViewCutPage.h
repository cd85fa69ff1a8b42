// The page view every page class derives from: a base view with a page
// tree (partner page, child panes, sibling views of its frame) to which it
// hands every server answer, a single main cut or many chart objects, and a
// page worker that is stopped politely.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "pages/VqBaseView.h"

class CViewCutPage : public CVqBaseView {
    DECLARE_DYNCREATE(CViewCutPage)
public:
    CViewCutPage();
    ~CViewCutPage() override;

    // ---- relations (window handles: a destroyed page is never reached) ----
    // Links both pages (null unlinks this page and its partner's back link).
    void SetPartnerView(CViewCutPage* page);
    // Appends a child pane; the pane gets this page as its partner.
    void AddChildPane(CViewCutPage* page);
    CViewCutPage* GetPartner() const { return PageOf(m_hPartner); }
    std::vector<CViewCutPage*> GetChildPanes() const;
    // The partner page, else this page when it is a side panel, else the
    // frame's partner page.
    CViewCutPage* GetPartnerView();
    // The page views of the frame (null entries for dead windows).
    std::vector<CViewCutPage*> GetSiblingViews() const;

    // The main cut in single-cut mode (an object of the host, set by page classes).
    CVqDrawObj* m_pMainCut = nullptr;
    BOOL m_bSideablePanel = FALSE;  // a right-hand side-panel page
    BOOL IsSingleCut() const { return m_pMainCut != nullptr; }
    CVqDrawObj* GetActiveCut() const { return m_pMainCut; }
    BOOL HasNoContent() const { return !IsSingleCut() && !m_pCurrentCut; }

    // ---- own virtual operations, in slot order ----
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* old) override { CVqBaseView::OnSetFocus(old); }
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) override;
    virtual LRESULT OnCompileDragData(WPARAM code, LPARAM data);
    virtual void UpdateDetailCommand(void*) {}
    virtual void UpdatePanelCommand(void*) {}
    virtual void EnableCommandUI(void*) {}
    virtual BOOL ForwardCommandToPartner(UINT) { return FALSE; }
    virtual void ShowStockInLinkedPanes(const void*) {}
    virtual void ShowStockInFramePanes(const void*) {}
    virtual void BroadcastToLinkedPanes(UINT, WPARAM, LPARAM) {}
    virtual int OnBlockTabCommand(UINT) { return 1; }
    virtual int HasLinkNumber() { return 0; }
    virtual int GetLinkNumber() { return 0xFFFF; }
    virtual void SetLinkNumber(int) {}
    virtual CViewCutPage* GetContentPage() { return nullptr; }
    virtual void OnActivatePage(int, const void*, int, CView*) {}
    virtual void ShowStockInChildPanes(const void*) {}
    virtual BOOL SplitInTwo(int) { return FALSE; }
    virtual int RefreshPage() { return 0; }
    virtual void OnHookA() {}
    virtual void OnHookB() {}
    virtual void SplitParentByColumns() {}
    virtual void SplitParentByRows() {}
    virtual void CloseSplitPane() {}
    virtual void OnHookC() {}
    virtual void* QueryChildFrame(int) { return nullptr; }
    virtual CVqChildFrame* GetChildFrame() { return GetPageFrame(); }
    virtual CVqChildFrame* GetFrameForLayout() { return GetChildFrame(); }
    virtual LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam);

    // ---- base-view overrides ----
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    CVqBaseView* GetTopLevelPage() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- page worker ----
    // Runs work on the page's worker thread; the work polls StopRequested.
    void StartWorker(std::function<void(const std::atomic<bool>& stop)> work);
    // Asks the worker to stop and waits up to the given time for it; a
    // worker that does not stop in time is left to end by itself (detached,
    // never killed). True when it ended in time or none ran.
    bool StopWorker(int waitMilliseconds = 5000);
    bool WorkerRunning() const { return m_worker != nullptr; }

    // The page-object cleanup (WM_DESTROY and the destructor).
    void ReleasePageObjects();

protected:
    static CViewCutPage* PageOf(HWND hwnd);

    HWND m_hPartner = nullptr;
    std::vector<HWND> m_childPanes;
    CPoint m_ptLastPageMove{-1, -1};

private:
    struct Worker;
    std::shared_ptr<Worker> m_worker;
};
