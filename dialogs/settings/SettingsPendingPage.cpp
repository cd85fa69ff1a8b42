/*
 * Registers one child dialog template for each row of a small table, captioned with the row's
 * title and holding a single static text built from it; the page class only passes its template id
 * on to the base.
 */
#include "dialogs/settings/SettingsPendingPage.h"

#include "platform/ui/Resources.h"

namespace {

struct PendingPage {
    UINT id;
    const char* title;
};
constexpr PendingPage kPendingPages[] = {{30851, "自定义键盘"}};

ResourceRegistrar s_templates([] {
    for (const PendingPage& page : kPendingPages) {
        DialogTemplate t;
        t.id = page.id;
        t.caption = page.title;
        t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
        t.rect = RECT{0, 0, 280, 180};
        const CString note = CString(page.title) + "：本版本暂未提供此页的设置。";
        t.items.push_back(DialogItem("Static", 0xFFFF, note.GetString(), WS_VISIBLE | SS_LEFT, {16, 16, 248, 24}));
        RegisterDialogTemplate(std::move(t));
    }
});

}  // namespace

CSettingsPendingPage::CSettingsPendingPage(UINT templateId, CWnd* parent) : CVqPropertyPageBase(templateId, parent) {}
