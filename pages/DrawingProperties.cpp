// The drawing-properties sheet the drawing tools open through their host:
// line style, ratio lines and text pages, and the drawing-order list window.
#include <cstring>

#include "platform/GbkText.h"

#include "chart/drawing/DrawLineBase.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "controls/VqPropertySheetBase.h"
#include "dialogs/settings/LineStatPage.h"
#include "dialogs/settings/LineStylePage.h"
#include "dialogs/settings/TextAndFont.h"
#include "dialogs/trading/DrawLineForXiaDanTools.h"
#include "pages/VqBaseView.h"

namespace {

// Non-null only while DoModal below is running, so a null result means that no such sheet is open.
CPropertySheet* g_runningSheet = nullptr;

// Ties the pointer to a scope: the sheet is a local of ShowDrawingProperties, and the destructor
// clears the pointer on every way out of the block, before the sheet itself is gone.
struct RunningSheet {
    explicit RunningSheet(CPropertySheet* sheet) { g_runningSheet = sheet; }
    ~RunningSheet() { g_runningSheet = nullptr; }
};

}  // namespace

CPropertySheet* RunningDrawingPropertiesSheet() { return g_runningSheet; }

// Collects pointers from the record list first, then builds a sheet with just the pages that have
// data and writes the edits back through the same pointers on IDOK. An order-list record ends the
// walk early: the result is then the panel's address, or 0 if its window could not be made,
// instead of a dialog result.
INT_PTR CVqBaseView::ShowDrawingProperties(const DrawingPropertyRecord* records) {
    CVqBase* repaint = nullptr;
    void* pen = nullptr;
    size_t penSize = 0;
    const char* section = nullptr;
    double* ratios = nullptr;
    CDrawLineBase* line = nullptr;
    char* text = nullptr;
    int textSize = 0;
    DrawingFontBlock* font = nullptr;
    // The list ends at a record with kind 0 and no data; a null list gives a sheet with the style
    // page alone. If a kind occurs twice, the later usable record wins.
    for (const DrawingPropertyRecord* r = records; r && (r->kind != 0 || r->data); ++r) {
        if (!r->data) continue;
        switch (r->kind) {
            case kPropRepaintObject: repaint = static_cast<CVqBase*>(r->data); break;
            case kPropPenBlock:
                // A block that is too short leaves pen null, which skips both the load and the
                // store further down.
                if (r->size >= static_cast<int>(CLineStylePage::kPenBlockBytes)) {
                    pen = r->data;
                    penSize = static_cast<size_t>(r->size);
                }
                break;
            case kPropStyleSection: section = static_cast<const char*>(r->data); break;
            case kPropRatios:
                if (r->size >= static_cast<int>(sizeof(double) * CLineStatPage::kLevelCount))
                    ratios = static_cast<double*>(r->data);
                break;
            case kPropLineObject: line = static_cast<CDrawLineBase*>(r->data); break;
            case kPropText:
                text = static_cast<char*>(r->data);
                textSize = r->size;
                break;
            case kPropOrderList: {
                if (r->size < static_cast<int>(sizeof(DrawingOrderPanelRecord))) break;
                const auto& record = *static_cast<const DrawingOrderPanelRecord*>(r->data);
                auto* window = new CDrawLineForXiaDanTools(this, record);
                // Until creation succeeds the window belongs to this method; afterwards nothing
                // here deletes it.
                if (!window->CreateWindowFor(this)) {
                    delete window;
                    return 0;
                }
                // Converted to the interface before the integer cast, because the interface part
                // may lie at another address than the whole object. Callers must cast the result
                // back to IDrawOrderPanel*.
                IDrawOrderPanel* panel = window;
                if (record.panel) *record.panel = panel;
                return reinterpret_cast<INT_PTR>(panel);
            }
            case kPropTextPage:
                if (r->size >= static_cast<int>(sizeof(DrawingFontBlock))) font = static_cast<DrawingFontBlock*>(r->data);
                break;
            default: break;
        }
    }

    CVqPropertySheetBase sheet("属性", this);
    CLineStylePage stylePage;
    CLineStatPage levelPage;
    CTextAndFont textAndFont;
    if (pen) stylePage.LoadPenBlock(pen, penSize);
    sheet.AddPage(&stylePage);
    if (ratios) {
        // The page edits a copy, so cancelling leaves the caller's ratios alone.
        std::memcpy(levelPage.m_levels, ratios, sizeof(levelPage.m_levels));
        sheet.AddPage(&levelPage);
        // Pages count from 0 and the style page is always added first, so 1 opens the sheet on the
        // ratios.
        sheet.m_psh.nStartPage = 1;
    }
    if (font) {
        textAndFont.m_pFont = font;
        // A sized field may be full and have no terminator, hence the bounded length. Without a
        // size the text must be terminated, and it is not written back later.
        if (text) textAndFont.m_strText = textSize > 0 ? CString(text, static_cast<int>(strnlen(text, textSize))) : CString(text);
        sheet.AddPage(&textAndFont);
    }
    INT_PTR result = 0;
    {
        RunningSheet running(&sheet);
        result = sheet.DoModal();
    }
    if (result == IDOK) {
        if (pen) stylePage.StorePenBlock(pen, penSize);
        // The text goes back whole characters at a time; the font record was
        // changed in place by the font page.
        if (font && text && textSize > 0) gbk::CopyToField(text, static_cast<size_t>(textSize), textAndFont.m_strText.view(), false);
        if (ratios) {
            // The levels above 0 in their order, then zeros.
            int kept = 0;
            // Levels 0, 0.5, -1, 0.25 give ratios starting 0.5, 0.25, with kept at 2 before the
            // zeros are filled in.
            for (double value : levelPage.m_levels)
                if (value > 0) ratios[kept++] = value;
            while (kept < CLineStatPage::kLevelCount) ratios[kept++] = 0;
        }
        // Runs after the write-back, so the percents saved as defaults are the packed ones.
        if (section && line) {
            line->SaveDefaultFont(section);
            line->SaveDefaultStyle(section);
            if (ratios) CDrawLineBase::SavePercents(section, ratios, CLineStatPage::kLevelCount);
        }
        if (repaint) RedrawObject(repaint);
    }
    // The pages are destroyed before the sheet, which was declared first; removing them keeps it
    // from holding pointers to dead pages.
    sheet.RemovePage(&textAndFont);
    sheet.RemovePage(&levelPage);
    sheet.RemovePage(&stylePage);
    return result;
}
