/*
 * Paints the main window's menu bar as its title bar and turns clicks there into window moves,
 * maximizing and button commands. The settings, the window buttons and the Top group are
 * function-local objects made at first use and shared by the painters and the mouse handlers.
 * Painting gives the Top group its rectangle, on which its mouse handling relies, while the window
 * buttons are laid out again before a hit test whenever the bar is given. The caption painter
 * hands back the rectangle of its texts through its area argument.
 */
#include <algorithm>

#include "frames/MenuBarCaption.h"

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainFrameAccess.h"
#include "frames/ChildFrame.h"
#include "frames/CompanionBrowser.h"
#include "chart/framework/FrameLookup.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "platform/ui/TitleButtons.h"
#include "controls/SkinImages.h"
#include "bars/TopBarButtonGroup.h"
#include "app/Environment.h"
#include "platform/GdiObjects.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr COLORREF kTitleColor = RGB(255, 0, 0);  // "主标题条主文本"
constexpr COLORREF kPageColor = RGB(0, 0, 255);   // "主标题条副文本"
// Width of the clickable icon strip when title_icon.bmp does not load.
constexpr int kDefaultIconWidth = 16;
constexpr UINT kProductNameString = 26113;
constexpr ULONGLONG kSmoothDrawingOption = 0x10;

const ResourceRegistrar s_strings([] { RegisterStringResource(kProductNameString, "CorvelStar"); });

// The read flag tells values not yet fetched from real zeros; assigning a fresh object makes
// Settings read both again.
struct CaptionSettings {
    bool read = false;
    int leftWidth = 0;          // "菜单条左边宽度"
    bool hidePageText = false;  // "子标题不显示"
};
CaptionSettings& Settings() {
    static CaptionSettings settings;
    if (!settings.read) {
        // Set before the reads, so they happen once whatever they find. If no application object
        // exists at that moment, hidePageText stays false until the reset.
        settings.read = true;
        settings.leftWidth = GetPrivateProfileInt("选项", "菜单条左边宽度", 0, GetFilterMenuFilePath().GetString());
        if (CWinApp* app = AfxGetApp()) settings.hidePageText = app->GetProfileInt("system", "子标题不显示", 0) != 0;
    }
    return settings;
}

TitleButtons& Buttons() {
    static TitleButtons buttons;
    return buttons;
}

// The buttons of section "Top" of TopTitleButton.cfg, drawn from the right
// end of the bar; without them the bar keeps the window buttons.
TopBarButtonGroup& TopGroup() {
    static TopBarButtonGroup group;
    return group;
}
TopBarButtonGroup& TopButtons() {
    TopBarButtonGroup& group = TopGroup();
    // The flag is set without looking at what Load finds, so a missing file does not cause a new
    // attempt at each paint or mouse move.
    if (!group.m_loaded) {
        group.m_loaded = true;
        group.Load("Top", "TopTitleButton.cfg", &LoadTopBarSettings(), TopBarButtonGroup::kRightToLeft);
    }
    return group;
}

CString SettingFile(const char* name) { return GetDirectory(DIR_SETTING) + name; }
CString FaceFile(const char* name) { return GetSkinImagePath(name, 2); }

// The size of a picture file; empty when it does not load (the cache of
// the skin helpers loads it again at the next paint).
CSize PictureSize(const CString& path) {
    BITMAP bm{};
    if (!GetSkinBitmapSize(&bm, path.GetString(), -1)) return {};
    return {bm.bmWidth, bm.bmHeight};
}
bool Exists(const CString& path) { return PictureSize(path).cx > 0; }

void Stretch(CDC* dc, const CString& path, int x, int y, int width, int height) {
    // A picture that does not load has size 0 x 0, so Draw ends here without drawing and callers
    // need no check of their own.
    if (width > 0 && height > 0) StretchSkinBitmap(dc, x, y, width, height, path.GetString(), -1);
}

void Draw(CDC* dc, const CString& path, int x, int y) {
    const CSize size = PictureSize(path);
    Stretch(dc, path, x, y, size.cx, size.cy);
}

bool SmoothDrawing() { return (GetEnvironment()->GetOptionMask() & kSmoothDrawingOption) != 0; }

int MainClientWidth() {
    CRect client;
    if (CWnd* main = GetMainFrameWnd(); main && main->GetSafeHwnd()) main->GetClientRect(&client);
    return client.Width();
}

void MakeCaptionFont(CFont& font, int height, int weight) {
    const LOGFONT lf = MakeLogFont("宋体", height, weight, FIXED_PITCH);
    font.CreateFontIndirect(&lf);
}

