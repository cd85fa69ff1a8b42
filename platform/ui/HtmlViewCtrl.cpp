#include "platform/ui/HtmlViewCtrl.h"

#include <QTextBrowser>

#include "platform/ui/detail/ControlWidget.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

class HtmlWidget : public Bridged<QTextBrowser> {
public:
    HtmlWidget(HWND h, QWidget* parent) : Bridged<QTextBrowser>(h, parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
};

HtmlWidget* ViewOf(CWnd* w) { return dynamic_cast<HtmlWidget*>(w ? w->Impl()->widget.data() : nullptr); }

bool HtmlDefault(CWnd* w, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    HtmlWidget* view = ViewOf(w);
    if (!view) return false;
    switch (msg) {
        case HVM_SETHTML:
            view->setHtml(ToQt(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            *r = TRUE;
            return true;
        case HVM_GETPLAINTEXT:
            if (auto* out = reinterpret_cast<CString*>(lParam)) *out = FromQt(view->toPlainText());
            *r = TRUE;
            return true;
        default: return false;
    }
}

QWidget* MakeHtml(CWnd* wnd, QWidget* parent, const CREATESTRUCT&) { return new HtmlWidget(wnd->m_hWnd, parent); }

struct Registrar {
    Registrar() {
        RegisterWidgetFactory(HTMLVIEW_CLASS, &MakeHtml);
        RegisterControlDefault(HTMLVIEW_CLASS, &HtmlDefault);
        RegisterTemplateControl(HTMLVIEW_CLASS, []() -> CWnd* { return new RuntimeControl<CHtmlViewCtrl>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CHtmlViewCtrl, CWnd)

CHtmlViewCtrl::CHtmlViewCtrl() = default;
CHtmlViewCtrl::~CHtmlViewCtrl() = default;
BOOL CHtmlViewCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(HTMLVIEW_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CHtmlViewCtrl::SetHtml(const char* gbkHtml) { ::SendMessage(m_hWnd, HVM_SETHTML, 0, reinterpret_cast<LPARAM>(gbkHtml)); }
CString CHtmlViewCtrl::GetPlainText() const {
    CString text;
    ::SendMessage(m_hWnd, HVM_GETPLAINTEXT, 0, reinterpret_cast<LPARAM>(&text));
    return text;
}
LRESULT CHtmlViewCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
