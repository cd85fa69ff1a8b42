// The tab strip of a quote-table window: the strip whose fixed items open the
// market, block and ranking menus of the quote tables.
#pragma once

#include "bars/tabs/ExternalOrderMenu.h"
#include "bars/tabs/NuvCoolTab.h"

#include <vector>

#include "platform/CString.h"

// Tab definition commands of the quote tables' strip.
constexpr UINT kSetTabsCommand = 27881;         // "设置Tab标签"
constexpr UINT kSetCategoriesCommand = 27882;   // "设置商品分类"

class CTableTabStrip : public CNuvCoolTab {
public:
    explicit CTableTabStrip(DWORD style = kTabTop) : CNuvCoolTab(style) {}

    // 27881: edit the table's tabs (a page of split style edits its own
    // definitions, any other page the name of its tab set); 27882: add a
    // block chosen by the block wizard as a tab. 27870-27880 do nothing.
    void OnTabMenuCommand(UINT command) override;
    int GetDropDownKind(const CoolTabItem* item) const override;

protected:
    int ShowFixedItemMenu(CoolTabItem* item, CPoint screen) override;
    BOOL HasTabDefinitionMenu() const override;
    BOOL OnDropDownClick(CoolTabItem* item, CPoint point) override;
    int ShowDropDown(CoolTabItem* item, CPoint screen) override;
};

// The menu of a strip's fixed item by its id, at a screen point, for the
// page frame: 0x1 the Shanghai and Shenzhen kinds (with 0x100000 in kind
// also excluding the others), 0x2, 0x4, 0x8, 0x10 the markets of the Hong
// Kong, futures, foreign and currency classes that have code tables, 0x20
// the system blocks (the caption naming a category of block.def narrows
// them), 0x40 the user's blocks, 0x80 the rankings. The chosen command
// goes to the frame. 0 for any other id.
int ShowFixedItemMenuAt(CWnd* frame, CPoint screen, DWORD id, DWORD kind, const CString& caption);

class ReportTabRecord;
// The drop-down of a report tab with entries at a screen point: the chosen
// entry becomes the owning table's report (its ShowReport result; 0 when
// nothing was chosen).
int ShowReportTabDropDown(ReportTabRecord* record, CPoint screen);

// The block wizard of the strip: the wizard dialog the program installs at
// start-up, or a replacement (tests); IDCANCEL without one. On IDOK the
// name holds the chosen block.
using BlockWizardRunner = int (*)(CWnd* owner, CString& blockName);
void SetBlockWizardRunner(BlockWizardRunner runner);
int RunBlockWizard(CWnd* owner, CString& blockName);

// The tab-set names shown for the market classes ("1000" "沪深股票" ...), and
// back; other texts unchanged.
CString MarketCaptionToName(const CString& caption);
CString MarketNameToCaption(const CString& name);