// Where the caption texts may go: for the main window's caption row the
// room its menu bar leaves clear of the cells and buttons, else the area.
CRect TitleRoom(const CRect& area, int areaKind) {
    if (areaKind != 1) return area;
    auto* main = dynamic_cast<CMainFrame*>(GetMainFrameWnd());
    CMenuBarCtrl* bar = main ? main->GetMenuBar() : nullptr;
    if (!bar) return area;
    // Only left and right come from the menu bar; top and bottom stay those of the caption, which
    // the texts are centred in.
    CRect room = bar->GetTitleRoom();
    room.top = area.top;
    room.bottom = area.bottom;
    return room;
}

int TextWidth(CDC* dc, CFont& font, const char* text) {
    CFont* old = dc->SelectObject(&font);
    const int width = dc->GetTextExtent(text).cx;
    dc->SelectObject(old);
    return width;
}

CWnd* MainWindow(CMenuBarCtrl* bar) {
    if (CWnd* main = GetMainFrameWnd()) return main;
    return bar ? bar->GetParent() : nullptr;
}

}  // namespace

// ---- Texts ------------------------------------------------------------------------

CString GetCaptionTitleText() {
    const CString fallback = LoadStringResource(kProductNameString);
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString("CLIENT_TITLE", "POSTFIX_TITLE", fallback.GetString()) : fallback;
}

CString GetCaptionPageText() {
    if (Settings().hidePageText) return {};
    CVqChildFrame* child = GetActiveChildFrame();
    if (!child) return {};
    const PageRecord& record = child->PageRecordRef();
    // The page's own caption goes before its name; a name "ABC" without a caption gives "[ABC]".
    const CString& text = record.m_strPageCaption.IsEmpty() ? record.m_strName : record.m_strPageCaption;
    CString page;
    page.Format("[%s]", text.GetString());
    return page;
}

// ---- Painters ---------------------------------------------------------------------

int PaintMenuBarBackground(CDC* dc, RECT* area) {
    if (!dc || !area) return 0;
    // Only the height comes from the area. The picture starts at 0 and spans the main window's
    // client width, wherever the area begins.
    Stretch(dc, FaceFile("menu_back.bmp"), 0, area->top, MainClientWidth(), area->bottom - area->top);
    return 1;
}

