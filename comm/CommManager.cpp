/*
 * Keeps a list of channels keyed by server class and creates, dials, switches, drops and reports
 * on their plug-in connections. Settings come from the ini files or a caller's ServerEntry, go
 * into a connection's CommSettings and are in place before Connect is called. Plug-in events come
 * back through OnCommData, which finds the channel by handle, updates the shared class table and
 * quotas, and then calls the sink. The process-wide manager also installs a picker that tells
 * other code which class can stand in for another.
 */
#include "comm/CommManager.h"

#include <algorithm>
#include <cstring>

#include "app/DeliveryQuota.h"
#include "comm/LinkAsks.h"
#include "app/DeliveryTable.h"
#include "app/DirectoryTable.h"
#include "app/ProfileIni.h"
#include "app/ProfileHelpers.h"
#include "platform/GuiTask.h"
#include "platform/ui/Menu.h"

namespace {

CString g_communicationIni;
CString g_programIni;
std::unique_ptr<CCommManager> g_manager;

constexpr const char* kSwitchSection = "通讯设置-市场分类开关";
// Put into a channel's m_nCountdown just before a dial by ToggleConnection, ConnectWithEntry and
// ReconnectClass.
constexpr signed char kCheckAfterConnect = 3;

CString NameOf(const CommSettings& s) { return CString(std::string_view(s.m_szName, strnlen(s.m_szName, 128))); }

// With no manager the class stands for itself, so callers get a usable class number either way.
int PickForProcess(int serverClass) { return g_manager ? g_manager->PickConnectedClass(serverClass) : serverClass; }

// Whether a chosen menu name means the current server: the name itself, or
// the name after the action word.
bool NamesCurrentServer(const CString& chosen, const CString& current) {
    // Without this test an empty current name would match a bare "连接" or "断开".
    if (current.IsEmpty()) return false;
    return chosen == current || chosen == CString("连接") + current || chosen == CString("断开") + current;
}

}  // namespace

const CString& CommunicationIniPath() { return g_communicationIni; }
const CString& ProgramIniPath() { return g_programIni; }

CCommManager* GetCommManager() {
    if (!g_manager) {
        g_manager = std::make_unique<CCommManager>();
        g_manager->m_bProcessWide = true;
        SetConnectedClassPicker(&PickForProcess);
    }
    return g_manager.get();
}

void DestroyCommManager() {
    // The picker goes first, so nobody is sent to a manager that is being torn down.
    SetConnectedClassPicker(nullptr);
    g_manager.reset();
}

CCommManager::CCommManager() {
    // The paths outlive the manager: DestroyCommManager does not clear them, so a later manager
    // keeps the first values.
    if (g_communicationIni.IsEmpty()) g_communicationIni = GetDirectory(DIR_SETTING) + kCommunicationIni;
    if (g_programIni.IsEmpty()) g_programIni = GetDirectory(DIR_SETTING) + "CorvelStar.ini";
}

CCommManager::~CCommManager() { CloseAll(); }

// For the four optional markets 2 creates the channel regardless, 1 asks the ini switch (on when
// the key is absent), and other values create nothing. With 期货=0 in the ini, futures=1 gives no
// channel but futures=2 does. Info obeys its switch even at 2, where the 2 selects the quotes
// server type instead. The result counts all channels of the manager, including those from earlier
// calls.
int CCommManager::CreateChannels(DWORD notifyWindow, UINT, int quotes, int info, int futures, int forex, int hongKong,
                                 int foreign, int relay, const ServerEntry* entry, DWORD value) {
    m_bSecondaryThread = relay ? 1 : 0;
    CProfileIni ini;
    ini.LoadSiteInfo(GetSiteBlock());
    auto classSwitch = [](const char* key) { return GetIniInt(kSwitchSection, key, 1, g_programIni); };
    if (quotes) CreateChannel(kServerClassQuotes, notifyWindow, kServerTypeQuotes, entry, value);
    if (info && classSwitch("资讯"))
        CreateChannel(kServerClassInfo, notifyWindow, info == 2 ? kServerTypeQuotes : kServerTypeInfo, entry, value);
    struct Optional {
        int serverClass, type, onOff;
        const char* key;
    } const optional[] = {{kServerClassFutures, kServerTypeFutures, futures, "期货"},
                          {kServerClassForex, kServerTypeForex, forex, "外汇"},
                          {kServerClassHongKong, kServerTypeHongKong, hongKong, "港股"},
                          {kServerClassForeign, kServerTypeForeign, foreign, "外盘"}};
    for (const Optional& o : optional)
        if (o.onOff == 2 || (o.onOff == 1 && classSwitch(o.key))) CreateChannel(o.serverClass, notifyWindow, o.type, entry, value);
    return static_cast<int>(m_channels.size());
}

