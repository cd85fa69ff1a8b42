// CDlgAutoInfoPrompt ("信息速递"): the small skinned pop-up at the lower
// right corner of the main window. It shows a pushed information item (each
// complete 0x0906 answer sent to it as "NUV Comm Data"; new titles go into
// the ring file PrompList.dat), a text with an address (label mode), or a
// formula alarm hit (alert mode). A click on its text opens what it
// announces; the caption area drags it; the close button destroys it.
// Open pop-ups are kept in one registry; FindOrCreateInfoPrompt reaches the
// first of them through the entry InstallInfoPrompt sets up.
#pragma once

#include <string>

#include "controls/NuvBaseDialog.h"
#include "data/StockInfo.h"
#include "app/InfoPromptEntry.h"
#include "info/PromptListFile.h"
#include "platform/ui/Dc.h"

class CDlgAutoInfoPrompt : public CNuvBaseDialog, public IInfoPrompt {
    DECLARE_MESSAGE_MAP()
public:
    enum { IDD = 139, IDC_STAR = 1007, IDC_CLOSE = 1008, IDC_TEXT = 1011 };
    enum { kBackgroundBitmap = 154, kCloseBitmap = 158, kStarBitmap = 159, kStarHotBitmap = 160 };
    // What a point of the client area lies on.
    enum Hit { kHitNone = 0, kHitText = 1, kHitStar = 7, kHitClose = 8 };

    // Makes the window (owned by parent, else the main window) and places
    // it; slot, when given, is cleared when the pop-up goes.
    explicit CDlgAutoInfoPrompt(CWnd* parent, CDlgAutoInfoPrompt** slot = nullptr);
    ~CDlgAutoInfoPrompt() override;

    // Moves the pop-up to the lower right corner of the anchor (the main
    // window when there is none), on top, and shows it.
    void PlacePrompt();
    // Shows text; a click opens label as an address. The anchor, when
    // given, is owned by the pop-up from now on.
    BOOL ShowLabelPrompt(const char* text, const char* label, CWnd* anchor) override;
    void ShowAlert(const StockInfo& stock, const BYTE period[4], const char* text) override;
    CWnd* PromptWindow() override { return this; }
    // Shown instead of the item's title when not empty.
    void SetPromptText(const char* text);
    // Appends the current item to the user's PrompList.dat: 0 when the file
    // cannot be made, else 1.
    int SaveToPromptList();

    // The heading and the text the pop-up shows now.
    std::pair<CString, CString> ShownTexts();
    Hit HitAt(CPoint point) const;
    const InfoPromptRecord& Item() const { return m_item; }
    BOOL InAlertMode() const { return m_alert; }
    BOOL InLabelMode() const { return m_labelMode; }

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnCommData(LPARAM lParam);
    CRect ControlRect(UINT id) const;
    void OpenAlertStock();
    void OpenLabel();
    void OpenItemColumn();

    CDlgAutoInfoPrompt** m_slot;
    InfoPromptRecord m_item;
    CBitmap m_background, m_close, m_star, m_starHot;
    CRect m_closeRect, m_starRect, m_textRect;
    BOOL m_labelMode = FALSE;
    BOOL m_hasItem = FALSE;
    CString m_shownTitle, m_label, m_overrideText;
    CWnd* m_anchor = nullptr;
    CFont* m_largeFont = nullptr;
    CFont* m_smallFont = nullptr;
    BOOL m_alert = FALSE;
    StockInfo m_alertStock{};
    BYTE m_alertPeriod[4]{};
};

// The open pop-ups, oldest first.
const std::vector<CDlgAutoInfoPrompt*>& OpenInfoPrompts();
// Makes the program's information pop-up reachable from the frame.
void InstallInfoPrompt();
// Draws the pop-up's four pictures into the bitmap table (once).
void RegisterInfoPromptImages();

class CDlgZiDuroDataBrowse;
// Asks for the index of the column named key in that section of
// InfoTree.ini; its titles fill the information tree page. FALSE when
// nothing was sent.
BOOL RequestInfoColumn(const char* section, const char* key, CDlgZiDuroDataBrowse* browse);