// Lays the backdrop, then the middle strip, then the two end pieces, and last the texts, each over
// the one before. On success areaIn receives the rectangle of the drawn texts; a return of 0
// leaves it as it came.
int PaintMenuBarCaption(CDC* dc, RECT* areaIn, int areaKind, LPCTSTR title, LPCTSTR page) {
    if (!dc || !areaIn) return 0;
    const CString mid = SettingFile("title_Mid.bmp");
    const CString leftRight = SettingFile("title_LeftRight.bmp");
    const CString icon = SettingFile("title_icon.bmp");
    const CString caption = SettingFile("title_Caption.bmp");
    if (!Exists(leftRight)) return 0;
    CRect area(*areaIn);
    // The caption reaches up to the top of the bar whatever top was passed: an area from 3 to 27
    // is painted 27 high.
    area.top = 0;
    const int width = MainClientWidth();
    if (areaKind == 1) {
        Stretch(dc, leftRight, 0, area.top, width, area.Height());
        if (const CSize iconSize = PictureSize(icon); iconSize.cx > 0) {
            Draw(dc, icon, area.left + 2, area.top + (area.Height() - iconSize.cy) / 2);
            area.left += iconSize.cx;
        }
    } else {
        Stretch(dc, FaceFile("menu_back.bmp"), 0, area.top, width, area.Height());
    }
    if (!Exists(mid)) return 0;
    dc->SetStretchBltMode(SmoothDrawing() ? HALFTONE : COLORONCOLOR);
    Stretch(dc, mid, area.left, area.top, area.Width(), area.Height());
    // One picture serves both ends. It keeps its own width and is stretched only in height, and it
    // must follow the middle strip, which covers the same pixels.
    const int endWidth = PictureSize(leftRight).cx;
    Stretch(dc, leftRight, area.left, area.top, endWidth, area.Height());
    Stretch(dc, leftRight, area.right - endWidth, area.top, endWidth, area.Height());

    // Null asks for the default text, while an empty string is taken as it is.
    const CString titleText = title ? CString(title) : GetCaptionTitleText();
    // "子标题不显示" keeps the page text out of the bar even when given.
    const CString pageText = Settings().hidePageText ? CString() : page ? CString(page) : GetCaptionPageText();
    CFont titleFont, textFont;
    MakeCaptionFont(titleFont, 16, FW_BOLD);
    MakeCaptionFont(textFont, 14, FW_NORMAL);
    const CSize pictureSize = PictureSize(caption);
    const bool picture = pictureSize.cx > 0;
    CFont* old = dc->SelectObject(&titleFont);
    // A caption picture takes the place of the title text, so its width decides the layout.
    const int titleWidth = picture ? pictureSize.cx : dc->GetTextExtent(titleText).cx;
    dc->SelectObject(&textFont);
    const int pageWidth = dc->GetTextExtent(pageText).cx;
    dc->SelectObject(old);
    // DT_NOPREFIX prints an "&" in a title instead of underlining the next letter, and DT_VCENTER
    // works only together with DT_SINGLELINE.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    dc->SetBkMode(TRANSPARENT);
    // The texts go into the room the menu bar leaves between its cells and
    // its buttons; the pictures above span the whole bar.
    const CRect room = TitleRoom(area, areaKind);
    CRect drawn;
    // Leaves its font selected; the last SelectObject of the function undoes that for all
    // branches. The picture is not cut to width, which holds because the narrow case below
    // excludes it.
    auto drawTitle = [&](int left, int width) {
        CRect r(left, area.top, left + width, area.bottom);
        if (picture) {
            Draw(dc, caption, left, area.top + (area.Height() - pictureSize.cy) / 2);
        } else {
            dc->SelectObject(&titleFont);
            dc->SetTextColor(kTitleColor);
            dc->DrawText(titleText, &r, format | (width < titleWidth ? DT_END_ELLIPSIS : 0));
        }
        drawn = r;
    };
    // With a room of 400 from x = 100, a title of 120 and a page text of 80, the title starts at
    // 100 + (400 - 200) / 2 = 200 and the page text at 320. A room of 150 takes the title alone,
    // at 115. The comparison is strict: a room of exactly 200 already drops the page text.
    if (room.Width() > titleWidth + pageWidth) {
        const int left = room.left + (room.Width() - titleWidth - pageWidth) / 2;
        drawTitle(left, titleWidth);
        if (!pageText.IsEmpty()) {
            CRect r(left + titleWidth, area.top, left + titleWidth + pageWidth, area.bottom);
            dc->SelectObject(&textFont);
            dc->SetTextColor(kPageColor);
            dc->DrawText(pageText, &r, format);
            drawn.right = r.right;
        }
    } else if (room.Width() > titleWidth) {
        drawTitle(room.left + (room.Width() - titleWidth) / 2, titleWidth);
    } else if (!picture && room.Width() > TextWidth(dc, titleFont, "...")) {
        // Too narrow for the whole title: as much of it as fits, with "...".
        dc->SelectObject(&titleFont);
        CRect fit = room;
        // DT_CALCRECT only measures and draws nothing. The result is capped to the room, and a
        // width below titleWidth makes drawTitle add the dots.
        dc->DrawText(titleText, &fit, format | DT_END_ELLIPSIS | DT_CALCRECT);
        const int width = std::min(fit.Width(), room.Width());
        if (width > 0) drawTitle(room.left + (room.Width() - width) / 2, width);
    }
    // Both fonts are locals, and GDI cannot delete a font that is still selected, so the old one
    // goes back before they are destroyed.
    dc->SelectObject(old);
    *areaIn = drawn;
    return 1;
}

namespace {

// The window buttons keep the right end of the area; the Top group, when
// it has buttons, lies left of them.
CRect WindowButtonsArea(const CRect& area) {
    // With buttons 90 wide, an area from 700 to 1000 gives 910 to 1000. An area narrower than the
    // buttons is returned whole instead of starting left of itself.
    return CRect(std::max(area.left, area.right - TitleButtons::Width()), area.top, area.right, area.bottom);
}

}  // namespace

int PaintTitleButtons(CDC* dc, RECT* area) {
    if (!dc || !area) return 0;
    TopBarButtonGroup& top = TopButtons();
    const CRect windowButtons = WindowButtonsArea(CRect(*area));
    if (!top.Buttons().empty()) {
        const CRect group(area->left, area->top, windowButtons.left, area->bottom);
        top.SetRect(group, 1);
        top.PaintRightToLeft(dc, group.left, group.top, group.right, &LoadTopBarSettings());
    }
    // The layout comes before Paint and also supplies the places that GetTitleButtonRects reports.
    Buttons().Layout(windowButtons);
    CWnd* main = GetMainFrameWnd();
    Buttons().Paint(dc, main && main->GetSafeHwnd() && main->IsZoomed());
    return 1;
}

