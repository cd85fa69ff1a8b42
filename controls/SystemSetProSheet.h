// The system settings sheet ("系统设置"): nine pages in a fixed order, each
// known by its dialog id (130 风格设置, 30853 字体设置, 294 基本参数设置,
// 10102 高级参数设置, 10161 实时解盘设置, 10020 外部程序, 30849 定义常用指标,
// 10091 指标组合设置, 30851 自定义键盘). The pages are placeholders that say
// in Chinese that their settings are not provided yet; the sheet opens on
// the page a command names.
#pragma once

#include <array>
#include <functional>

#include "controls/NuvPropertyPage.h"
#include "controls/VqPropertySheetBase.h"

// One page of the sheet: its template carries the title and a note.
class CSystemSetPage : public CNuvPropertyPage {
public:
    explicit CSystemSetPage(UINT templateId) : CNuvPropertyPage(templateId) {}
    UINT TemplateId() const { return m_psp.nIDTemplate; }
};

class CSystemSetProSheet : public CVqPropertySheetBase {
public:
    static constexpr std::array<UINT, 9> kPageIds = {130, 30853, 294, 10102, 10161, 10020, 30849, 10091, 30851};

    CSystemSetProSheet(CWnd* parent, UINT startPage);
    ~CSystemSetProSheet() override;

    // The position the sheet opens on: a value below the page count is a
    // position, a larger one a page id; one that matches nothing gives 0.
    static int StartPosition(UINT startPage);
    // Runs the sheet; tests replace the runner to read it without a loop.
    static std::function<INT_PTR(CSystemSetProSheet&)>& Runner();
    CWnd* Owner() const { return m_owner; }
    CSystemSetPage* Page(size_t position) const { return position < m_pages.size() ? m_pages[position] : nullptr; }

private:
    CWnd* m_owner;
    std::array<CSystemSetPage*, kPageIds.size()> m_pages{};
};

// Runs the settings sheet over parent, opened on startPage; the modal result.
INT_PTR SetupOptionsDialog(CWnd* parent, UINT startPage);