CCommChannel* CCommManager::CreateChannel(int serverClass, DWORD notifyWindow, int serverType,
                                          const ServerEntry* entry, DWORD value) {
    // A class has at most one channel. A second call for it returns the existing channel and
    // ignores the new type, entry and value.
    if (!notifyWindow) return nullptr;
    for (auto& [cls, channel] : m_channels)
        if (cls == serverClass) return channel.get();  // the class keeps its channel
    auto channel = std::make_unique<CCommChannel>(this, serverClass, notifyWindow, serverType);
    // Type 0 makes a channel without a connection, so GetConnection can return null and still hand
    // back a channel.
    if (serverType) {
        auto connection = std::make_unique<CCommConnection>(CCommDll::Create());
        CommSettings& s = connection->Settings();
        s.m_hNotifyWindow = notifyWindow;
        s.m_wOptions = 8;
        s.m_nSaveMarker = 0;
        s.m_wPort = 0;
        s.m_dwServerType = static_cast<DWORD>(serverType);
        s.m_dwEntryValue = value;
        channel->m_pConnection = std::move(connection);
        // A secondary-thread manager leaves the connection without Init and without a loaded
        // server here; OnCommData gives it its handle when the connected event arrives.
        if (!m_bSecondaryThread) {
            if (!channel->m_pConnection->Init(g_communicationIni)) {
                // A failed Init drops only the connection. The channel is still added to the list
                // and returned.
                channel->m_pConnection.reset();
            } else {
                CProfileIni().LoadCurrentServer(s, serverClass, &GetSiteBlock());
                // The entry's login, address and port go over the stored server loaded just above,
                // so the load has to come first.
                if (entry) {
                    std::memcpy(s.m_szUser, entry->m_szUser, sizeof s.m_szUser);
                    std::memcpy(s.m_szPassword, entry->m_szPassword, sizeof s.m_szPassword);
                    std::memcpy(s.m_szAddress, entry->m_szAddress, sizeof s.m_szAddress);
                    s.m_wPort = static_cast<WORD>(entry->m_dwPort);
                    GetSiteBlock().m_byExplicitEntry = 1;
                }
            }
        }
    }
    CCommChannel* raw = channel.get();
    // Inserting at the front keeps the visiting order newest first. The raw pointer stays valid
    // because the vector moves the unique_ptr and not the channel.
    m_channels.insert(m_channels.begin(), {serverClass, std::move(channel)});
    if (m_bAutoReconnect && !m_bSecondaryThread) raw->SetReconnectTimer(true);
    return raw;
}

// A null result means either no channel or a channel without a connection; the channel argument
// tells the two apart. It is written in both cases, so callers need not preset it.
CCommConnection* CCommManager::GetConnection(int serverClass, CCommChannel** channel) {
    for (auto& [cls, ch] : m_channels)
        if (cls == serverClass) {
            if (channel) *channel = ch.get();
            return ch->m_pConnection.get();
        }
    if (channel) *channel = nullptr;
    return nullptr;
}

CCommChannel* CCommManager::FindChannelByType(int serverType) {
    for (auto& [cls, ch] : m_channels)
        if (ch->m_nServerType == serverType) return ch.get();
    return nullptr;
}

CCommConnection* CCommManager::FindConnectionByHandle(DWORD handle, int* serverClass, CCommChannel** channel) {
    // Connections that are not up hold handle 0, so a search for 0 would match the first idle one.
    // On failure the output arguments are left alone, unlike in GetConnection, so callers preset
    // them.
    if (handle)
        for (auto& [cls, ch] : m_channels)
            if (ch->m_pConnection && ch->m_pConnection->m_hHandle == handle) {
                if (serverClass) *serverClass = cls;
                if (channel) *channel = ch.get();
                return ch->m_pConnection.get();
            }
    return nullptr;
}

