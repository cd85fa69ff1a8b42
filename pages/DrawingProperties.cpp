// The drawing-properties sheet the drawing tools open through their host:
// line style, ratio lines and text pages, and the drawing-order list window.
#include <cstring>

#include "platform/GbkText.h"

#include "chart/drawing/DrawLineBase.h"
#include "controls/DrawingPropertyPages.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "controls/VqPropertySheetBase.h"
#include "pages/VqBaseView.h"
#include "dialogs/trading/DrawLineForXiaDanTools.h"

namespace {

CPropertySheet* g_runningSheet = nullptr;

struct RunningSheet {
    explicit RunningSheet(CPropertySheet* sheet) { g_runningSheet = sheet; }
    ~RunningSheet() { g_runningSheet = nullptr; }
};

}  // namespace

CPropertySheet* RunningDrawingPropertiesSheet() { return g_runningSheet; }

INT_PTR CVqBaseView::ShowDrawingProperties(const DrawingPropertyRecord* records) {
    CVqBase* repaint = nullptr;
    LOGPEN* pen = nullptr;
    const char* section = nullptr;
    double* ratios = nullptr;
    CDrawLineBase* line = nullptr;
    char* text = nullptr;
    int textSize = 0;
    DrawingFontBlock* font = nullptr;
    bool textPage = false;
    for (const DrawingPropertyRecord* r = records; r && (r->kind != 0 || r->data); ++r) {
        if (!r->data) continue;
        switch (r->kind) {
            case kPropRepaintObject: repaint = static_cast<CVqBase*>(r->data); break;
            case kPropPenBlock:
                if (r->size >= static_cast<int>(sizeof(LOGPEN))) pen = static_cast<LOGPEN*>(r->data);
                break;
            case kPropStyleSection: section = static_cast<const char*>(r->data); break;
            case kPropRatios:
                if (r->size >= static_cast<int>(sizeof(double) * CLineStatPage::kRatioCount))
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
                if (!window->CreateWindowFor(this)) {
                    delete window;
                    return 0;
                }
                IDrawOrderPanel* panel = window;
                if (record.panel) *record.panel = panel;
                return reinterpret_cast<INT_PTR>(panel);
            }
            case kPropTextPage:
                textPage = true;
                if (r->size >= static_cast<int>(sizeof(DrawingFontBlock))) font = static_cast<DrawingFontBlock*>(r->data);
                break;
            default: break;
        }
    }

    CVqPropertySheetBase sheet("属性", this);
    CLineStylePage stylePage;
    CLineStatPage ratioPage;
    CTextAndFont textAndFont;
    if (pen) stylePage.m_pen = *pen;
    sheet.AddPage(&stylePage);
    if (ratios) {
        std::memcpy(ratioPage.m_ratios, ratios, sizeof(ratioPage.m_ratios));
        sheet.AddPage(&ratioPage);
        sheet.m_psh.nStartPage = 1;
    }
    if (textPage) {
        if (text) textAndFont.m_strText = textSize > 0 ? CString(text, static_cast<int>(strnlen(text, textSize))) : CString(text);
        if (font && font->face[0]) textAndFont.m_strFontName = CString(font->face, static_cast<int>(strnlen(font->face, sizeof font->face)));
        if (font && font->size > 0) textAndFont.m_nFontSize = font->size;
        sheet.AddPage(&textAndFont);
    }
    INT_PTR result = 0;
    {
        RunningSheet running(&sheet);
        result = sheet.DoModal();
    }
    if (result == IDOK) {
        if (pen) *pen = stylePage.m_pen;
        // The text and its font go back whole characters at a time.
        if (textPage && text && textSize > 0) gbk::CopyToField(text, static_cast<size_t>(textSize), textAndFont.m_strText.view(), false);
        if (textPage && font) {
            gbk::CopyToField(font->face, sizeof font->face, textAndFont.m_strFontName.view());
            font->size = textAndFont.m_nFontSize;
        }
        if (ratios) {
            // The positive values in their order, then zeros.
            int kept = 0;
            for (double value : ratioPage.m_ratios)
                if (value > 0) ratios[kept++] = value;
            while (kept < CLineStatPage::kRatioCount) ratios[kept++] = 0;
        }
        if (section && line) {
            line->SaveDefaultFont(section);
            line->SaveDefaultStyle(section);
            if (ratios) CDrawLineBase::SavePercents(section, ratios, CLineStatPage::kRatioCount);
        }
        if (repaint) RedrawObject(repaint);
    }
    sheet.RemovePage(&textAndFont);
    sheet.RemovePage(&ratioPage);
    sheet.RemovePage(&stylePage);
    return result;
}
