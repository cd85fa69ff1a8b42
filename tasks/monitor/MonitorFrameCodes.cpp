/*
 * Answers frame messages that start, stop and query the formula monitors, builds the binary
 * packets that request their quotes and bars, and shows their hits to the user.
 * InstallMonitorFrameCodes must run first, since it registers the message handler and the sinks
 * for server alerts and plug-in results. A message carries a pointer in its LPARAM, and
 * HandleMonitorFrameCode picks the helper that casts it, so code and record type must match.
 * Packets leave through g_template and sounds through MonitorSoundPlayer, and both can be
 * replaced.
 */
#include "tasks/monitor/MonitorFrameCodes.h"

#include <cstring>
#include <ctime>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/RequestHeader.h"
#include "app/ui/AlertPaneRecord.h"
#include "app/ui/PluginLibraries.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "data/StockInfo.h"
#include "chart/framework/CompileDataHandlers.h"
#include "comm/DownloadTemplates.h"
#include "chart/framework/FrameDataAccess.h"
#include "app/InfoPromptEntry.h"
#include "tasks/ExpressResultLists.h"
#include "tasks/MarketAlertLists.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/Sound.h"
#include "platform/Time.h"
#include "platform/ui/Wnd.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/TaskEngine.h"
#include "tasks/monitor/WndAlarmList.h"