CCommConnection* CCommManager::FindOpenConnection(int serverClass, int* foundClass) {
    const int picked = PickConnectedClass(serverClass);
    CCommChannel* channel = nullptr;
    CCommConnection* connection = GetConnection(picked, &channel);
    if (!channel || !channel->IsOpen()) return nullptr;
    if (foundClass) *foundClass = picked;
    return connection;
}

// The class's own open channel wins, then the first open channel in visiting order whose served
// mask covers the class. When neither exists the class itself comes back, so the result does not
// prove a connection; FindOpenConnection tests IsOpen again for that reason.
int CCommManager::PickConnectedClass(int serverClass) {
    CCommChannel* own = nullptr;
    GetConnection(serverClass, &own);
    if (own && own->IsOpen()) return serverClass;
    for (auto& [cls, ch] : m_channels)
        if (cls != serverClass && ch->IsOpen() && MarketMaskHasClass(serverClass, ch->m_servedMask)) return cls;
    return serverClass;
}

void CCommManager::EnableReconnectTimers(bool on, int serverClassOrType, bool byType) {
    for (auto& [cls, ch] : m_channels) {
        // -1 addresses every channel and also marks each as pending for TakePendingClass, even
        // when the timers are switched off. A call for one class or type leaves the pending flags
        // alone.
        if (serverClassOrType == -1) {
            ch->SetReconnectTimer(on);
            ch->m_bPending = 1;
        } else if (byType ? ch->m_nServerType == serverClassOrType : cls == serverClassOrType) {
            ch->SetReconnectTimer(on);
        }
    }
}

void CCommManager::TickReconnectTimersNow() {
    for (auto& [cls, ch] : m_channels)
        if (ch->m_nTimerId) ch->OnReconnectTimer();
}

void CCommManager::AskToConnect() {
    for (auto& [cls, ch] : m_channels) ch->m_bDialling = 1;
}

void CCommManager::Disconnect(CCommChannel& channel) {
    if (channel.m_pConnection) channel.m_pConnection->Disconnect();
    // The class is marked as unconnected at once, without waiting for an event; OnCommData marks
    // it connected again on the next connected event.
    if (m_bProcessWide) SetClassConnected(channel.m_nServerClass, 0);
}

// Overwrites the connection's settings with the class's stored current server. False means there
// is no connection or the load failed.
bool CCommManager::LoadCurrentInto(CCommChannel& channel) {
    return channel.m_pConnection &&
           CProfileIni().LoadCurrentServer(channel.m_pConnection->Settings(), channel.m_nServerClass, &GetSiteBlock());
}

void CCommManager::ToggleConnection(int classOrId, const char* serverName) {
    // The dialling request is withdrawn before the link is dropped, so the channel is no longer
    // asked to keep its link up.
    if (classOrId == -1) {
        for (auto& [cls, ch] : m_channels) {
            ch->m_bRandomTried = 0;
            ch->m_servedMask = 0;
            ch->m_bDialling = 0;
            Disconnect(*ch);
        }
        return;
    }
    // Undoes the id packing of BuildStatusMenu: 0x1021 gives class 1, and a plain item's id is
    // already the class. This needs class numbers below 16.
    const int serverClass = classOrId & 0x0F;
    CCommChannel* channel = nullptr;
    CCommConnection* connection = GetConnection(serverClass, &channel);
    if (!connection) return;
    CommSettings& s = connection->Settings();
    // Only a different server switches the settings. The current name, alone or after an action
    // word, falls through to the plain connect or disconnect below.
    if (serverName && *serverName && !NamesCurrentServer(serverName, NameOf(s))) {
        connection->Disconnect();
        CProfileIni ini;
        CommSettings record{};
        if (ini.LoadServerRecord(serverName, record, serverClass)) {
            ApplyServerRecord(s, record, &GetSiteBlock());
            channel->m_lastServerName = NameOf(s);
            // Makes the choice the class's current server, so that a later LoadCurrentInto brings
            // back this one and not the previous one.
            ini.SaveCurrentServer(channel->m_lastServerName, serverClass);
        }
    }
    if (connection->m_hHandle && connection->IsConnected()) {
        channel->m_bRandomTried = 0;
        channel->m_servedMask = 0;
        channel->m_bDialling = 0;
        Disconnect(*channel);
        return;
    }
    channel->m_nCountdown = kCheckAfterConnect;
    connection->Connect();
    // Reached only after a dial; the disconnect branch returns earlier and leaves the timers as
    // they are.
    EnableReconnectTimers(true, serverClass);
}

