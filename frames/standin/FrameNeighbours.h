// Stand-ins for the windows the frame's answer road talks to that are not
// built yet: the prompt window, the dialog tip, the HTML pop-up and the
// alarm list windows. Each records what it is given so
// that the road can be checked; the windows' own code replaces them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "data/StockInfo.h"
#include "platform/ui/Messages.h"

namespace standin {

// One entry of the market-alert lists.
struct MarketAlertEntry {
    StockInfo stock;
    std::string text, time, price;
    bool aboveReference = false;
    unsigned short extra1 = 0xFFFF, extra2 = 0xFFFF;
};
void AddToMarketAlertLists(const MarketAlertEntry& entry);
std::vector<MarketAlertEntry>& MarketAlertEntries();
// Where the entries go on to as well (the server alert panes); none at first.
void SetMarketAlertSink(void (*sink)(const MarketAlertEntry& entry));

// Empties every record (also of DispatchNeighbours) and closes the login and
// download wait windows, the opening prompts and the account reminder.
void ResetFrameNeighbours();

}  // namespace standin

namespace standin {
// Bars updated by the main frame after a user-server login.
int& MainFrameLoginUpdates();
// Posts to the main window: (message, wParam, lParam).
struct PostedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
std::vector<PostedMessage>& MainWindowPosts();
}  // namespace standin
