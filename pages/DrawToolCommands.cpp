// The base view's drawing-tool commands of the chart menus and tool bars.
#include "chart/figures/VqMinuteFigure.h"
#include "pages/VqBaseView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ToolWait.h"

namespace {

constexpr UINT kFirstDrawCommand = 30081;
constexpr UINT kLastTool = 30102;
constexpr UINT kLastDrawCommand = 30111;
constexpr DWORD kDrawingFigureId = 0x20000;

// Drawing commands of a figure, with the flag each is given.
struct FigureCommand {
    UINT id;
    int code;
    int flag;
    BOOL saveAfter;
};
constexpr FigureCommand kFigureCommands[] = {
    {30103, 4, 1, FALSE},  // list of drawings
    {30104, 3, 1, TRUE},   // delete all
    {30105, 0, 0, FALSE},  // properties
    {30106, 1, 0, FALSE},
    {30107, 2, 0, TRUE},  // delete the selected drawing
};

}  // namespace

BOOL CVqBaseView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= kFirstDrawCommand && id <= kLastDrawCommand) {
        OnDrawToolCommand(id);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

CVqDrawObj* CVqBaseView::GetDrawingFigure() const {
    return m_pActiveObj && (m_pActiveObj->m_dwState & kObjFigure) ? m_pActiveObj : nullptr;
}

CVqMinuteFigure* CVqBaseView::GetDrawingsFileFigure() const {
    if (auto* figure = dynamic_cast<CVqMinuteFigure*>(GetDrawingFigure())) return figure;
    // A page keeps the drawings of its price figure.
    return m_pCurrentCut ? dynamic_cast<CVqMinuteFigure*>(m_pCurrentCut->FindChildById(kDrawingFigureId)) : nullptr;
}

void CVqBaseView::SerializeFigureDrawings(int save) {
    CVqMinuteFigure* figure = GetDrawingsFileFigure();
    StockInfo* stock = GetCurrentStock();
    if (figure && stock) figure->SerializeDrawings(stock, save);
}

void CVqBaseView::OnDrawToolCommand(UINT id) {
    if (id >= kFirstDrawCommand && id <= kLastTool) {
        if (m_pActiveObj && (m_pActiveObj->m_dwState & kObjPanState)) {
            AfxMessageBox("在平移状态下不能画线!");
            return;
        }
        m_nPendingTool = static_cast<int>(id);
        // The first mouse or key message after the choice is taken here, so
        // the click after it starts the drawing.
        RunToolWait();
        return;
    }
    for (const FigureCommand& c : kFigureCommands) {
        if (c.id != id) continue;
        // The figure under the last click, else the page's figures in turn.
        // A page passes no properties command on: the drawing selected on
        // the page's price figure is the one meant.
        if (CVqDrawObj* figure = GetDrawingFigure()) figure->DrawToolCommand(this, c.code, c.flag);
        else if (c.code == 0 && GetDrawingsFileFigure()) GetDrawingsFileFigure()->DrawToolCommand(this, c.code, c.flag);
        else if (m_pCurrentCut) m_pCurrentCut->DrawToolCommand(this, c.code, c.flag);
        if (c.saveAfter) SerializeFigureDrawings(1);
        return;
    }
    if (id == 30108) {
        SerializeFigureDrawings(1);
    } else if (id == 30109) {
        // Reloading: the figure's drawings go, then its file is read again.
        CVqDrawObj* figure = GetDrawingFigure();
        if (!figure) figure = GetDrawingsFileFigure();
        if (figure) figure->DrawToolCommand(this, 3, 1);
        SerializeFigureDrawings(0);
    }
    // 30110 and 30111 do nothing.
}