// The configured output leaves out connected classes: it counts unconnected ones whose settings
// have a port and a name. With one class connected, one waiting and one without a port, the result
// is 1 and configured is 1. The connected state comes from the shared class table, not from the
// connections.
int CCommManager::CountConnected(int* configured) {
    int connected = 0, waiting = 0;
    for (auto& [cls, ch] : m_channels) {
        if (IsClassConnected(cls)) {
            ++connected;
        } else if (ch->m_pConnection) {
            const CommSettings& s = ch->m_pConnection->Settings();
            if (s.m_wPort && s.m_szName[0]) ++waiting;
        }
    }
    if (configured) *configured = waiting;
    return connected;
}

// Copies the entry's fields even when they are blank, unlike SwitchToServerEntry. A null entry
// means the stored current server; if that cannot be loaded nothing is dialled, though an existing
// link has already been dropped.
void CCommManager::ConnectWithEntry(int serverClass, const ServerEntry* entry, DWORD flags) {
    CCommChannel* channel = nullptr;
    CCommConnection* connection = GetConnection(serverClass, &channel);
    if (!connection) return;
    if (connection->m_hHandle && connection->IsConnected()) Disconnect(*channel);
    CommSettings& s = connection->Settings();
    if (entry) {
        std::memcpy(s.m_szUser, entry->m_szUser, sizeof s.m_szUser);
        std::memcpy(s.m_szPassword, entry->m_szPassword, sizeof s.m_szPassword);
        std::memcpy(s.m_szAddress, entry->m_szAddress, sizeof s.m_szAddress);
        s.m_wPort = static_cast<WORD>(entry->m_dwPort);
        s.m_dwEntryValue = entry->m_dwValue;
        GetSiteBlock().m_byExplicitEntry = 1;
    } else if (!LoadCurrentInto(*channel)) {
        return;
    }
    if (flags) {
        // The low 16 bits are added to the options already set, while the full value is kept
        // apart. Options 8 with flags 0x10004 become 12, and m_dwConnectFlags is 0x10004.
        s.m_wOptions = static_cast<WORD>(s.m_wOptions | (flags & 0xFFFF));
        s.m_dwConnectFlags = flags;
    }
    channel->m_nCountdown = kCheckAfterConnect;
    connection->Connect();
}

void CCommManager::SwitchToServerEntry(CCommConnection* connection, const ServerEntry& entry) {
    if (!connection) return;
    connection->Disconnect();
    CommSettings& s = connection->Settings();
    // A blank field in the entry keeps the connection's present value. The whole field is copied,
    // so the last byte is forced to zero to end the text.
    auto copyText = [](char* field, const char* text, size_t size) {
        if (text[0]) {
            std::memcpy(field, text, size);
            field[size - 1] = '\0';
        }
    };
    copyText(s.m_szUser, entry.m_szUser, sizeof s.m_szUser);
    copyText(s.m_szPassword, entry.m_szPassword, sizeof s.m_szPassword);
    copyText(s.m_szAddress, entry.m_szAddress, sizeof s.m_szAddress);
    if (entry.m_dwPort) s.m_wPort = static_cast<WORD>(entry.m_dwPort);
    GetSiteBlock().m_byExplicitEntry = 1;
    // 100 asks OnCommData to save these settings as a server record once a connected or data event
    // arrives, so an entry that never connects is not stored.
    s.m_nSaveMarker = 100;
    connection->Connect();
}

// disconnectAll drops every class, but only the given one is dialled again here. The settings are
// reloaded first, so a changed current server takes effect. 0 means there was no connection or no
// server to load; otherwise the result is that of Connect.
int CCommManager::ReconnectClass(int serverClass, int disconnectAll) {
    if (disconnectAll)
        for (auto& [cls, ch] : m_channels) Disconnect(*ch);
    CCommChannel* channel = nullptr;
    CCommConnection* connection = GetConnection(serverClass, &channel);
    if (!connection) return 0;
    Disconnect(*channel);
    if (!LoadCurrentInto(*channel)) return 0;
    channel->m_nCountdown = kCheckAfterConnect;
    return connection->Connect();
}

