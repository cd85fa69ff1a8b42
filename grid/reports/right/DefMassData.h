// CDefMassData: the host of the 单 panel (40033): the large-order table
// (CGridMassData, id 1001) 14 px below its top, the size class band
// " >= 400手 < 800手的大单" above it and, at its left end, the settings button
// ("大单级别设置", id 4097) that opens CDlgMassSetting. A new class is kept
// in the profile and asked for at once.
//
// Keys the table offers: Enter, Page Up/Down, End, Home, F1, F2 and F5 go to
// the active page view; Up and Down page the table instead of moving a row.
// The right-hand view collects the panel's request through
// "NUV_PARENT_MSG" with wParam 40033: a request only when the page's stock
// is of another market than the last one.
#pragma once

#include <memory>

#include "chart/panels/DefRightBase.h"

class CGridMassData;
class CNuvButton;

class CDefMassData : public CDefRightBase {
public:
    static constexpr UINT kGridId = 1001;
    static constexpr int kPanelId = 40033;
    static constexpr UINT kSettingsButtonId = 4097;
    static constexpr UINT kFirstSettingsCommand = 4096;
    static constexpr UINT kLastSettingsCommand = 4352;
    static constexpr UINT kButtonBitmap = 10105;
    static constexpr int kBandGap = 14;

    CDefMassData();
    ~CDefMassData() override;

    CGridMassData* GetMassGrid() const;
    CNuvButton* GetSettingsButton() const { return m_button.get(); }
    // The band's text for the grid's class.
    CString GetBandText() const;

    void DestroyGrid() override;
    CWnd* CreateGrid() override;
    void LayoutGrid(const CRect& rect) override;
    void DrawHostBackground(CDC* dc, const CRect& rect) override;
    LRESULT OnParentMessage(WPARAM wParam, LPARAM lParam) override;
    // The settings command: the class dialog and, on OK, the new class
    // kept, saved and asked for.
    void OnMassSettings();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CNuvButton> m_button;
};

// Registers the settings button's picture (bitmap 10105) unless the
// program has one.
void RegisterMassButtonBitmap();
