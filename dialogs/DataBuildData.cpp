#include "dialogs/DataBuildData.h"

#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CDataBuildData::IDD;
    t.caption = "生成数据";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 263, 169};
    t.items = {
        DialogItem("Static", CDataBuildData::IDC_NOTE, CDataBuildData::kNote, WS_VISIBLE | SS_LEFT, {16, 16, 232, 24}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNCREATE(CDataBuildData, CNuvPropertyPage)

CDataBuildData::CDataBuildData() : CNuvPropertyPage(IDD) {}
