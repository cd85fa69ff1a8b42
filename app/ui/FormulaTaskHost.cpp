/*
 * Turns a window's request into a CLargeSettings task that the caller owns and gives back to
 * FreePluginTask. NewPluginTask picks one of two shapes by the number of items, and MakeItem
 * copies each item's fields for both. The window slots and the price unit are separate small
 * services beside it.
 */
#include "app/ui/FormulaTaskHost.h"

#include <memory>

#include "app/LargeSettings.h"
#include "app/ui/TaskPluginRecords.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "frames/FrameAnswerRoad.h"
#include "frames/TaskCodes.h"
#include "platform/ui/Wnd.h"

namespace {

std::unique_ptr<CGroupItem> MakeItem(const TaskItemSpec& spec) {
    auto item = std::make_unique<CGroupItem>();
    item->m_strName = spec.formula;
    item->m_lValue = spec.type;
    item->m_extra.m_bFlag = static_cast<BYTE>(spec.kind);
    item->m_strName2 = spec.lineA;
    item->m_extra.m_strFirst = spec.lineB;
    item->m_extra.m_strSecond = spec.lineC;
    item->SetPeriod(spec.period, nullptr);
    return item;
}

}  // namespace

CLargeSettings* NewPluginTask(const TaskDescriptorSpec* spec) {
    if (!spec || spec->items.empty()) return nullptr;
    auto task = std::make_unique<CLargeSettings>();
    // The window's own flags only: never a selection or another engine job.
    const WORD own = spec->flags & (CLargeSettings::kTaskAllBars | CLargeSettings::kTaskKeepSignals |
                                    CLargeSettings::kTaskExRights);
    // One item goes straight into m_pItem; two or more become one group in a group list. m_wKind
    // has to name the same shape, and allItems is used for a group alone.
    if (spec->items.size() == 1) {
        task->m_wKind = CLargeSettings::kSingleItem | own;
        task->m_pItem = MakeItem(spec->items.front());
    } else {
        task->m_wKind = CLargeSettings::kGroupList | own;
        auto group = std::make_unique<CNamedGroup>();
        group->m_bFlag = spec->allItems ? 1 : 0;
        for (const TaskItemSpec& item : spec->items) group->m_items.push_back(MakeItem(item));
        task->m_pGroups = std::make_unique<CGroupList>();
        task->m_pGroups->m_groups.push_back(std::move(group));
    }
    // The task gets a vector of its own, so it does not lean on the request's lifetime.
    task->m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(spec->range);
    task->m_lStartDate = spec->startDate;
    task->m_lEndDate = spec->endDate;
    return task.release();
}

void FreePluginTask(CLargeSettings* task) { delete task; }

void SetPluginSelectionWindow(HWND window, int taskHost) {
    CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr;
    SelectionWindowSlot() = window;
    // A null window clears both slots; a window with taskHost 0 changes the selection slot and
    // leaves the task host as it was.
    if (!window || taskHost) TaskHostWindowSlot() = wnd;
}

int PluginPriceUnit(const void* stock) {
    const auto* info = static_cast<const StockInfo*>(stock);
    const int unit = info ? GetPriceUnitOfCode(&info->m_code) : 0;
    // A null stock or a unit of 0 or less gives 1000, so the result is always positive.
    return unit > 0 ? unit : 1000;
}
