// CSkinBarPaintManager: the frame bars in the program's skin. Pictures come
// from the images folder of face 2 and are looked up at every paint; where
// one is missing the plain look stays:
//   - the MDI buttons: "关闭.bmp", "最大化.bmp" (restore and maximise),
//     "最小化.bmp", each hot as its "2" file; "关闭2.bmp" also sets the
//     buttons' size (its size less 2 when larger than the caption buttons);
//   - the menu bar inside the HTML menu bar and the dock area behind docked
//     bars: "menu_back.bmp" stretched over them;
//   - menu-bar cells: the caption up to its first "(" names a picture,
//     "<name>2.bmp" normally and "<name>.bmp" while its popup is open;
//     without one the caption is written in the skin's tool bar text colour.
#pragma once

#include "platform/ui/BarPaintManager.h"

class CSkinBarPaintManager : public CBarPaintManager {
public:
    static constexpr int kFace = 2;

    CSize MdiButtonSize(bool smallMetrics) const override;
    bool PaintMdiButtonFace(CDC* dc, MdiButton button, const CRect& rect, bool hot, bool pressed,
                            const MdiButtonsLayout& layout) override;
    bool PaintBarBackground(CControlBar* bar, CDC* dc, const CRect& client) override;
    bool PaintCellFace(CDC* dc, const CRect& cell, const CString& caption, const BarCellState& state) override;
    void PaintCellBackground(CDC* dc, const CRect& cell, const BarCellState& state) override;
    COLORREF CellTextColor(const BarCellState& state) const override;
    void PaintDockArea(CControlBar* bar, CDC* dc, const CRect& client) override;

    // The picture name of a caption: the text before its first "(".
    static CString CaptionPictureName(const CString& caption);
};

// Loads the skin colours of menus and bars and installs the skin manager
// for the process (the main frame does this once when it makes its bars).
void InstallSkinBarPaintManager();
