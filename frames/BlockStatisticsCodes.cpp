/*
 * Serves the block statistics through numbered message codes. The tree is built first, one of its
 * groups is copied into a task descriptor and handed to the formula task, and the results then
 * come back one block at a time until a final message tells the selection window. The tree, the
 * selection window slot, the progress window pointer and one static run record are shared by the
 * handlers, so a start is refused for a group the tree does not have, and a result is dropped once
 * the run has been released.
 */
#include "frames/BlockStatisticsCodes.h"

#include <algorithm>
#include <memory>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/LargeSettings.h"
#include "controls/DlgWaitProgress.h"
#include "frames/FrameAnswerRoad.h"
#include "platform/Profile.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/ui/Wnd.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"

namespace {

constexpr const char* kAllBlocks = "所有板块";
constexpr int kBlockFileNames = 243;  // every block name of the block files
constexpr WORD kBlockStatisticsFlags = 0x2000;
constexpr DWORD kBriefWait = 10;

// Registering the same text gives the same message number to every window on the desktop, so one
// lookup is kept for the process.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// What a run holds while it lasts (released by code 12).
struct Statistics {
    int group = -1;
    // list points at the elements of this vector, so it must not grow or be reallocated while list
    // is in use.
    std::vector<TaskBlock> blocks;
    TaskBlockList list;
    std::unique_ptr<CLargeSettings> descriptor;
    std::vector<std::vector<double>> values;
};

Statistics& State() {
    static Statistics state;
    return state;
}

LRESULT SendToSelectionWindow(WPARAM code, LPARAM parameter) {
    const HWND window = SelectionWindowSlot();
    return window && ::IsWindow(window) ? ::SendMessage(window, CompileDataMessage(), code, parameter) : 0;
}

CString BlockFile(const char* name) { return GetDirectory(DIR_BLOCK) + name; }

std::vector<StockCode> BlockStocks(CEnvironment& env, const CString& block) {
    // Only the codes are kept, so the tree holds no StockInfo pointers that could go stale.
    std::vector<StockInfo*> stocks;
    env.LoadBlockFile(&stocks, block.GetString(), FALSE, nullptr);
    std::vector<StockCode> codes;
    for (const StockInfo* stock : stocks)
        if (stock) codes.push_back(stock->m_code);
    return codes;
}

// The sections of both block files, each once, in file order.
std::vector<CString> BlockSections() {
    std::vector<CString> sections;
    // Names are compared without regard to case: "Abc" in the system list and "ABC" in the user
    // list give one section, with the spelling and place of the first.
    for (const char* file : {kSystemBlockList, kUserBlockList})
        for (const CString& name : GetProfileSectionNames(BlockFile(file).GetString()))
            if (std::none_of(sections.begin(), sections.end(), [&](const CString& s) { return s.CompareNoCase(name) == 0; }))
                sections.push_back(name);
    return sections;
}

// The first group gets its block names here but stays unfilled; the section groups get only their
// names. Stocks are read later by FillGroup, one group at a time. The selection window receives
// the address of the shared tree, not a copy.
LRESULT RebuildTree() {
    std::vector<BlockTreeGroup>& tree = BlockTree();
    tree.clear();
    CEnvironment* env = GetEnvironment();
    BlockTreeGroup all;
    all.name = kAllBlocks;
    std::vector<CString> names;
    if (env) env->GetBlockNames(kBlockFileNames, &names);
    for (const CString& name : names) all.blocks.push_back({name, {}});
    tree.push_back(std::move(all));
    for (const CString& section : BlockSections()) tree.push_back({section, {}, false});
    SendToSelectionWindow(0, reinterpret_cast<LPARAM>(&tree));
    return 0;
}

// Reads the group's blocks (a section's keys) and each block's stocks.
bool FillGroup(size_t index) {
    std::vector<BlockTreeGroup>& tree = BlockTree();
    CEnvironment* env = GetEnvironment();
    if (index >= tree.size() || !env) return false;
    BlockTreeGroup& group = tree[index];
    // Group 0 already has its names from RebuildTree. A section's blocks are cleared before they
    // are read again, so filling twice leaves no duplicates.
    if (index > 0) {
        std::vector<CString> keys;
        env->ReadProfileSection(group.name.GetString(), keys, BlockFile(kUserBlockList), BlockFile(kSystemBlockList));
        group.blocks.clear();
        for (const CString& key : keys) group.blocks.push_back({key, {}});
    }
    for (BlockTreeBlock& block : group.blocks) block.stocks = BlockStocks(*env, block.name);
    group.filled = true;
    return true;
}

LRESULT FillOrRebuild(LPARAM parameter) {
    // Zero means rebuild, so group 0 cannot be filled by this code; StartStatistics fills it when
    // it is needed.
    if (parameter == 0) return RebuildTree();
    const auto index = static_cast<size_t>(parameter);
    if (FillGroup(index)) SendToSelectionWindow(2, parameter);
    return 0;
}

CDlgWaitProgress* LiveProgressWindow() {
    // The stored pointer counts only while it has a live window; callers treat anything else as no
    // window.
    CDlgWaitProgress* window = BlockProgressWindow();
    return window && ::IsWindow(window->GetSafeHwnd()) ? window : nullptr;
}

LRESULT ShowProgressCaption(const char* caption) {
    if (!caption) {
        if (CDlgWaitProgress* window = LiveProgressWindow()) {
            window->SetStatusText("终止...");
            window->DestroyWindow();
        }
        return 0;
    }
    CDlgWaitProgress* window = LiveProgressWindow();
    if (!window)
        window = CDlgWaitProgress::Open(&BlockProgressWindow(), CWnd::FromHandle(SelectionWindowSlot()), FALSE, caption,
                                        kWaitBackgroundJob);
    if (!window) return 0;
    window->SetStatusText(caption);
    window->m_nKind = kWaitBackgroundJob;
    window->ShowWindow(SW_SHOW);
    return 0;
}

LRESULT ShowProgressValue(LPARAM value) {
    CDlgWaitProgress* window = LiveProgressWindow();
    if (!window) {
        // Without a live progress window, for instance after a null caption closed it, the report
        // turns into code 3 for the selection window after a 10 ms pause.
        Sleep(kBriefWait);
        SendToSelectionWindow(3, 0);
        return 0;
    }
    // One number carries two phases: 45 shows as 0.45 of the stock phase, and 160 as 0.60 of the
    // block phase once 100 is taken off.
    const bool perStock = value < 100;
    window->SetStatusText(perStock ? "单股计算..." : "板块统计...");
    window->SetProgress(static_cast<float>(perStock ? value : value - 100) / 100.0f);
    return 0;
}

LRESULT ShowImportProgress(LPARAM percent) {
    CDlgWaitProgress* window = LiveProgressWindow();
    if (!window) return 0;
    // Values outside the range are pulled to its ends: 130 shows as 100 and -5 as 0.
    const int p = static_cast<int>(std::clamp<LPARAM>(percent, 0, 100));
    window->SetStatusText(CString::Formatted("导入中: %d%%...", p));
    window->SetProgress(static_cast<float>(p) / 100.0f);
    return 0;
}

int Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Year, month and day become one decimal number: month 3 adds 300 and day 9 adds 9, so
    // comparing two numbers compares the dates.
    return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

LRESULT StartStatistics(CWnd& frame, LPARAM parameter) {
    ShowProgressCaption("准备...");
    // A task still running keeps the settings it was started with.
    if (FormulaTaskState().load() != kTaskIdle) return 0;
    Statistics& state = State();
    state.group = static_cast<int>(parameter);
    state.values.clear();
    std::vector<BlockTreeGroup>& tree = BlockTree();
    const auto index = static_cast<size_t>(parameter);
    if (parameter < 0 || index >= tree.size()) return 0;
    // Reads the stocks now if nobody asked for this group before; a group already filled is used
    // as it stands.
    if (!tree[index].filled) FillGroup(index);
    state.blocks.clear();
    for (const BlockTreeBlock& block : tree[index].blocks) state.blocks.push_back({block.name, block.stocks});
    state.list.m_blocks.clear();
    // Addresses are taken in a second loop, after the vector has its final size. Taking them while
    // it still grows could leave pointers to moved elements.
    for (const TaskBlock& block : state.blocks) state.list.m_blocks.push_back(&block);
    // This frees the descriptor of the previous run, which is why the idle test has to come first.
    state.descriptor = std::make_unique<CLargeSettings>();
    state.descriptor->m_wKind = kBlockStatisticsFlags;
    state.descriptor->m_lEndDate = Today();
    state.descriptor->m_pBlocks = &state.list;
    SetTaskDescriptor(state.descriptor.get());
    SetTaskNotifyWindow(&frame);
    RefreshTaskLibraryMaps();
    // The descriptor, the notify window and the library maps are set before the start; only a
    // return of 1 counts as started.
    return StartFormulaTask() == 1 ? 1 : 0;
}

LRESULT ReleaseStatistics() {
    BlockTree().clear();
    SelectionWindowSlot() = nullptr;
    Statistics& state = State();
    if (state.descriptor && GetTaskDescriptor() == state.descriptor.get() && FormulaTaskState().load() == kTaskIdle) {
        // Unregistered before it is freed, so that the task side is not left with a pointer to a
        // deleted descriptor.
        SetTaskDescriptor(nullptr);
        state.descriptor.reset();
    }
    // With the group at -1, a result that still arrives is ignored by TakeResult.
    state.group = -1;
    state.list.m_blocks.clear();
    state.blocks.clear();
    state.values.clear();
    return 0;
}

LRESULT TakeResult(CWnd& frame, LPARAM parameter) {
    const auto* result = reinterpret_cast<const BlockStatisticsResult*>(parameter);
    Statistics& state = State();
    const std::vector<BlockTreeGroup>& tree = BlockTree();
    if (!result || state.group < 0 || static_cast<size_t>(state.group) >= tree.size()) return 0;
    const int count = static_cast<int>(tree[static_cast<size_t>(state.group)].blocks.size());
    // A count beyond the last block marks the end: with 5 blocks, done values 1 to 5 are stored,
    // and 6 sends code 1 with the group's index instead.
    if (result->done > count) {
        SendToSelectionWindow(1, state.group);
        return 0;
    }
    state.values.push_back(result->values);
    if (count > 0) frame.SendMessage(CompileDataMessage(), 13, result->done * 100 / count);
    return 0;
}

}  // namespace

// Returned by reference, because the window's Open call is given the address of the pointer
// itself.
CDlgWaitProgress*& BlockProgressWindow() {
    static CDlgWaitProgress* window = nullptr;
    return window;
}

std::vector<BlockTreeGroup>& BlockTree() {
    static std::vector<BlockTreeGroup> tree;
    return tree;
}

const std::vector<std::vector<double>>& BlockStatisticsValues() { return State().values; }

int CurrentBlockGroup() { return State().group; }

LRESULT HandleBlockStatisticsCode(CWnd& frame, WPARAM code, LPARAM parameter, bool& handled) {
    handled = true;
    switch (code) {
    case 10: return FillOrRebuild(parameter);
    case 11: return StartStatistics(frame, parameter);
    case 12: return ReleaseStatistics();
    case 13: return ShowProgressValue(parameter);
    case 14: return ShowProgressCaption(reinterpret_cast<const char*>(parameter));
    case 15: return TakeResult(frame, parameter);
    case 36: return ShowImportProgress(parameter);
    default: handled = false; return 0;
    }
}
