/*
 * Builds the settings property sheet from two parallel lists, page ids and titles. A registrar
 * makes one placeholder dialog template per id, the constructor adds one page per id in the same
 * order, and SetupOptionsDialog turns a position or page id into the opening page and runs the
 * sheet on the stack.
 */
#include "controls/SystemSetProSheet.h"

#include <iterator>

#include "platform/ui/Resources.h"

namespace {

constexpr const char* kTitles[] = {"风格设置",     "字体设置",   "基本参数设置", "高级参数设置", "实时解盘设置",
                                   "外部程序",     "定义常用指标", "指标组合设置", "自定义键盘"};
// Titles and ids are paired by index, so a page added to one list alone must stop the build.
static_assert(std::size(kTitles) == CSystemSetProSheet::kPageIds.size());

ResourceRegistrar s_templates([] {
    for (size_t i = 0; i < CSystemSetProSheet::kPageIds.size(); ++i) {
        DialogTemplate t;
        t.id = CSystemSetProSheet::kPageIds[i];
        t.caption = kTitles[i];
        t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
        t.rect = RECT{0, 0, 280, 180};
        const CString note = CString(kTitles[i]) + "：本版本暂未提供此页的设置。";
        t.items.push_back(DialogItem("Static", 0xFFFF, note.GetString(), WS_VISIBLE | SS_LEFT, {16, 16, 248, 24}));
        RegisterDialogTemplate(std::move(t));
    }
});

}  // namespace

CSystemSetProSheet::CSystemSetProSheet(CWnd* parent, UINT startPage)
    : CVqPropertySheetBase("系统设置", parent, static_cast<UINT>(StartPosition(startPage))), m_owner(parent) {
    for (size_t i = 0; i < kPageIds.size(); ++i) {
        m_pages[i] = new CSystemSetPage(kPageIds[i]);
        AddPage(m_pages[i]);
    }
}

CSystemSetProSheet::~CSystemSetProSheet() {
    for (CSystemSetPage*& page : m_pages) {
        // The sheet made these pages with new and keeps the pointers, so it deletes them itself.
        delete page;
        page = nullptr;
    }
}

int CSystemSetProSheet::StartPosition(UINT startPage) {
    // The two meanings of the argument cannot clash while each id is above 8: 2 is position 2, 294
    // is found at index 2, and 9999 matches nothing and gives 0.
    if (startPage < kPageIds.size()) return static_cast<int>(startPage);
    for (size_t i = 0; i < kPageIds.size(); ++i)
        if (kPageIds[i] == startPage) return static_cast<int>(i);
    return 0;
}

std::function<INT_PTR(CSystemSetProSheet&)>& CSystemSetProSheet::Runner() {
    static std::function<INT_PTR(CSystemSetProSheet&)> runner;
    return runner;
}

INT_PTR SetupOptionsDialog(CWnd* parent, UINT startPage) {
    CSystemSetProSheet sheet(parent, startPage);
    if (CSystemSetProSheet::Runner()) return CSystemSetProSheet::Runner()(sheet);
    return sheet.DoModal();
}
