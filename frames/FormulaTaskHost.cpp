/*
 * Turns the plug-in's plain descriptions into task objects and monitor task files, and reads such
 * files back. NewPluginTask builds a task in memory, which FreePluginTask deletes. Monitor tasks
 * live as files, one per name and kind, where the kind picks the extension; they are listed, read,
 * written, switched and removed by name, with no list kept between calls. MakeItem and FillSpec
 * are the two directions of one mapping and must stay in step.
 */
#include "frames/FormulaTaskHost.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "app/LargeSettings.h"
#include "app/ui/TaskPluginRecords.h"
#include "app/DirectoryTable.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/MonitorTaskFiles.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "frames/FrameAnswerRoad.h"
#include "frames/TaskCodes.h"
#include "platform/FileSystem.h"
#include "tasks/FormulaMonitor.h"
#include "platform/ui/Wnd.h"

namespace {

// FillSpec reads these fields back, so a field moved here has to move there too. The kind is cut
// to one byte.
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
    // One item becomes a single-item task; two or more go into one group inside a group list.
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
    // The range is copied, so the task does not depend on the caller's spec after the return.
    task->m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(spec->range);
    task->m_lStartDate = spec->startDate;
    task->m_lEndDate = spec->endDate;
    return task.release();
}

void FreePluginTask(CLargeSettings* task) { delete task; }

void SetPluginSelectionWindow(HWND window, int taskHost) {
    CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr;
    SelectionWindowSlot() = window;
    // A window with taskHost 0 changes the selection slot alone, one with taskHost 1 changes both;
    // a null window clears both, whatever taskHost says.
    if (!window || taskHost) TaskHostWindowSlot() = wnd;
}

int PluginPriceUnit(const void* stock) {
    const auto* info = static_cast<const StockInfo*>(stock);
    const int unit = info ? GetPriceUnitOfCode(&info->m_code) : 0;
    // The result is at least 1, so callers can divide by it; a null stock or a unit of 0 gives
    // 1000.
    return unit > 0 ? unit : 1000;
}

namespace {

// Null for an unknown kind, which makes each caller below return 0 before it touches a file.
const char* MonitorExtension(int kind) {
    switch (kind) {
    case kIndicatorMonitor: return ".Indicate";
    case kSelectionMonitor: return ".SelectStock";
    default: return nullptr;
    }
}

// A task name becomes a file name: refused when it is empty, longer than
// the head's 31 bytes, "." or "..", or holds a character no file name may.
bool IsTaskFileName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > MonitorTaskHeader::kNameSize - 1 || name == "." || name == "..") return false;
    // Without separators or wildcards in the name, the folder, name and extension joined later
    // name one file in the task folder.
    return name.FindOneOf("\\/:*?\"<>|") < 0;
}

void FillSpec(const MonitorTaskHeader& header, const CLargeSettings& body, MonitorTaskSpec& spec) {
    // Without an item, the item part of the spec keeps what the caller had in it.
    if (const CGroupItem* item = body.m_pItem.get()) {
        spec.item.formula = item->m_strName;
        // Only the low byte is taken as the type: 0x0102 would read as 2.
        spec.item.type = static_cast<int>(item->m_lValue & 0xFF);
        spec.item.kind = item->m_extra.m_bFlag;
        spec.item.lineA = item->m_strName2;
        spec.item.lineB = item->m_extra.m_strFirst;
        spec.item.lineC = item->m_extra.m_strSecond;
        spec.item.period = item->m_wMarker;
    }
    spec.stocks.clear();
    if (const auto* stocks = body.m_stockSet.GetStocks())
        for (const StockInfoRecord& record : *stocks) spec.stocks.push_back(record.m_code.GetCode());
    const MonitorTaskSettings settings = MonitorTaskSettings::Of(body);
    // The enabled state comes from the file's header, while the settings below come from the body.
    spec.enabled = (static_cast<uint32_t>(header.m_lValues[0]) & kScheduleEnabled) != 0;
    // An empty path stands for no sound, the same rule that WritePluginMonitorTask follows.
    spec.soundFile = settings.playSound ? settings.soundPath : CString();
    spec.addToAlarmList = settings.addToAlarmList != 0;
    spec.keepMonitoring = settings.keepMonitoring != 0;
    spec.popUp = settings.passOn != 0;
    spec.timeWindow = settings.windowEnabled != 0;
    spec.windowStart = settings.windowStart;
    spec.windowEnd = settings.windowEnd;
    spec.barsToRequest = settings.barsToRequest;
}

int ListPluginMonitorTasks(int kind, std::vector<MonitorTaskEntry>* tasks) {
    const char* ext = MonitorExtension(kind);
    if (!ext || !tasks) return 0;
    tasks->clear();
    std::vector<CString> names;
    ListMonitorTaskNames(names, ext);
    for (const CString& name : names) {
        MonitorTaskHeader header;
        CLargeSettings body;
        MonitorTaskEntry entry;
        entry.name = name;
        // A file that cannot be loaded is still listed, marked as unreadable and not enabled, so
        // it does not silently vanish from the list.
        entry.readable = LoadMonitorTask(name, ext, &header, &body) == 1;
        entry.enabled = entry.readable && (static_cast<uint32_t>(header.m_lValues[0]) & kScheduleEnabled);
        tasks->push_back(entry);
    }
    return static_cast<int>(tasks->size());
}

