// The frames of the new split page (28497, 新拆分框架) and the stock-pool
// page (28495, Trastel股票池). The frame lays nothing out and loads
// nothing: its page view registers itself as the frame's main view and
// hides, and a layout file opened in it is only kept by name.
//
// CChildFrameSplit: paints nothing, erases nothing, ignores its size and
// the right button, answers 0x464 with 0. CChildFrameSuperStock erases its
// background the usual way (WM_ERASEBKGND 0).
#pragma once

#include "frames/ChildFrame.h"

class CView;

class CChildFrameSplit : public CChildFrame {
    DECLARE_DYNCREATE(CChildFrameSplit)
public:
    // The open mode a stock-pool layout is opened with.
    static constexpr DWORD kStockPoolOpenMode = 0x4000000;

    // Keeps the path of a layout file; nothing of it is loaded.
    virtual void OpenLayoutFile(const CString& path) { m_strLayoutPath = path; }
    CString m_strLayoutPath;
    CView* m_pMainView = nullptr;  // set by the page view, not owned
    bool IsSplitViewFrame() const override { return true; }
    void SetSplitMainView(CView* view) override { m_pMainView = view; }
    DWORD m_nOpenMode = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CChildFrameSuperStock : public CChildFrameSplit {
    DECLARE_DYNCREATE(CChildFrameSuperStock)
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
