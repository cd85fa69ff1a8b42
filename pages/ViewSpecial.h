// The special information page (page command 26040 特色资料浏览): a thin host
// for a window the information plug-in ("NuvNewsDll.dll") shows over the
// page's content. The page keeps that window over its content rectangle,
// relays the keys and information requests that reach it as "NUV Comm Data"
// and, when it goes, tells the plug-in to release its page (command 2).
// It draws nothing of its own and sends no requests.
#pragma once

#include "pages/ViewCutPage.h"

class COutDataDll;

class CViewSpecial : public CViewCutPage {
    DECLARE_DYNCREATE(CViewSpecial)
public:
    CViewSpecial();
    ~CViewSpecial() override;

    // The plug-in's window (not owned: the page only moves and forgets it).
    void SetPluginWindow(CWnd* window) { m_pPluginWnd = window; }
    CWnd* GetPluginWindow() const { return m_pPluginWnd; }
    // The string resource of the page's title (-1: none).
    void SetTitleId(int id) { m_nTitleId = id; }

    // Places the plug-in window over the rectangle (empty: the content
    // rectangle), 4 pixels beyond its left and top, 2 beyond right and bottom.
    void Relayout(const CRect& rect);
    // The title resource's text up to its first line break.
    CString GetTitle() override;
    // 1 when the relayed message was handled here, else 0.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    // Sends the plug-in command 2 once and forgets the window.
    void ReleasePlugin();
    int ReleaseCount() const { return m_releases; }

    // The plug-in library that release loads (tests point it elsewhere).
    static void SetPluginLibraryPath(const char* path);

    // Without the plug-in's window the page says so instead of staying empty.
    void OnDraw(CDC* pDC) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    CWnd* m_pPluginWnd = nullptr;
    int m_nTitleId = -1;
    bool m_released = false;
    int m_releases = 0;
};
