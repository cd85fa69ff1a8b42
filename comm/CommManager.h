// CCommManager: one channel per server class, each with its connection to
// the communication plug-in. It routes the plug-in's events to its owner's
// IConnectionEvents, keeps each class connected with the channels' reconnect
// timers, and builds the connection status text and menu.
//
// The process-wide manager (GetCommManager) is used on the GUI thread only
// and alone writes the class tables of app/PacketRecords.h. Managers with
// the secondary-thread flag belong to dialogs with their own connections.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/PacketRecords.h"
#include "comm/CommChannel.h"
#include "comm/IConnectionEvents.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;

// Commands of the status menu.
constexpr UINT kStatusMenuDisconnectAll = 100;
constexpr UINT kStatusMenuSettings = 110;
constexpr UINT kStatusMenuReconnectAll = 200;
constexpr UINT kStatusMenuServerBase = 0x1000;

// wParam values of "NUV Comm Data" sent to a manager with a connection.
constexpr WPARAM kCommCommandConnect = 1024;
constexpr WPARAM kCommCommandIsConnected = 1025;
constexpr WPARAM kCommCommandDisconnect = 1026;

class CCommManager {
public:
    CCommManager();
    virtual ~CCommManager();
    CCommManager(const CCommManager&) = delete;
    CCommManager& operator=(const CCommManager&) = delete;

    virtual LRESULT OnCommData(IConnectionEvents* sink, WPARAM wParam, LPARAM lParam);

    int CreateChannels(DWORD notifyWindow, UINT messageId, int quotes, int info, int futures, int forex,
                       int hongKong, int foreign, int relay, const ServerEntry* entry, DWORD value);
    CCommChannel* CreateChannel(int serverClass, DWORD notifyWindow, int serverType, const ServerEntry* entry,
                                DWORD value);

    CCommConnection* GetConnection(int serverClass, CCommChannel** channel = nullptr);
    CCommChannel* FindChannelByType(int serverType);
    CCommConnection* FindConnectionByHandle(DWORD handle, int* serverClass = nullptr, CCommChannel** channel = nullptr);
    // The class's own open connection, else an open one of another class
    // whose channel serves it; null when none.
    CCommConnection* FindOpenConnection(int serverClass, int* foundClass = nullptr);
    int PickConnectedClass(int serverClass);

    void SetAutoReconnect(BYTE flag) { m_bAutoReconnect = flag; }
    void EnableReconnectTimers(bool on, int serverClassOrType = -1, bool byType = false);
    // Runs the tick of every channel whose reconnect timer runs, now: a
    // connect asked for at start-up starts at once, not a second later
    // behind whatever the window does meanwhile (many seconds on a busy
    // machine).
    void TickReconnectTimersNow();
    // Every channel keeps its link up from now on (see CCommChannel::m_bDialling).
    void AskToConnect();
    void ToggleConnection(int classOrId, const char* serverName = nullptr);
    int CountConnected(int* configured = nullptr);
    void ConnectWithEntry(int serverClass, const ServerEntry* entry, DWORD flags);
    void SwitchToServerEntry(CCommConnection* connection, const ServerEntry& entry);
    int ReconnectClass(int serverClass, int disconnectAll);
    CString BuildStatusText();
    void BuildStatusMenu(CMenu& menu, bool withCommands);
    void CloseAll();
    // Disconnects the connection of every channel; the channels stay.
    void DisconnectAll();

    BOOL IsFirstAttemptPending(int serverClass);
    BOOL IsFirstAttemptPendingByHandle(DWORD handle);
    // The class of the first channel whose connection exists but is not
    // connected yet and whose pending flag is set (the flag is taken), or -1.
    int TakePendingClass();
    void ReleaseChannelConnection(CCommChannel* channel);

    bool IsProcessWide() const { return m_bProcessWide; }
    BYTE m_bSecondaryThread = 0;
    BYTE m_bAutoReconnect = 1;
    BYTE m_bShowSummary = 0;

    // Channels in visiting order: the last created first.
    const std::vector<std::pair<int, std::unique_ptr<CCommChannel>>>& Channels() const { return m_channels; }

private:
    friend CCommManager* GetCommManager();
    void Disconnect(CCommChannel& channel);
    bool LoadCurrentInto(CCommChannel& channel);

    std::vector<std::pair<int, std::unique_ptr<CCommChannel>>> m_channels;
    std::vector<std::unique_ptr<CCommChannel>> m_deleteList;
    bool m_bProcessWide = false;
};

// The process-wide manager, made on first use.
CCommManager* GetCommManager();
// The process-wide paths set by the first manager: Setting\Communication.ini
// and Setting\CorvelStar.ini.
const CString& CommunicationIniPath();
const CString& ProgramIniPath();
// Destroys the process-wide manager (at exit, and between tests).
void DestroyCommManager();
