/*
 * Answers the index status window's questions and carries out its commands on behalf of the main
 * frame. The host object has no data members: the connection manager and the active child frame
 * are looked up again on each call, so no pointer outlives its window. When one of them is
 * missing, queries give 0, false or an empty text and commands do nothing. The settings dialog and
 * the information list are function slots shared by the whole program, which must be filled before
 * they have an effect.
 */
#include "frames/IndexStatusHost.h"

#include <vector>

#include "app/MainFrameAccess.h"
#include "app/RequestSerial.h"
#include "frames/ChildFrame.h"
#include "comm/CommManager.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "chart/framework/FrameLookup.h"
#include "frames/MainFrame.h"
#include "bars/StockListRequests.h"
#include "frames/VqChildFrame.h"
#include "comm/QuoteGroupRoute.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"

namespace {

constexpr UINT kCommSettingsCommand = 30022;
constexpr int kTickerRequestFlags = 0x101;

CVqChildFrame* ActiveChild() { return GetActiveChildFrame(GetMainFrameWnd()); }

}  // namespace

IndexStatusHost& GetIndexStatusHost() {
    static IndexStatusHost host;
    return host;
}

// Returns the slot itself, so a caller installs or replaces the dialog by assigning to the result.
std::function<bool(int*, int*, int*)>& IndexStatusHost::TickerSettingsDialog() {
    static std::function<bool(int*, int*, int*)> dialog;
    return dialog;
}
std::function<void()>& IndexStatusHost::InformationList() {
    static std::function<void()> list;
    return list;
}

// The configured pointer may be null; without a manager it is set to 0 so that the caller never
// reads an old value.
int IndexStatusHost::CountConnected(int* configured) {
    CCommManager* manager = GetCommManager();
    if (!manager) {
        if (configured) *configured = 0;
        return 0;
    }
    return manager->CountConnected(configured);
}

CString IndexStatusHost::ConnectionStatusText() {
    CCommManager* manager = GetCommManager();
    return manager ? manager->BuildStatusText() : CString();
}

bool IndexStatusHost::HasActiveChildFrame() { return ActiveChild() != nullptr; }

void IndexStatusHost::BuildConnectionMenu(CMenu& menu) {
    if (CCommManager* manager = GetCommManager()) manager->BuildStatusMenu(menu, true);
}

UINT IndexStatusHost::TrackPopupMenu(CMenu& menu, POINT screen) {
    return TrackFramePopupMenu(GetMainFrameWnd(), &menu, screen.x, screen.y, 0, nullptr);
}

// Needs both a manager and an active child frame, even for the commands that use only one of them.
// The fixed menu entries are handled first, and any other id is taken as a single connection's
// entry.
void IndexStatusHost::OnConnectionCommand(UINT id, const CString& text) {
    CCommManager* manager = GetCommManager();
    CVqChildFrame* child = ActiveChild();
    if (!manager || !child) return;
    switch (id) {
    case kStatusMenuDisconnectAll:
        // The timers are switched off before the toggle, so that automatic reconnecting does not
        // work against the user's choice. The -1 in both calls stands for all connections.
        manager->EnableReconnectTimers(false, -1);
        manager->ToggleConnection(-1, nullptr);
        return;
    case kStatusMenuSettings: child->SendMessage(WM_COMMAND, kCommSettingsCommand); return;
    case kStatusMenuReconnectAll: child->Reconnect(); return;
    default: break;
    }
    // This setting blocks only the switching of single connections, not the fixed entries above. A
    // missing key counts as 1, which allows it.
    if (GetPrivateProfileInt("选项", "是否允许切换地址", 1, GetFilterMenuFilePath().GetString()) == 0) return;
    // The timer call takes the low four bits of the id, so 0x23 gives 3, while the toggle gets the
    // whole id.
    manager->EnableReconnectTimers(false, static_cast<int>(id & 0xF));
    manager->ToggleConnection(static_cast<int>(id), text.GetString());
}

void IndexStatusHost::SendChildCommand(UINT command) {
    if (CVqChildFrame* child = ActiveChild()) child->SendMessage(WM_COMMAND, command);
}

void IndexStatusHost::ShowInformationList() {
    if (auto& list = InformationList()) list();
}

// With a connection the result is true even when there was nothing to request. Offline it tells
// whether the local store was found to answer.
bool IndexStatusHost::RequestTickers() {
    if (CountConnected(nullptr) > 0) {
        std::vector<StockListPacket> requests;
        if (BuildStockListRequests(requests) > 0)
            SendQuoteGroup(NextRequestSerial(0), std::move(requests), kTickerRequestFlags);
        return true;
    }
    // Offline the local data store answers the major indices itself.
    CVqDisk* disk = LocalDataChannel::FindHandle(GetLocalStoreHandle());
    if (disk) disk->AnswerMajorIndexes(nullptr);
    return disk != nullptr;
}

bool IndexStatusHost::RunTickerSettings(CWnd*, int* seconds, int* showThird, int* showFourth) {
    auto& dialog = TickerSettingsDialog();
    // The slot is tested first because calling an empty std::function throws; an empty slot counts
    // as a cancelled dialog.
    return dialog && dialog(seconds, showThird, showFourth);
}

WORD IndexStatusHost::ActivePageMarket() {
    CVqChildFrame* child = ActiveChild();
    const StockInfo* stock = child ? child->FetchCurrentStock() : nullptr;
    // 0 stands for no active page as well as for a page without a stock.
    return stock ? stock->m_code.m_wMarket : 0;
}

void IndexStatusHost::OnActiveMarketChanged() {
    if (CVqChildFrame* child = ActiveChild()) child->OnActiveMarketChanged();
}

void IndexStatusHost::RepositionBars() {
    if (CWnd* frame = GetMainFrameWnd()) {
        // The cast is needed because the main window is handed out as a plain CWnd, and only a
        // frame window can lay out its bars again.
        if (auto* main = dynamic_cast<CFrameWnd*>(frame)) main->RecalcLayout();
    }
}

bool IndexStatusHost::IsClosing() { return CMainFrame::IsClosing(); }