// Everything left of the window buttons belongs to the Top group if it has buttons; without a bar
// there is no dividing line and the group takes all. A press returns 1 even between buttons, a
// double click only on a button, and a move returns 0.
int OnTitleButtonMouse(CMenuBarCtrl* bar, int x, int y, UINT, int, UINT message) {
    TopBarButtonGroup& top = TopButtons();
    const CRect area = bar ? CRect(bar->GetButtonAreaRect()) : CRect();
    if (!top.Buttons().empty() && (!bar || x < WindowButtonsArea(area).left)) {
        switch (message) {
            case WM_MOUSEMOVE: top.OnMouseMove(x, y, bar); return 0;
            case WM_LBUTTONDOWN:
                if (TopBarButton* button = top.HitTest(x, y)) button->OnClick(MainWindow(bar));
                return 1;
            case WM_LBUTTONDBLCLK: return top.HitTest(x, y) ? 1 : 0;
            default: return 0;
        }
    }
    if (!top.Buttons().empty() && message == WM_MOUSEMOVE) top.OnMouseMove(x, y, bar);  // leaves the group
    TitleButtons& buttons = Buttons();
    // The bar may have changed size since the last paint, so the places are worked out anew before
    // the hit test.
    if (bar) buttons.Layout(WindowButtonsArea(area));
    const int hit = buttons.HitTest(CPoint(x, y));
    switch (message) {
        case WM_MOUSEMOVE:
            // Repaints only when the mouse has passed to another button, not at each move.
            if (hit != buttons.Hover() && bar) {
                buttons.SetHover(hit);
                bar->Invalidate();
            }
            return 0;
        case WM_LBUTTONDOWN:
            if (hit >= 0) TitleButtons::Perform(hit, MainWindow(bar));
            return 1;
        case WM_LBUTTONDBLCLK: return hit >= 0 ? 1 : 0;
        default: return 0;
    }
}

// Serves two purposes: request 1 paints the logo at the area's height and returns 0, while another
// value only asks for the width to keep free, for which dc and area may be null.
int MenuBarLeftArea(CDC* dc, RECT* area, int request, int, int) {
    if (request != 1) return Settings().leftWidth;
    if (dc && area)
        DrawSkinBitmap(dc, area->left, area->top, "LeftLogo.bmp", 2, MakeSkinDrawMode(2, area->bottom - area->top));
    return 0;
}

int OnMenuBarMouse(CMenuBarCtrl* bar, int, int x, int, int, UINT messageAndArea) {
    CWnd* main = MainWindow(bar);
    if (!main || !main->GetSafeHwnd()) return 0;
    // Two values share the argument: 0x00010201 is area 1 with WM_LBUTTONDOWN (0x0201).
    const UINT message = LOWORD(messageAndArea);
    const UINT area = HIWORD(messageAndArea);
    switch (message) {
        case WM_LBUTTONDBLCLK:
            main->ShowWindow(main->IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
            if (bar) bar->Invalidate();
            return 1;
        case WM_LBUTTONDOWN: {
            const int loaded = PictureSize(SettingFile("title_icon.bmp")).cx;
            const int iconWidth = loaded > 0 ? loaded : kDefaultIconWidth;
            // Tested before the maximized check, so the icon also works in a maximized window.
            // Both bounds are exclusive: a width of 16 answers for x from 1 to 15.
            if (area == 1 && x > 0 && x < iconWidth) return LaunchCompanionBrowser(main);
            if (main->IsZoomed()) return 0;
            // Windows takes this for a press on a real title bar and starts moving the window. It
            // is posted, so this handler returns before the move begins.
            main->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
            return 1;
        }
        default: return 0;
    }
}

void ResetMenuBarCaptionForTesting() {
    Settings() = CaptionSettings{};
    Buttons() = TitleButtons{};
    // Goes through TopGroup, since TopButtons would load the configuration only to have it thrown
    // away.
    TopGroup() = TopBarButtonGroup{};
    ResetTopBarSettingsForTesting();
}

std::vector<CRect> GetTitleButtonRects() {
    std::vector<CRect> rects;
    // Null buttons and empty rectangles are left out, here and below, so a position in the result
    // is not a button's number.
    for (const auto& button : TopButtons().Buttons())
        if (button && !button->rect.IsRectEmpty()) rects.push_back(button->rect);
    for (int i = 0; i < TitleButtons::kCount; ++i)
        if (!Buttons().GetRect(i).IsRectEmpty()) rects.push_back(Buttons().GetRect(i));
    return rects;
}

int GetTitleButtonsWidth() {
    const TopBarButtonGroup& top = TopButtons();
    // The window buttons always count; the Top group's extent is added to them, not put in their
    // place.
    return TitleButtons::Width() + (top.Buttons().empty() ? 0 : top.Extent());
}
