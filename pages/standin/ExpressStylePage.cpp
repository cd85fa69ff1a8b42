/*
 * Registers the template of a small dialog with an OK and a Cancel button during static
 * initialisation, so that the constructor can refer to it by its number alone.
 */
#include "pages/standin/ExpressStylePage.h"

#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CExpressStylePage::IDD;
    t.caption = "指标线条颜色修改";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 40};
    t.items = {
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {86, 18, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {143, 18, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CExpressStylePage::CExpressStylePage(CWnd* parent) : AnswerableDialog(IDD, parent) {}