namespace {

constexpr int kTaskRecordKindWord = 3;
constexpr int kTaskRecordStopWord = 4;
constexpr int kQuoteLastPriceOffset = 24 + 12;  // common record, then the stock body's last price
constexpr int kMinimumBars = 65;

// The option value of the monitors' requests on their templates.
constexpr int kTemplateOption = 4096;

// The slot's download template of class 1 downloads the packet, or forgets
// what it keeps (reset).
void SendByDownloadTemplate(int slot, int code, const RequestPacket* packet) {
    IDownloadTemplate* sender = GetDownloadTemplate(1, slot);
    if (!sender) return;
    if (code == kMonitorReset) {
        sender->Reset();
    } else if (packet && !packet->empty()) {
        sender->QueueRequest(*packet, kTemplateOption);
        sender->StartSend(0);
    }
}

MonitorDownloadTemplate g_template = &SendByDownloadTemplate;

// Slot 0 means the kind has no download channel; HandToTemplate then builds no packet.
int DownloadSlot(int kind) {
    switch (kind) {
    case kIndicatorMonitor: return 1;
    case kSelectionMonitor: return 2;
    case kIntelligentTradeMonitor: return 3;
    case kIntelligentSignalMonitor: return 4;
    default: return 0;
    }
}

RequestPacket PacketHead(WORD type, int kind, int count) {
    RequestPacket packet(sizeof(RequestHeader), 0);
    RequestHeader head{};
    head.m_wType = type;
    head.m_lKey = MonitorRequestKey(kind);
    // The option repeats the low 16 bits of the request key. The count is narrowed to 16 bits as
    // well, so a list longer than 32,767 does not fit.
    head.m_nOption = static_cast<int16_t>(head.m_lKey);
    head.m_nCount = static_cast<int16_t>(count);
    std::memcpy(packet.data(), &head, sizeof head);
    return packet;
}

// Copies the value's bytes as they lie in memory, so T must be a plain type without pointers. A
// 16-bit 65 is added as hex 41 00 on a little-endian machine.
template <typename T>
void Append(RequestPacket& packet, const T& value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    packet.insert(packet.end(), bytes, bytes + sizeof value);
}

LRESULT StartOrStop(LPARAM parameter) {
    const auto* words = reinterpret_cast<const int32_t*>(parameter);
    if (!words) return 0;
    RefreshTaskLibraryMaps();
    CFormulaMonitor* monitor = GetFormulaMonitor(words[kTaskRecordKindWord], 0);
    if (!monitor) return 0;
    // The stop flag sits at index 4, so the record must span at least five 32-bit words. Stopping
    // answers 1, while starting passes on the monitor's own answer.
    if (words[kTaskRecordStopWord]) {
        monitor->StopAll();
        return 1;
    }
    return monitor->Start();
}

LRESULT RunningState(LPARAM parameter) {
    const auto* words = reinterpret_cast<const int32_t*>(parameter);
    if (!words) return 0;
    RefreshTaskLibraryMaps();
    CFormulaMonitor* monitor = GetFormulaMonitor(words[kTaskRecordKindWord], 1);
    return monitor ? monitor->HasTasks() : 0;
}

LRESULT HandToTemplate(int code, LPARAM parameter) {
    const auto* record = reinterpret_cast<const TaskValueRecord*>(parameter);
    const int slot = record ? DownloadSlot(record->m_nKind) : 0;
    if (!slot || !g_template) return 0;
    if (code == kMonitorReset) {
        g_template(slot, code, nullptr);
    } else if (code == kMonitorQuoteRequests && record->m_pStockMap) {
        // The packet lives only until this branch ends, so a replacement template has to copy what
        // it wants to send later.
        const RequestPacket packet = BuildMonitorQuoteRequest(record->m_nKind, *record->m_pStockMap);
        g_template(slot, code, &packet);
    } else if (code == kMonitorBarRequests) {
        const RequestPacket packet = BuildMonitorBarRequest(record->m_nKind, *record);
        g_template(slot, code, &packet);
    }
    return 0;
}

// The price the plug-in shows: the signal bar's close, else the last price
// of the key's cached quote.
float HitPrice(const TaskValueRecord& hit, const StockInfo& stock) {
    if (hit.m_pBarValues) return hit.m_pBarValues->m_fClose;
    uint8_t quote[kQuotePayloadSize] = {};
    // Without a cached quote the price is reported as 0.
    if (!GetQuoteCache(MonitorRequestKey(hit.m_nKind))->CopyPayload(&stock.m_code, quote)) return 0;
    const int unit = GetPriceUnitOfCode(&stock.m_code);
    // A raw price of 25100 with a unit of 1000 becomes 25.1. A unit of zero or less is replaced by
    // 1 so that the division stays defined.
    return static_cast<float>(LoadUnaligned<int32_t>(quote + kQuoteLastPriceOffset)) / static_cast<float>(unit > 0 ? unit : 1);
}

// Shows the hit through the formula plug-in; its answer (1: shown).
intptr_t ShowThroughPlugin(const TaskValueRecord& hit, const StockInfo& stock) {
    const int panel = hit.m_nKind == kIndicatorMonitor  ? kIndicatorAlertPanel
                      : hit.m_nKind == kSelectionMonitor ? kSelectionAlertPanel
                                                         : 0;
    const AlertPaneCallback* callback = CWndAlarmList::PluginCallback(panel);
    if (!callback || !g_pCompDll) return 0;  // the trading window of 27198 does not exist; 27199 shows nothing
    MonitorHitExpress express{};
    express.stock = stock.ToRecord();
    if (hit.m_pSchedule) std::memcpy(express.task, hit.m_pSchedule->m_szName, sizeof express.task);
    express.kind = hit.m_nKind;
    express.date = hit.m_pBarValues ? hit.m_pBarValues->m_nDate : 0;
    express.price = HitPrice(hit, stock);
    // The request takes 32-bit values, too small for a 64-bit pointer, so the local record and the
    // callback travel as registered handles. Both are released right after the call, so the
    // plug-in must finish with them before OpenExpress returns.
    const uint32_t expressHandle = handles::Register(&express);
    const uint32_t callbackHandle = handles::Register(const_cast<AlertPaneCallback*>(callback));
    ExpressRequest request;
    request.Init(panel == kIndicatorAlertPanel ? kExpressIndicatorAlarm : kExpressSelectionAlarm);
    request.input = expressHandle;
    std::memcpy(request.data + 20, &callbackHandle, sizeof callbackHandle);
    const intptr_t answer = reinterpret_cast<intptr_t>(g_pCompDll->OpenExpress(0, &request));
    handles::Release(callbackHandle);
    handles::Release(expressHandle);
    return answer;
}

// The file name of the task's sound path, looked up in the Sound folder.
CString SoundFile(const CString& soundPath) {
    std::string path = soundPath.str();
    // Both separators count: C:\Sounds\bell.wav and Sounds/bell.wav reduce to bell.wav, and a bare
    // name stays whole. None is added below, so the directory text has to end with one.
    const size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) path = path.substr(cut + 1);
    return GetDirectory(DIR_SOUND) + path.c_str();
}

