// The frame side of the server link: sending requests through the
// process-wide connection manager or the local data channel, and handing
// answers on to the windows that may have asked for them.
//
// Everything here runs on the GUI thread; a call from another thread is
// refused without sending anything (workers hand requests to a window).
#pragma once

#include <functional>
#include <vector>

#include "app/PacketRecords.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CWnd;
class IConnectionEvents;

// Flags of SendServerRequest.
constexpr int kSendAlsoLocal = 0x001;     // also hand a sent request to the local data channel
constexpr int kSendNotToServer = 0x008;   // only the local data channel
constexpr int kSendOwnClassOnly = 0x400;  // only the named class's own connection

// The result of the local data channel when it was used, else the send
// result, else 0.
int SendServerRequest(const void* data, int length, int flags, int serverClass);
// A recorder installed for tests sees every packet SendServerRequest is
// given on the GUI thread instead of the connections; its result is
// returned. An empty function removes it.
using ServerRequestRecorder = std::function<int(const void* data, int length, int flags, int serverClass)>;
void SetServerRequestRecorder(ServerRequestRecorder recorder);
// True when a request of the class would reach a server: an open
// connection with its handle, or the recorder that stands in for them.
bool HasServerConnection(int serverClass);
// With a class: SendServerRequest; without one (-1) the packet's own class,
// and -1 (nothing sent) when it names none. 0 while requests are off.
int SendRequestAuto(const void* data, int length, int flags, int serverClass);

// The "自动从本地盘读取数据" option (default 1), as the environment sets it.
void SetLocalDataOption(int value);
int LocalDataOption();

// Answer types the local data channel always stores; others only while the
// local data option is on.
bool AlwaysStoredLocally(WORD answerType);
// Hands an answer that did not come from the local data channel to it
// (code 0x0C11, value the common code-table date).
int ForwardAnswerToLocalChannel(const void* answer, int length, int storedLength);
// The code-table date of Shanghai and Shenzhen when both exist and agree,
// else 0.
int GetExchangeCommonDate();

// Whether the class has an open connection (its own or a serving one).
bool IsClassOpen(int serverClass);
int CountConnectedClasses();
// The user name or password of the connection (null: the quotes one).
CString GetLoginUser(class CCommConnection* connection = nullptr);
CString GetLoginPassword(class CCommConnection* connection = nullptr);
// With a record: whether it came from the local data channel; without one:
// whether the quotes connection is missing or has no handle.
bool IsAlternateChannel(const CommNotify* record);

// Where the sending reports its activity for the lamp and the tray icon (0
// a request went out, -1 a connection failed); the frames install it, and
// without one nothing is reported.
using RequestActivityHook = void (*)(float level);
void InstallRequestActivityHook(RequestActivityHook hook);

// Connects a connection that has no handle; a failed attempt clears the
// handle and reports the activity -1.
void ReconnectQuotes(class CCommConnection* connection);
// Stops every reconnect timer and disconnects every class.
void DisconnectAll();

// The open-dialog list: windows that receive every answer.
void RegisterOpenDialog(HWND window);
// Removes every occurrence.
void UnregisterOpenDialog(HWND window);
// "NUV Comm Data" (wParam, record) to every live registered window, last first.
void BroadcastToOpenDialogs(WPARAM wParam, const CommNotify* record);

// Who gets an answer, in the order ForwardAnswer serves them.
struct AnswerReceivers {
    std::vector<HWND> panes;      // when the frame has a pane list
    HWND view = nullptr;          // else the base view, or the active view
    HWND bar = nullptr;           // the frame bar 0x1001 (gets itself as wParam)
    HWND browseDialog = nullptr;  // the information browse dialog
    HWND alarmList = nullptr;     // the alarm list, when it answers "Compile Data" 5 with 1
    HWND historyWindow = nullptr;
    HWND linkedAnalysis = nullptr;  // while it is shown
};
// The views' wParam: 1 when the quotes connection exists and the record
// came from another connection, else 0.
WPARAM AnswerSourceFlag(const CommNotify* record);
void ForwardAnswer(const AnswerReceivers& receivers, const CommNotify* record);