CString CCommManager::BuildStatusText() {
    CString text;
    for (auto& [cls, ch] : m_channels) {
        // Loading refreshes the connection's settings from the stored server, so building the text
        // also changes them. Channels without a connection or a loadable server get no line.
        if (!ch->m_pConnection || !LoadCurrentInto(*ch)) continue;
        CCommConnection& c = *ch->m_pConnection;
        CString line = NameOf(c.Settings()) + "：";
        if (c.m_hHandle && c.IsConnected()) {
            line += "连接";
            if (c.Settings().m_nPluginNumber) line += CString::Formatted(" %i", c.Settings().m_nPluginNumber);
        } else {
            line += ch->m_statusText.IsEmpty() ? CString("断开") : ch->m_statusText;
        }
        // The break goes before each line but the first, so the text has no trailing one.
        if (!text.IsEmpty()) text += "\r\n";
        text += line;
    }
    return text;
}

void CCommManager::BuildStatusMenu(CMenu& menu, bool withCommands) {
    int connectedClasses = 0;
    for (auto& [cls, ch] : m_channels) {
        if (!ch->m_pConnection || !LoadCurrentInto(*ch)) continue;
        CCommConnection& c = *ch->m_pConnection;
        const bool connected = c.m_hHandle && c.IsConnected();
        connectedClasses += connected ? 1 : 0;
        const CString state = connected ? " 已连接" : " 没有连接";
        const CString action = connected ? "断开" : "连接";
        const CString current = NameOf(c.Settings());
        std::vector<CString> servers;
        CProfileIni().ListServers(servers, cls);
        // Several servers give a submenu to choose from; with one or none a single item toggles
        // the class, and its id is the bare class number.
        if (servers.size() > 1) {
            CMenu popup;
            popup.CreatePopupMenu();
            for (size_t i = 0; i < servers.size(); ++i) {
                UINT flags = MF_STRING;
                // Starts a new column at items 25, 50 and so on, so a long server list stays on
                // the screen.
                if (i > 0 && i % 25 == 0) flags |= MF_MENUBARBREAK;
                const bool isCurrent = servers[i].CompareNoCase(current) == 0;
                if (isCurrent) flags |= MF_CHECKED;
                // The low four bits carry the class and the bits above them the list position:
                // position 2 of class 1 gives 0x1000 + 32 + 1 = 0x1021.
                const UINT id = (kStatusMenuServerBase + 16 * static_cast<UINT>(i)) | static_cast<UINT>(cls);
                // The current server's item carries the action word, which is why
                // NamesCurrentServer accepts names with that prefix.
                popup.AppendMenu(flags, id, isCurrent ? action + servers[i] : servers[i]);
            }
            // Detach hands the submenu to the parent menu, so it outlives the local popup object.
            menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), current + state);
        } else {
            menu.AppendMenu(MF_STRING, static_cast<UINT>(cls), action + current);
        }
    }
    if (!withCommands) return;
    menu.AppendMenu(MF_SEPARATOR);
    if (connectedClasses > 1) menu.AppendMenu(MF_STRING, kStatusMenuDisconnectAll, "断开所有");
    menu.AppendMenu(MF_STRING, kStatusMenuSettings, "通讯设置...");
    menu.AppendMenu(MF_STRING, kStatusMenuReconnectAll, "全部重新连接...");
}

void CCommManager::DisconnectAll() {
    for (auto& [cls, ch] : m_channels) Disconnect(*ch);
}

void CCommManager::CloseAll() {
    for (auto& [cls, ch] : m_channels) {
        // Timer and thread stop before the link is dropped, so a late tick cannot dial again
        // during the shutdown.
        ch->StopTimerAndThread();
        if (ch->m_pConnection && ch->m_pConnection->m_hHandle) ch->m_pConnection->Disconnect();
        m_deleteList.push_back(std::move(ch));
    }
    // The list is emptied before the channels are destroyed, so a lookup made during their
    // destruction finds none of them.
    m_channels.clear();
    while (!m_deleteList.empty()) m_deleteList.pop_back();
}

BOOL CCommManager::IsFirstAttemptPending(int serverClass) {
    CCommChannel* channel = nullptr;
    // GetConnection must run first because it fills in the channel; a null connection ends the
    // test before the channel is read.
    return GetConnection(serverClass, &channel) && channel->m_bFirstAttempt;
}

BOOL CCommManager::IsFirstAttemptPendingByHandle(DWORD handle) {
    CCommChannel* channel = nullptr;
    return FindConnectionByHandle(handle, nullptr, &channel) && channel->m_bFirstAttempt;
}

