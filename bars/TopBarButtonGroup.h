// The self-drawn buttons of the main window's top bars: rows of buttons
// read from a section of a button file in the Setting folder
// ("TopTitleButton.cfg"), drawn as bitmaps of face 3 or, in the advanced
// look, as labels on gradients, hover-tracked and hit-tested.
//
// A button line is "image,flags,command,name,parameter,tip,label"; fewer
// than three fields is no button, and in the bitmap look a button whose
// image does not load is dropped. The look and its colours come from
// [自绘制顶部工具条设置] of AdvanceFile.cfg (TopBarSettings).
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/ui/Dc.h"

class CDC;
class CWnd;
class TopBarButtonGroup;

struct TopBarSettings {
    int advanced = 0;  // 1: labels on gradients; else bitmaps
    int height = 0;
    int butMargin = 4;
    int bubToButDist = 4;
    COLORREF clText = 0xFFFFFF;
    COLORREF clSel = 0;
    COLORREF backBegin = 0x7D7576;
    COLORREF backEnd = 0x5F5859;
    COLORREF selBegin = 0x7FDEFC;
    COLORREF selEnd = 0x11B0E4;
    COLORREF bkBegin = 0x1E1EDB;
    COLORREF bkEnd = 0x111182;
    bool TextMode() const { return advanced == 1; }
};
// Read once per process; later calls give the same record.
const TopBarSettings& LoadTopBarSettings();
void ResetTopBarSettingsForTesting();

struct TopBarButton {
    enum : int {
        kHot = 0x01,
        kFixedItemMenu = 0x02,
        kPageGroup = 0x04,
        kLink = 0x08,
        kInfoTreeTab = 0x10,
        kMessage = 0x20,
        kDrag = 0x40,
        kHostButton = 0x80,
        kPage = 0x100,
        kPageList = 0x8000,
        kNotice = 0x10000,
    };
    // What a click on the button does (see TopBarButton::OnClick).
    static constexpr UINT kMessageButton = 1124;

    int flags = 0;
    CRect rect;
    CRect closeBox;
    int command = 0;
    CBitmap normal;
    CBitmap hot;
    bool hasHot = false;
    CString image;
    CString name;
    CString parameter;
    CString tip;
    CString label;
    std::vector<std::unique_ptr<TopBarButton>> items;  // a page-list button's
    TopBarButtonGroup* group = nullptr;

    bool Reacts() const { return command > 0 && !rect.IsRectEmpty(); }
    // The click on the button (TopBarButtonActions.cpp): target is the
    // window commanded, (screenX, screenY) where menus open, client the
    // click point tested against a page button's close box (null: none).
    // Nonzero when something was done.
    int OnClick(CWnd* target, int screenX = 0, int screenY = 0, const CPoint* client = nullptr);
    // A copy without images and menu items.
    std::unique_ptr<TopBarButton> Copy() const;

private:
    int OnPageClick(const CPoint* client);
    int OnPageListClick(int screenX, int screenY);
    int OnCommandClick(CWnd* target);
    int OnNoticeClick();
    int OnDragClick(CWnd* target);
};

class CDlgPrompt;
// The notice window a notice button opened, null when none is open.
CDlgPrompt* GetTopBarNoticeWindow();

// Shows the information tree bar at the tab with that key: 1 when the bar
// was there, 0 when it had to be made (or could not be).
int ShowInfoTreeTab(int key);

// A button from the split fields of one line (null: no button). With a
// group the button is added to it (a page-list button is left to the
// caller) and widens the group's slots to its image.
std::unique_ptr<TopBarButton> CreateTopBarButton(TopBarButtonGroup* group, const std::vector<CString>& fields,
                                                 const TopBarSettings* settings);

class TopBarButtonGroup {
public:
    enum Direction { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };

    // Loads the section of the Setting folder's file; the number of
    // buttons, 0 when the file is missing.
    int Load(const char* section, const char* fileName, const TopBarSettings* settings, int direction);
    // Orientation 1: a row (buttons centred vertically), else a column.
    void SetRect(const CRect& area, int orientation);
    const CRect& GetRect() const { return m_area; }
    // The painters give the extent they used (the steps plus the gaps).
    int PaintLeftToRight(CDC* dc, int left, int top, int rightLimit, const TopBarSettings* settings);
    int PaintRightToLeft(CDC* dc, int leftLimit, int top, int right, const TopBarSettings* settings);
    int PaintTopToBottom(CDC* dc, int left, int top, int right, int bottomLimit, const TopBarSettings* settings);
    int PaintBottomToTop(CDC* dc, int left, int topLimit, int right, int bottom, const TopBarSettings* settings);
    // The first and the last button's rectangles together; empty without buttons.
    CRect GetBounds() const;
    // The reacting button under the point (groups drawn from their end are
    // searched from their last button), which becomes the selected one.
    TopBarButton* HitTest(int x, int y);
    void OnMouseMove(int x, int y, CWnd* host);
    void OnMouseLeave();

    const std::vector<std::unique_ptr<TopBarButton>>& Buttons() const { return m_buttons; }
    void Add(std::unique_ptr<TopBarButton> button) { m_buttons.push_back(std::move(button)); }
    int ButtonWidth() const { return m_buttonWidth; }
    int ButtonHeight() const { return m_buttonHeight; }
    // A row of every button in its slot, gaps included.
    int Extent() const { return static_cast<int>(m_buttons.size()) * (m_buttonWidth + m_gap); }
    void Grow(int width, int height);
    int SelectedIndex() const { return m_selected; }
    bool m_loaded = false;

    // The first button with the button's name (case counts) and its index;
    // null when none.
    TopBarButton* FindByName(const TopBarButton& button, int* index = nullptr);
    // A copy of a page button not yet in the group goes before its last
    // button (the page list); the group is saved.
    void AddPageButton(const TopBarButton& button);
    // Asks "是否从工具条里删除?"; Yes removes the button and saves.
    void RemovePageButton(const TopBarButton& button);
    // Rewrites the group's section with a line per button.
    void Save();
    const CString& Section() const { return m_section; }

private:
    int Step(const TopBarButton& button, int drawnWidth) const;
    int DrawButton(CDC* dc, TopBarButton& button, const CRect& slot, bool selected, const TopBarSettings* settings);

    std::vector<std::unique_ptr<TopBarButton>> m_buttons;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_gap = 1;
    int m_offset = 0;
    int m_selected = -1;
    CRect m_area;
    int m_direction = kLeftToRight;
    CString m_section;
    CString m_fileName;
};
