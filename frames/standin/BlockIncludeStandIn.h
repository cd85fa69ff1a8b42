// The least form of the window that lists the blocks holding a stock (所属
// 板块) until the block dialogs exist: a message box naming the stock and
// its blocks, or saying it is in none.
#pragma once

class CWnd;
struct StockInfo;

namespace standin {

// Shows the blocks of stock (nothing without a stock); the text shown.
void ShowBlockInclude(CWnd* owner, const StockInfo* stock);

}  // namespace standin
