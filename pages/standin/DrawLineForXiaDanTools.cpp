#include "pages/standin/DrawLineForXiaDanTools.h"

#include "platform/ui/Resources.h"

namespace {
ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CDrawLineForXiaDanTools::IDD;
    t.caption = "画线下单";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 120};
    RegisterDialogTemplate(std::move(t));
});
}  // namespace

CDrawLineForXiaDanTools::CDrawLineForXiaDanTools(CWnd* view, int value)
    : CNuvBaseDialog(IDD, view), m_pView(view), m_nValue(value) {}

BOOL CDrawLineForXiaDanTools::CreateWindowFor(CWnd* view) { return Create(IDD, view); }
