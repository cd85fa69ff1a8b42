// The marks of a bar's event flags: trading-signal bitmaps with the line
// that links consecutive signals, and the image marks of the other events.
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ui/ImageListItem.h"
#include "chart/painter/BitmapFile.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "formula/DataSourceRecords.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

namespace {

struct SignalKind {
    DWORD flag;
    const char* file;
    bool below;  // open signals sit below the bar, close signals above
};

// The order is the drawing order when a bar carries several signals, which decides how their marks
// stack and link.
constexpr SignalKind kSignals[] = {
    {0x4000, "程序化\\开多.bmp", true},
    {0x8000, "程序化\\开空.bmp", true},
    {0x10000, "程序化\\平多.bmp", false},
    {0x20000, "程序化\\平空.bmp", false},
};

}  // namespace

// Links signals across calls through m_nLastSignal and m_ptLastSignal, so bars must come in
// sequence order for the lines to appear. rect is a copy, and its shifts do not reach the caller.
void CChartPainterEx::DrawSignalMarks(int x, int plotBottom, RECT rect, const BarRecord& bar) {
    if (!m_pDC) return;
    CDC* dc = m_pDC;
    CImageList* list = chartenv::ImageList();
    auto image = [&](int index, int ix, int iy) {
        if (list) DrawImageListItem(list, dc, index, ix, iy, 1, RECT{});
    };
    if (bar.m_dwFlags & 0x1) image(56, x - 8, m_nTop + 1);
    // Without this record the signal bitmaps are still drawn, but they neither get a link nor
    // change the remembered signal.
    const auto* extra = handles::ResolveAs<BarExtraRecord>(bar.m_dwExtraHandle, kBarExtraHandleKind);
    for (const SignalKind& signal : kSignals) {
        if (!(bar.m_dwFlags & signal.flag)) continue;
        CString path = GetDirectory(39);
        path += signal.file;
        int anchor;
        if (signal.below) {
            // The shift adds up within one bar: from a bottom of 100, two open signals are placed
            // at 104 and 108.
            rect.bottom += 4;
            const POINT end = DrawBitmapFile(dc, x, rect.bottom, path.GetString(), 0, 3);
            anchor = signal.flag == 0x4000 ? end.y - 8 : rect.bottom;
        } else {
            rect.top -= 4;
            const POINT end = DrawBitmapFile(dc, x, rect.top, path.GetString(), 0, 4);
            anchor = signal.flag == 0x10000 ? rect.top - 8 : end.y;
        }
        if (!extra) continue;
        // -1 means no earlier signal. After sequence 3, a signal with 4 is linked; a second mark
        // of the same bar also has 4 and gets no line.
        if (m_nLastSignal != -1 && m_nLastSignal < extra->m_nSequence) {
            dc->MoveTo(m_ptLastSignal);
            dc->LineTo(x, anchor);
        }
        // Updated even when no line was drawn, so the next link starts from this mark.
        m_nLastSignal = extra->m_nSequence;
        m_ptLastSignal = POINT{x, anchor};
    }
    if (bar.m_dwFlags & 0x1000) image(33, x - 4, plotBottom - 1);
    if (bar.m_dwFlags & 0x100) image(22, x - 4, plotBottom - 1);
    if (bar.m_dwFlags & 0x400) image(42, x - 8, plotBottom - 33);
    if (bar.m_dwFlags & 0x80) {
        // The backward option wins when both are on, and image 11 follows whichever applies, or
        // neither.
        if (GetEnvironment()->TestOptionMask(kOptionBackwardExRights, 0)) image(97, x + 3, plotBottom - 16);
        else if (GetEnvironment()->TestOptionMask(kOptionAutoExRights, 0)) image(98, x - 18, plotBottom - 16);
        image(11, x - 8, plotBottom - 1);
    }
}