// The hit in the information pop-up, which opens the stock at the
// condition's period when clicked.
void ShowHitInPrompt(const TaskValueRecord& hit, const StockInfo& stock) {
    IInfoPrompt* prompt = FindOrCreateInfoPrompt(true);
    if (!prompt) return;
    const char* heading = hit.m_nKind == kSelectionMonitor          ? "选股"
                          : hit.m_nKind == kIntelligentTradeMonitor ? "程序化交易"
                                                                    : "预警";
    CString task;
    // The name may fill its 32 bytes without a terminating zero, so strnlen sets the length.
    if (hit.m_pSchedule) task = CString(hit.m_pSchedule->m_szName, static_cast<int>(strnlen(hit.m_pSchedule->m_szName, 32)));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    timeutil::ToLocal(static_cast<int64_t>(now), local);
    CString text;
    // The date line is the bar's own text, while the time line is the local clock when the prompt
    // is built. An empty string replaces a null bar time because %s needs a valid pointer.
    text.Format("[%s：%s]条件：%s \r\n日期：%s \r\n时间：%02d:%02d:%02d", heading, stock.GetName().GetString(), task.GetString(),
                hit.m_pszBarTime ? hit.m_pszBarTime : "", local.tm_hour, local.tm_min, local.tm_sec);
    BYTE period[4] = {};
    if (hit.m_pPeriod) std::memcpy(period, hit.m_pPeriod, sizeof period);
    prompt->ShowAlert(stock, period, text.GetString());
}

LRESULT ShowHit(LPARAM parameter) {
    const auto* relay = reinterpret_cast<const RelayRecord*>(parameter);
    const TaskValueRecord* hit = relay ? MonitorHitValues(*relay) : nullptr;
    if (!hit || !hit->m_pStock || !hit->m_pDescriptor) return 0;
    StockInfo* found = FindStockOrCurrent(&hit->m_pStock->m_code, false);
    // The plug-in's answer is the gate: anything but 1 ends here, with no prompt, no sound and no
    // block entry.
    if (ShowThroughPlugin(*hit, found ? *found : *hit->m_pStock) != 1) return 0;
    const MonitorTaskSettings settings = MonitorTaskSettings::Of(*hit->m_pDescriptor);
    if (settings.addToAlarmList) ShowHitInPrompt(*hit, found ? *found : *hit->m_pStock);
    if (settings.playSound) {
        const CString file = SoundFile(settings.soundPath);
        MonitorSoundPlayer()(files::IsFile(file.str()) ? file : CString());
    }
    const CString block = MonitorTaskTitle(*hit->m_pDescriptor);
    CEnvironment* environment = GetEnvironment();
    // Only a stock that the lookup found goes into the block file. The hit's own copy, which
    // stands in for display when the lookup fails, is not added.
    if (!block.IsEmpty() && found && environment) environment->UpdateBlockFile(block, 0, found, nullptr, nullptr, FALSE);
    return 1;
}

// The formula plug-in's alert and selection results of the server's
// formula data, as lines of their panes.
int ShowIndicatorResult(int value, void* entry) {
    return CWndAlarmList::DispatchIndicatorAlert(value, static_cast<AlertPaneRecord*>(entry));
}
int ShowSelectionResult(int value, void* entry) {
    return CWndAlarmList::DispatchSelectionAlert(value, static_cast<AlertPaneRecord*>(entry));
}

// A server alert entry as a line of the server alert panes: the kind text,
// the price, red above the reference price.
void ShowServerAlert(const MarketAlertEntry& entry) {
    // Both texts are locals and their handles end with this function, so a pane that keeps the
    // line must copy the text during the dispatch.
    CString condition(entry.text.c_str()), price(entry.price.c_str());
    AlertPaneRecord record{};
    record.stock = entry.stock.ToRecord();
    record.text1 = handles::Register(&condition);
    record.text3 = handles::Register(&price);
    record.colour = entry.aboveReference ? 1 : 0;
    DispatchAlertToPanes(kServerAlertPanel, &record);
    handles::Release(record.text1);
    handles::Release(record.text3);
}

}  // namespace

