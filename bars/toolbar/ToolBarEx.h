// CToolBarEx: the customisable docking tool bar, a control bar around a
// tool-bar control (m_ctrl) that fills it. The bar remembers every button
// it can show with its label (the button array), so buttons removed in the
// customise dialog can come back, and gives them text labels by the
// process-wide text option:
//   0 "显示文字标签"            labels under every icon,
//   1 "选择性地将文字置于右侧"  labels right of the icons that HasButtonText,
//   2 "无文字标签"              no labels;
// and the icon option: 0 small icons (16 x 15), 1 large (24 x 24).
//
// A separator whose command is not 0 stands for a child control of the bar
// with that id (a control placeholder); docked left or right such controls
// are hidden and take no room. Docked left or right the bar keeps 60
// pixels free at its bottom for the chevron: a click in the bottom 50
// pixels offers the buttons cut off there in a menu.
//
// Customising (TB_CUSTOMIZE sent to the bar, or Customize) runs the
// control's dialog extended by CCustomizeDialog; when it ends the state is
// saved in the registry store and copied to the main profile's
// [Toolbar Setting].
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/ToolBarCtrl.h"

// Layout modes of the dynamic layout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

class CCustomizeDialog;
class CDC;
class CImageList;
class CMenu;
class CToolBarEx;

// The bar's tool-bar control: its painting may be taken over by the bar.
class CToolBarExCtrl : public CToolBarCtrl {
public:
    explicit CToolBarExCtrl(CToolBarEx* bar) : m_bar(bar) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CToolBarEx* m_bar;
};

class CToolBarEx : public CControlBar {
    DECLARE_DYNAMIC(CToolBarEx)
public:
    enum TextOption { kTextBelow = 0, kTextRight = 1, kNoText = 2 };
    enum IconOption { kSmallIcons = 0, kLargeIcons = 1 };
    static constexpr int kChevronRoom = 60;
    static constexpr int kChevronZone = 50;

    struct ButtonEntry {
        TBBUTTON button{};
        CString label;
        BOOL initiallyVisible = TRUE;
    };

    CToolBarEx();
    ~CToolBarEx() override;

    // Creates the bar and its control (child, id nID as well).
    BOOL CreateBar(CWnd* pParent, DWORD dwStyle, UINT nID);
    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
    const CToolBarCtrl& GetToolBarCtrl() const { return m_ctrl; }
    int CommandToIndex(UINT nID) const { return m_ctrl.GetSafeHwnd() ? m_ctrl.CommandToIndex(nID) : -1; }

    // Fills the button array from the control's buttons, then adds the extra
    // buttons (offered only in customisation).
    void InitButtons(const std::vector<ButtonEntry>* extra = nullptr);
    const std::vector<ButtonEntry>& GetButtonArray() const { return m_buttons; }
    int GetInitialCount() const { return m_initialCount; }

    void SetTextOptions(int option, BOOL update = TRUE);
    static int GetTextOptions();
    void SetIconOptions(int option, BOOL update = TRUE);
    static int GetIconOptions();
    static SIZE IconSize(int option);
    virtual BOOL HasButtonText(UINT nID);

    void Customize();
    void SaveState();
    CString GetStateValueName() const;
    const CString& GetRegistryKey() const { return m_registryKey; }
    int GetBarId() const { return m_barId; }

    // The images the control shows, from the bitmap recorded by
    // SetBitmapResource, stretched to the icon size.
    void SetBitmapResource(UINT id) { m_bitmapId = id; }
    void ReloadBitmap();

    // Layout.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The bar's size for a layout mode (LM_ flags) and length (-1 none);
    // with LM_COMMIT the layout is applied to the control and child windows.
    CSize CalcLayout(DWORD mode, int length = -1);
    int WrapToolBar(int width);
    CSize CalcButtonSize(int index, DWORD mode) const;
    CSize CalcSize() const;
    void CalcInsideRect(CRect& rect, BOOL bHorz);
    void UpdateChevronBorder();
    BOOL IsDockedVertically() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }
    int GetChevronBorder() const { return m_chevronBorder; }
    // The menu of the buttons cut off at the bottom of a vertical bar;
    // FALSE when the bar has no chevron or nothing is cut off.
    BOOL BuildChevronMenu(CMenu& menu);

    // Whether the bar paints its control itself (the XP bar), and the
    // painting.
    virtual BOOL PaintsControl() const { return FALSE; }
    virtual BOOL PaintControl(CDC& dc);
    // The colour of the bar around its control.
    virtual COLORREF BackgroundColour() const;
    BOOL IgnoresDoubleClick() const { return m_ignoreDoubleClick; }
    void PaintPlaceholders(CDC& dc);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnPaint() override;

    // What the text option is stored as in the main profile.
    static constexpr const char* kOptionSection = "工具条";
    static constexpr const char* kOptionKey = "工具条-DispText";
    static constexpr const char* kStateSection = "Toolbar Setting";

protected:
    virtual BOOL OnCustomizeNotify(UINT code, NMHDR* hdr, LRESULT* result);
    void UpdateButton(int index);
    void WriteButton(int index, const TBBUTTON& button);
    void Relayout();
    void PlaceContent();
    int StringIndexOf(const CString& label);
    BOOL OnResetBar();
    void ApplyListStyles();

    CToolBarExCtrl m_ctrl;
    BOOL m_hideControlsWhenVertical = TRUE;
    int m_initialCount = 0;
    CString m_registryKey;
    CString m_valueName;
    std::vector<ButtonEntry> m_buttons;
    std::map<std::string, int> m_strings;
    int m_barId = -1;
    UINT m_bitmapId = 0;
    int m_chevronBorder = 0;
    BOOL m_delayedLayout = FALSE;
    BOOL m_ignoreDoubleClick = FALSE;
};
