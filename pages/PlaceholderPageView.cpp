/*
 * Paints a black page with a short notice on it when the view holds no chart objects. DrawOverlay
 * asks PlaceholderText for the words, which go first by the view's class and then by the page kind
 * in the current request; the class leads to its page name through the page template rows.
 */
#include "pages/PlaceholderPageView.h"

#include "pages/PageTemplates.h"
#include "pages/PageKinds.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CPlaceholderPageView, CViewCutPage)
IMPLEMENT_DYNCREATE(CViewFinanceAnalysis, CPlaceholderPageView)

namespace {

// The major-index page kinds; their regions come with the index pages.
bool IsIndexPageKind(LONG kind) { return kind >= 16 && kind <= 34; }

}  // namespace

bool IsPlaceholderViewClass(const CRuntimeClass* viewClass) {
    static const CRuntimeClass* const kPlaceholders[] = {
        RUNTIME_CLASS(CViewFinanceAnalysis),
    };
    for (const CRuntimeClass* placeholder : kPlaceholders)
        if (viewClass == placeholder) return true;
    return false;
}

CString CPlaceholderPageView::PlaceholderText() {
    if (IsPlaceholder()) {
        CString name;
        for (const PageTemplateRow& row : kPageTemplateRows)
            if (row.viewClass == GetRuntimeClass()) name = GetSystemPageName(row.commandId);
        if (name.IsEmpty()) return "此页面尚未完成。";
        CString text;
        text.Format("「%s」页面尚未完成。", name.GetString());
        return text;
    }
    // The major-index kinds leave the page without a region until the index
    // pages are built.
    if (IsIndexPageKind(GetPageRequest().m_lId)) return "大盘分析图尚未完成。";
    return CString();
}

void CPlaceholderPageView::DrawOverlay(CDC* pDC, const CRect& rect) {
    if (!m_objects.empty()) return;
    // Filled before the text is fetched, so a page without a notice still gets its black ground.
    pDC->FillSolidRect(&rect, RGB(0, 0, 0));
    const CString text = PlaceholderText();
    if (text.IsEmpty()) return;
    pDC->SetTextColor(RGB(192, 192, 192));
    pDC->SetBkMode(TRANSPARENT);
    CRect textRect(rect.left + 8, rect.top + 8, rect.right - 8, rect.top + 40);
    // DT_NOPREFIX keeps an ampersand in a page name as a plain character.
    pDC->DrawText(text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
