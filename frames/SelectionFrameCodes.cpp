/*
 * Puts stocks into a block, or a stock range into a window, each after a modal dialog over the
 * given frame. AddStockToBlock wraps its one stock in a list and continues through
 * AddStockListToBlock, which is also installed as the result grid's block adder during static
 * initialisation. A cancelled dialog ends either path with 0 and changes nothing here.
 */
#include "frames/SelectionFrameCodes.h"

#include <vector>

#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "dialogs/blocks/DlgSelectRange.h"
#include "bars/PageBlockMenus.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "grid/reports/analysis/GridSelectionResult.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kStockBlockMode = 64;

// Windows gives the same id for the same text, so sender and target agree by registering the same
// string.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// The result grid's code 8 adds its rows the way code 1 does.
[[maybe_unused]] const bool g_blockAdderInstalled = (CGridSelectionResult::SetBlockAdder(&AddStockListToBlock), true);

}  // namespace

LRESULT AddStockListToBlock(CWnd& frame, LPARAM list) {
    const auto* given = reinterpret_cast<const std::vector<const StockInfo*>*>(list);
    if (!given || given->empty()) return 0;
    // The list is the caller's only during the message: copied first.
    std::vector<StockInfo*> stocks;
    for (const StockInfo* stock : *given)
        if (stock) stocks.push_back(const_cast<StockInfo*>(stock));
    // The frame reads the chosen name afterwards; it is sent no owner notice.
    CDlgBlockManager dialog(kStockBlockMode, nullptr, &frame);
    if (dialog.DoModal() != IDOK) return 0;
    // Only a count above 0 is success; anything else tells the trader, whereas a cancel returns 0
    // silently.
    if (AddStocksToNamedBlock(dialog.m_strBlockName, stocks) > 0) return 1;
    ::MessageBox(frame.GetSafeHwnd(), "加入板块失败, 请重试!", "提示", MB_OK);
    return 0;
}

LRESULT AddStockToBlock(CWnd& frame, LPARAM code) {
    const auto* given = reinterpret_cast<const StockCode*>(code);
    StockInfo* stock = given ? FindStock(given, false) : nullptr;
    if (!stock) return 0;
    const std::vector<const StockInfo*> list{stock};
    return AddStockListToBlock(frame, reinterpret_cast<LPARAM>(&list));
}

LRESULT ChooseRangeForWindow(CWnd& frame, LPARAM window) {
    HWND target = reinterpret_cast<HWND>(window);
    if (!target || !::IsWindow(target)) return 0;
    // The answer points at a vector this function does not own, so it is copied before the dialog
    // runs; a null answer starts the chooser empty.
    const auto* held =
        reinterpret_cast<const std::vector<RangeEntry>*>(::SendMessage(target, CompileDataMessage(), 3, 0));
    CDlgSelectRange chooser(held ? *held : std::vector<RangeEntry>{}, &frame);
    // The target can be destroyed while the dialog pumps messages, hence the second IsWindow test
    // before sending to it.
    if (chooser.DoModal() != IDOK || !::IsWindow(target)) return 0;
    ::SendMessage(target, CompileDataMessage(), 1, reinterpret_cast<LPARAM>(&chooser.m_chosen));
    return 1;
}