// Taking the flag makes repeated calls step through the waiting classes one at a time until -1.
int CCommManager::TakePendingClass() {
    // Only a channel still waiting for its connection counts: a connected
    // one has nothing more to bring before the login wait ends.
    for (auto& [cls, ch] : m_channels)
        if (ch->m_bPending && ch->m_pConnection && !ch->m_pConnection->m_hHandle) {
            ch->m_bPending = 0;
            return cls;
        }
    return -1;
}

void CCommManager::ReleaseChannelConnection(CCommChannel* channel) {
    if (channel && channel->m_pConnection) channel->m_pConnection->Release();
}

// lParam is a connection for the three command values and a CommNotify record for any other
// wParam, so the command test must come before the record is read.
LRESULT CCommManager::OnCommData(IConnectionEvents* sink, WPARAM wParam, LPARAM lParam) {
    // Only a secondary-thread manager accepts calls from outside the GUI thread; for the others
    // such a call is dropped.
    if (!m_bSecondaryThread && !guitask::IsGuiThread()) return 0;
    if (!lParam) return 0;
    if (wParam == kCommCommandConnect || wParam == kCommCommandIsConnected || wParam == kCommCommandDisconnect) {
        auto* connection = reinterpret_cast<CCommConnection*>(lParam);
        if (wParam == kCommCommandConnect) return connection->Connect();
        if (wParam == kCommCommandIsConnected) return connection->m_hHandle && connection->IsConnected() ? 1 : 0;
        return connection->Disconnect();
    }
    auto* record = reinterpret_cast<CommNotify*>(lParam);
    // Here the low 16 bits of the server type carry the class. The handle must be stored before
    // the lookup by handle below, which would otherwise miss this connection. The field is then
    // rewritten to the channel's real server type for the sink.
    if (m_bSecondaryThread && record->m_dwEvent == kCommEventConnected) {
        CCommChannel* channel = nullptr;
        GetConnection(static_cast<int>(record->m_dwServerType & 0xFFFF), &channel);
        if (!channel || !channel->m_pConnection) return 0;
        channel->m_pConnection->m_hHandle = record->m_hConnection;
        record->m_dwServerType = static_cast<DWORD>(channel->m_nServerType);
    }
    if (!sink) return 0;
    int serverClass = kNoServerClass;
    CCommChannel* channel = nullptr;
    CCommConnection* connection = FindConnectionByHandle(record->m_hConnection, &serverClass, &channel);
    // With no matching channel the class is unknown, so both sink methods get the record and no
    // quota is charged.
    if (!connection) {
        sink->OnConnectionEvent(record);
        sink->OnInfoConnectionEvent(record);
        return 0;
    }
    if (record->m_dwEvent == kCommEventDisconnected && record->m_state) ReleaseChannelConnection(channel);
    // Marked before the sink runs, so its handler already sees the class as connected.
    if (record->m_dwEvent == kCommEventConnected && m_bProcessWide) SetClassConnected(serverClass, 1);
    if ((record->m_dwEvent == kCommEventConnected || record->m_dwEvent == kCommEventData) &&
        connection->Settings().m_nSaveMarker == 100) {
        // Clearing the marker first makes the save happen once per switch, not on every data
        // event.
        connection->Settings().m_nSaveMarker = 0;
        CProfileIni().SaveServerRecord(NameOf(connection->Settings()), connection->Settings());
    }
    // What a server delivers counts against its quota, which starts again
    // with each connection to it.
    if (record->m_dwEvent == kCommEventConnected || record->m_dwEvent == kCommEventDisconnected) {
        delivery::ResetQuota(serverClass);
        linkasks::Forget(record->m_hConnection);
        if (record->m_dwEvent == kCommEventDisconnected) delivery::ForgetAsked();
    }
    // Must stay a named local: it has to last until the sink call below returns, so that the work
    // done there counts for this class.
    const delivery::QuotaScope scope(serverClass);
    if (serverClass == kServerClassInfo) return sink->OnInfoConnectionEvent(record);
    return sink->OnConnectionEvent(record);
}

int IConnectionEvents::ReconnectClass(int serverClass, int disconnectAll) {
    // Goes to the process-wide manager, made now if needed, whichever manager delivered the event.
    return GetCommManager()->ReconnectClass(serverClass, disconnectAll);
}
