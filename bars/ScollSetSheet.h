// The scrolling ticker's appearance sheet ("设置", one page "外观设置"):
// the window, scroll background and scroll text colours, the ticker font,
// the scroll speed and the click mode that opens an entry. The page writes
// each change straight into the ticker settings and restarts the scroll
// timers, so a new speed shows at once; Cancel undoes nothing. The ticker
// lays its strip out again after OK and saves the settings either way.
#pragma once

#include "controls/NuvPropertyPage.h"
#include "controls/VqPropertySheetBase.h"
#include "platform/GdiObjects.h"
#include "platform/ui/SliderCtrl.h"

class CSetProperty : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CSetProperty)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 133,
        IDC_SCROLL_BACK = 1004,
        IDC_FONT = 1008,
        IDC_SPEED = 1009,
        IDC_SCROLL_TEXT = 1010,
        IDC_SINGLE_CLICK = 1011,
        IDC_DOUBLE_CLICK = 1012,
        IDC_WINDOW_BACK = 1014,
    };

    CSetProperty();

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    // The slider's position becomes the scroll interval (the fast end 1 ms,
    // the slow end 100 ms, position 0 stops scrolling).
    void ApplySpeed();
    // The font dialog over the ticker font.
    void ChooseFont();
    CSliderCtrl& Slider() { return m_slider; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowFontText();
    COLORREF* SwatchColour(UINT id);

    CStatic m_windowBack;
    CSliderCtrl m_slider;
    CStatic m_scrollBack;
    CStatic m_scrollText;
    CBrush m_brush;
};

class CScollSetSheet : public CVqPropertySheetBase {
public:
    CScollSetSheet(LPCTSTR caption, CWnd* parent);
    BOOL OnInitDialog() override;

    CSetProperty m_page;

private:
    // The sheet opens over the ticker's top-level window (a floating
    // ticker's owner is a hidden window in a corner of the screen).
    CWnd* m_ticker;
};
