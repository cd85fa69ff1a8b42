// The page frame's "Compile Data" codes of the formula monitors:
//   29903 (task record: kind in the fourth 32-bit word, stop flag in the
//         fifth) starts the kind's monitor, or stops it when the flag is set;
//   101   (task record) whether the kind's monitor has a worker;
//   102-104 (TaskValueRecord) build the bar request, the quote
//         subscription and the channel reset for the kind's download
//         template of server class 1; nothing without a template;
//   100   (RelayRecord of a hit) shows the hit through the formula plug-in
//         and, when it answered 1, plays the task's sound and adds the stock
//         to the block named by the task's title.
#pragma once

#include <functional>
#include <map>

#include "chart/framework/RequestPackets.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CPageHostFrame;
struct StockInfo;
class TaskValueRecord;

void InstallMonitorFrameCodes();
bool HandleMonitorFrameCode(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result);

// The download template of server class 1 for a slot (1 for 29903, 2 for
// 29904, 3 for 27198, 4 for 27199): given a packet to download (code 102,
// 103) or the reset (104, no packet). By default the slot's template of
// comm/DownloadTemplates.h (nothing without one); null restores that.
using MonitorDownloadTemplate = std::function<void(int slot, int code, const RequestPacket* packet)>;
void SetMonitorDownloadTemplate(MonitorDownloadTemplate downloadTemplate);

// The quote subscription of code 103 (type 0x0A10, 0x0A0F for 29904) and
// the bar request of code 102 (type 0x1400), keyed by the kind's key.
RequestPacket BuildMonitorQuoteRequest(int kind, const std::map<CString, StockInfo*>& stocks);
RequestPacket BuildMonitorBarRequest(int kind, const TaskValueRecord& record);

// How the task's sound is played: a path to play, or empty for a beep when
// the sound file is missing. Tests replace it.
std::function<void(const CString& path)>& MonitorSoundPlayer();