// The player is created on the first call and returned by reference, so assigning to the result
// replaces it for later hits.
std::function<void(const CString&)>& MonitorSoundPlayer() {
    static std::function<void(const CString&)> player = [](const CString& path) {
        if (path.IsEmpty())
            MessageBeep(0xFFFFFFFF);
        else
            PlaySound(path, nullptr, SND_FILENAME | SND_ASYNC);
    };
    return player;
}

void SetMonitorDownloadTemplate(MonitorDownloadTemplate downloadTemplate) {
    // An empty function would make HandToTemplate drop its work, so null brings back the default
    // sender instead.
    g_template = downloadTemplate ? std::move(downloadTemplate) : MonitorDownloadTemplate(&SendByDownloadTemplate);
}

RequestPacket BuildMonitorQuoteRequest(int kind, const std::map<CString, StockInfo*>& stocks) {
    const WORD type = kind == kSelectionMonitor ? 0x0A0F : 0x0A10;
    RequestPacket packet = PacketHead(type, kind, static_cast<int>(stocks.size()));
    // Both words are written over bytes 8 to 15 of the finished head, which must therefore be at
    // least 16 bytes long.
    StoreUnaligned<int32_t>(packet.data() + 8, 0x3F);
    StoreUnaligned<int32_t>(packet.data() + 12, 1);
    for (const auto& entry : stocks)
        if (entry.second) Append(packet, entry.second->m_code);
    return packet;
}

// After the head: the bars to request (16 bits, at least 65), the number of
// period values and of codes (16 bits each), the values (count | unit << 16)
// and the codes.
RequestPacket BuildMonitorBarRequest(int kind, const TaskValueRecord& record) {
    // A null list counts as empty. Two periods and three stocks add 6 bytes of counts, 2 * 4 of
    // period values and 3 * 8 of codes, 38 bytes after the head.
    const int stockCount = record.m_pStocks ? static_cast<int>(record.m_pStocks->size()) : 0;
    const int periodCount = record.m_pPeriods ? static_cast<int>(record.m_pPeriods->size()) : 0;
    RequestPacket packet = PacketHead(0x1400, kind, stockCount);
    int bars = record.m_pDescriptor ? MonitorTaskSettings::Of(*record.m_pDescriptor).barsToRequest : 0;
    // A record without a descriptor starts at 0 bars and is raised to 65 here, as is any smaller
    // setting; 200 stays 200.
    if (bars < kMinimumBars) bars = kMinimumBars;
    Append(packet, static_cast<uint16_t>(bars));
    Append(packet, static_cast<uint16_t>(periodCount));
    Append(packet, static_cast<uint16_t>(stockCount));
    for (int i = 0; i < periodCount; ++i) {
        const CycleRecord& cycle = (*record.m_pPeriods)[static_cast<size_t>(i)];
        // Count 5 with unit 2 gives 0x00020005. The cast before the shift keeps the arithmetic
        // unsigned.
        Append(packet, static_cast<uint32_t>(cycle.m_wCount | (static_cast<uint32_t>(cycle.m_wUnit) << 16)));
    }
    for (int i = 0; i < stockCount; ++i) {
        const StockInfo* stock = (*record.m_pStocks)[static_cast<size_t>(i)];
        // A null stock still takes its place as an empty code, so the number of codes agrees with
        // the count already written.
        Append(packet, stock ? stock->m_code : StockCode{});
    }
    return packet;
}

void InstallMonitorFrameCodes() {
    AddCompileDataHandler(&HandleMonitorFrameCode);
    SetMarketAlertSink(&ShowServerAlert);
    SetExpressResultLists(&ShowIndicatorResult, &ShowSelectionResult);
}

// Returns true when the code belongs here and *result was set. Otherwise *result stays untouched
// and false leaves the message open to another handler.
bool HandleMonitorFrameCode(CPageHostFrame*, WPARAM code, LPARAM parameter, LRESULT* result) {
    switch (code) {
    // This constant doubles as the start and stop code for the other kinds too; the kind that is
    // meant comes from the record.
    case kIndicatorMonitor: *result = StartOrStop(parameter); return true;
    case 101: *result = RunningState(parameter); return true;
    case kMonitorHit: *result = ShowHit(parameter); return true;
    case kMonitorBarRequests:
    case kMonitorQuoteRequests:
    case kMonitorReset: *result = HandToTemplate(static_cast<int>(code), parameter); return true;
    default: return false;
    }
}
