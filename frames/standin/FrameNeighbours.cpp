#include "frames/standin/FrameNeighbours.h"

#include "frames/AccountReminder.h"
#include "frames/TrayActivity.h"

#include "frames/standin/DispatchNeighbours.h"

#include <atomic>
#include <memory>

#include "bars/IndexStatusBar.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"

namespace standin {


std::vector<MarketAlertEntry>& MarketAlertEntries() {
    static std::vector<MarketAlertEntry> entries;
    return entries;
}
namespace {
void (*g_marketAlertSink)(const MarketAlertEntry&) = nullptr;
}
void SetMarketAlertSink(void (*sink)(const MarketAlertEntry& entry)) { g_marketAlertSink = sink; }
void AddToMarketAlertLists(const MarketAlertEntry& entry) {
    MarketAlertEntries().push_back(entry);
    if (g_marketAlertSink) g_marketAlertSink(entry);
}

int& MainFrameLoginUpdates() {
    static int count = 0;
    return count;
}

std::vector<PostedMessage>& MainWindowPosts() {
    static std::vector<PostedMessage> posts;
    return posts;
}

void ResetFrameNeighbours() {
    ResetTrayActivity();
    CloseWaitDialog(LoginWaitDialog());
    CloseWaitDialog(DownloadWaitDialog());
    CloseOpenPrompts();
    CloseAccountReminder();
    MarketAlertEntries().clear();
    MainFrameLoginUpdates() = 0;
    MainWindowPosts().clear();
    ResetDispatchNeighbours();
}

}  // namespace standin