int ReadPluginMonitorTask(int kind, const char* name, MonitorTaskSpec* spec) {
    const char* ext = MonitorExtension(kind);
    if (!ext || !name || !spec || !IsTaskFileName(name)) return 0;
    MonitorTaskHeader header;
    CLargeSettings body;
    if (LoadMonitorTask(name, ext, &header, &body) != 1) return 0;
    // The spec is filled only after a successful load; on failure the caller's copy is unchanged.
    spec->name = name;
    FillSpec(header, body, *spec);
    return 1;
}

int WritePluginMonitorTask(int kind, const MonitorTaskSpec* spec) {
    const char* ext = MonitorExtension(kind);
    if (!ext || !spec || !IsTaskFileName(spec->name)) return 0;
    CLargeSettings body;
    auto title = std::make_unique<CTaskNameString>();
    title->m_strName = spec->name;
    body.m_pObject = std::move(title);
    body.m_pItem = MakeItem(spec->item);
    body.m_pGroups = std::make_unique<CGroupList>();
    body.m_wKind = CLargeSettings::kSingleItem;
    std::map<CString, int> index;
    for (const CString& code : spec->stocks) {
        const StockInfo* stock = FindStockEx(code.GetString(), 0, SEARCH_CODE, false);
        // Codes that the stock search does not find are dropped, so a task read back can list
        // fewer stocks than were given.
        if (!stock) continue;
        const StockInfoRecord record = stock->ToRecord();
        body.m_stockSet.AddStock(&record, index);
    }
    TaskStockSetData& data = body.m_stockSet.m_data;
    data.m_lHead = spec->soundFile.IsEmpty() ? 0 : 1;
    std::memset(data.m_szText, 0, sizeof data.m_szText);
    // The copy stops one byte short of the zeroed buffer, so a path that is too long is cut and
    // still ends in a zero.
    std::memcpy(data.m_szText, spec->soundFile.GetString(),
                std::min<size_t>(static_cast<size_t>(spec->soundFile.GetLength()), sizeof data.m_szText - 1));
    // These slots are told apart only by position, so reordering them would change the meaning of
    // tasks already stored.
    data.m_lParams[0] = spec->addToAlarmList ? 1 : 0;
    data.m_lParams[1] = spec->keepMonitoring ? 1 : 0;
    data.m_lParams[2] = spec->popUp ? 1 : 0;
    data.m_lParams[3] = spec->timeWindow ? 1 : 0;
    data.m_lParams[4] = spec->windowStart;
    data.m_lParams[5] = spec->windowEnd;
    MonitorTaskSettings::SetBarsToRequest(body, spec->barsToRequest);
    MonitorTaskHeader header;
    // IsTaskFileName has limited the name to 31 bytes, so this copy stays inside the field and
    // leaves its last byte alone.
    std::memcpy(header.m_szName, spec->name.GetString(), static_cast<size_t>(spec->name.GetLength()));
    header.m_lValues[0] = spec->enabled ? static_cast<LONG>(kScheduleEnabled) : 0;
    files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).view());
    return LoadOrSaveMonitorTask(kMonitorTaskStore, spec->name, &header, &body, nullptr, ext);
}

int RemovePluginMonitorTask(int kind, const char* name) {
    const char* ext = MonitorExtension(kind);
    if (!ext || !name || !IsTaskFileName(name)) return 0;
    return files::DeleteFile((GetDirectory(DIR_INDICATE_CONDITION) + name + ext).view()) ? 1 : 0;
}

int EnablePluginMonitorTask(int kind, const char* name, int enabled) {
    const char* ext = MonitorExtension(kind);
    if (!ext || !name || !IsTaskFileName(name)) return 0;
    // Switching on passes the bit itself, switching off every bit but that one; for a bit of 4 the
    // low four bits would be 0100 and 1011.
    const LONG mask = enabled ? static_cast<LONG>(kScheduleEnabled) : ~static_cast<LONG>(kScheduleEnabled);
    return UpdateMonitorTaskFlags(name, &mask, false, enabled != 0, ext);
}

const StockInfo* FindPluginStock(const char* code) {
    return code && *code ? FindStockEx(code, 0, SEARCH_CODE, false) : nullptr;
}

}  // namespace

const FormulaTaskServices* GetFormulaTaskServices() {
    static const FormulaTaskServices table = {
        sizeof(FormulaTaskServices), ListPluginMonitorTasks, ReadPluginMonitorTask, WritePluginMonitorTask,
        RemovePluginMonitorTask,     EnablePluginMonitorTask, FindPluginStock,
    };
    return &table;
}
