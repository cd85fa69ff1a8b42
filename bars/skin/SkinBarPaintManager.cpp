/*
 * Paints the frame bars from skin pictures through overrides that the installed paint manager
 * receives. The bool methods report whether a picture was really drawn, so that the caller can
 * fall back to the plain look, while sizes and colours start from the base class or the system
 * colours. No picture is held here: each paint asks for it by file name.
 */
#include "bars/skin/SkinBarPaintManager.h"

#include <algorithm>

#include "bars/MenuSkinColors.h"
#include "controls/SkinImages.h"
#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

namespace {

constexpr const char* kBarBack = "menu_back.bmp";

bool Stretch(CDC* dc, const CRect& rect, const char* file) {
    return dc && !rect.IsRectEmpty() &&
           StretchSkinBitmap(dc, rect.left, rect.top, rect.Width(), rect.Height(), file, CSkinBarPaintManager::kFace);
}

const char* MdiPicture(MdiButton button, bool hot) {
    switch (button) {
        case MdiButton::kClose: return hot ? "关闭2.bmp" : "关闭.bmp";
        case MdiButton::kMinimise: return hot ? "最小化2.bmp" : "最小化.bmp";
        case MdiButton::kRestore:
        case MdiButton::kMaximise: return hot ? "最大化2.bmp" : "最大化.bmp";
        case MdiButton::kHelp: break;
    }
    // The help button has no picture, and the null name makes PaintMdiButtonFace return false.
    return nullptr;
}

}  // namespace

CSize CSkinBarPaintManager::MdiButtonSize(bool smallMetrics) const {
    const CSize plain = CBarPaintManager::MdiButtonSize(smallMetrics);
    // The picture is compared with the full button, two larger each way than the size reported. A
    // plain 16 by 14 with a 20 by 15 picture gives max(18, 20) by max(16, 15), reported as 18 by
    // 14.
    CSize size(plain.cx + 2, plain.cy + 2);
    BITMAP picture{};
    if (GetSkinBitmapSize(&picture, "关闭2.bmp", kFace)) {
        size.cx = std::max(size.cx, static_cast<LONG>(picture.bmWidth));
        size.cy = std::max(size.cy, static_cast<LONG>(picture.bmHeight));
    }
    return CSize(size.cx - 2, size.cy - 2);
}

bool CSkinBarPaintManager::PaintMdiButtonFace(CDC* dc, MdiButton button, const CRect& rect, bool hot, bool,
                                              const MdiButtonsLayout&) {
    const char* file = MdiPicture(button, hot);
    return dc && file && DrawSkinBitmap(dc, rect.left, rect.top, file, kFace, 0);
}

bool CSkinBarPaintManager::PaintBarBackground(CControlBar*, CDC* dc, const CRect& client) {
    return Stretch(dc, client, kBarBack);
}

CString CSkinBarPaintManager::CaptionPictureName(const CString& caption) {
    // "File(&F)" gives "File"; a caption starting with the bracket gives an empty name, which
    // PaintCellFace must refuse before it adds a suffix.
    const int bracket = caption.Find('(');
    return bracket >= 0 ? caption.Left(bracket) : caption;
}

bool CSkinBarPaintManager::PaintCellFace(CDC* dc, const CRect& cell, const CString& caption,
                                         const BarCellState& state) {
    const CString name = CaptionPictureName(caption);
    if (name.IsEmpty()) return false;
    return Stretch(dc, cell, (name + (state.pressed ? ".bmp" : "2.bmp")).GetString());
}

void CSkinBarPaintManager::PaintCellBackground(CDC* dc, const CRect& cell, const BarCellState& state) {
    if (!dc || !(state.hot || state.pressed)) return;
    dc->FillSolidRect(&cell, GetMenuSkinColor("菜单-选中颜色", GetSysColor(COLOR_HIGHLIGHT)));
    const COLORREF border = GetMenuSkinColor("菜单-边框颜色", GetSysColor(COLOR_BTNSHADOW));
    dc->Draw3dRect(&cell, border, border);
}

COLORREF CSkinBarPaintManager::CellTextColor(const BarCellState& state) const {
    if (state.grayed) return GetSysColor(COLOR_GRAYTEXT);
    return GetMenuSkinColor("工具条-文本颜色", CBarPaintManager::CellTextColor(state));
}

void CSkinBarPaintManager::PaintDockArea(CControlBar*, CDC* dc, const CRect& client) { Stretch(dc, client, kBarBack); }

void InstallSkinBarPaintManager() {
    // Static, because the installed pointer has to stay valid after this function returns.
    static CSkinBarPaintManager manager;
    LoadMenuSkinColors();
    SetBarPaintManager(&manager);
}
