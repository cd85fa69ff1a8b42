/*
 * Holds small helpers for the page frames that share no state with one another: texts for servers,
 * alerts and times, a file writer, a ticker-record copier, the scheme refresh and a request
 * builder. Those that take raw data check its pointer and length first and report failure by an
 * empty string or 0. The packet helpers use unaligned loads and stores because their fields sit at
 * fixed byte offsets.
 */
#include "chart/framework/FrameHelpers.h"

#include <cstring>

#include "app/ColorFontScheme.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "app/StockCode.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

int ClassOfServerType(int code) {
    switch (code) {
    case 258: return 1;
    case 263: return 5;
    case 264: return 2;
    case 265: return 4;
    case 266: return 6;
    case 267: return 3;
    // The value -1 stops ServerTypeName from asking the manager for a connection, so an unlisted
    // code reads as unknown.
    default: return -1;
    }
}

struct AlertKind {
    uint32_t bit;
    const char* name;
    const char* format;
};
// The order matters: MarketAlertText takes the first entry whose bit is set. The bits ascend, so
// the lowest known bit wins.
constexpr AlertKind kAlertKinds[] = {
    {0x1, "大幅放量", "%.3f"},     {0x2, "巨额买入", "%.0f 万"},  {0x4, "巨额卖出", "%.0f 万"},
    {0x8, "巨额成交", "%.0f 万"},  {0x10, "大单买入", "%.0f 手"}, {0x20, "大单卖出", "%.0f 手"},
    {0x40, "大单成交", "%.0f 手"}, {0x80, "封涨停板", "%.3f"},    {0x100, "封跌停板", "%.3f"},
    {0x200, "涨停打开", "%.3f"},   {0x400, "跌停打开", "%.3f"},   {0x800, "高台跳水", "%.3f"},
    {0x1000, "火箭发射", "%.3f"},  {0x8000, "早盘攻击", "%.3f"},  {0x10000, "午盘攻击", "%.3f"},
    {0x20000, "尾盘攻击", "%.3f"},
};

}  // namespace

CString ServerTypeName(int serverTypeCode) {
    const int serverClass = ClassOfServerType(serverTypeCode);
    CCommConnection* connection = serverClass > 0 ? GetCommManager()->GetConnection(serverClass) : nullptr;
    if (!connection) return "未知";
    return connection->Settings().m_szName;
}

CString WriteReceivedFile(const void* data, int length, const char* path) {
    if (!data || length <= 0) return CString();
    // A null or empty path means temp.txt in the settings directory; the caller learns the path
    // used from the return value.
    CString target = path && *path ? CString(path) : GetDirectory(DIR_SETTING) + "temp.txt";
    if (!atomicfile::WriteFile(target.view(), std::string_view(static_cast<const char*>(data), static_cast<size_t>(length))))
        return CString();
    return target;
}

CString FormatMonthDayTime(int value) {
    // The digits are read in pairs from the right: 3150905 splits into 3, 15, 9 and 5 and becomes
    // "03-15 09:05".
    const int month = value / 1000000, day = value / 10000 % 100, hour = value / 100 % 100, minute = value % 100;
    CString text;
    text.AppendFormat(month < 10 ? "0%d" : "%d", month);
    text.AppendFormat(day < 10 ? "-0%d" : "-%d", day);
    text.AppendFormat(hour < 10 ? " 0%d" : " %d", hour);
    text.AppendFormat(minute < 10 ? ":0%d" : ":%d", minute);
    return text;
}

// Joins the alert's name and its value in the alert's own format. Kind 0x10 with 500 gives
// "大单买入:500 手"; a value of 0 leaves the name alone, without the colon.
CString MarketAlertText(uint32_t kind, float value) {
    if (kind == 0) return CString();
    const AlertKind* found = nullptr;
    for (const AlertKind& entry : kAlertKinds)
        if (kind & entry.bit) {
            found = &entry;
            break;
        }
    CString text = found ? found->name : "";
    if (value != 0.0f) {
        text += ":";
        // A kind without a known bit has no name but still shows its value, so 0x2000 with 1.5
        // gives ":1.500".
        text.AppendFormat(found ? found->format : "%.3f", static_cast<double>(value));
    }
    return text;
}

// Searches the answer's 32-byte entries, which start at offset 20, for the code and copies nine
// fields of the match into the record; the rest of the record stays as it was. Returns 1 only when
// a match was copied.
int CopyIndexTickerEntry(const char* code, BYTE* record, int recordSize, const BYTE* answer, int length) {
    constexpr int kEntry = 32, kFirst = 20;
    // The last field is written at 58 with 2 bytes, hence the minimum of 60; the 20 bytes of
    // answer cover the count at 16.
    if (!code || !record || recordSize < 60 || !answer || length < kFirst) return 0;
    const CString wanted = CString(code).Trim();
    const int count = LoadUnaligned<int16_t>(answer + 16);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = answer + kFirst + static_cast<int64_t>(i) * kEntry;
        // The count comes from the answer itself, so each entry is measured against the real
        // length before it is read.
        if (entry + kEntry > answer + length) return 0;
        const StockCode stock = LoadUnaligned<StockCode>(entry);
        if (stock.GetCode().CompareNoCase(wanted) != 0) continue;
        // The tables pair by position: the 4 bytes at 8 in the entry go to 12 in the record, and
        // the 2 bytes at 24 go to 42.
        static constexpr int kLongFrom[] = {8, 12, 16}, kLongTo[] = {12, 16, 20};
        static constexpr int kShortFrom[] = {20, 22, 24, 26, 28, 30}, kShortTo[] = {24, 26, 42, 44, 46, 58};
        for (int k = 0; k < 3; ++k) std::memcpy(record + kLongTo[k], entry + kLongFrom[k], 4);
        for (int k = 0; k < 6; ++k) std::memcpy(record + kShortTo[k], entry + kShortFrom[k], 2);
        return 1;
    }
    return 0;
}

CString GetProgramVersionName() {
    CString title;
    // The string resource is the default when the configuration file has no such entry; the buffer
    // cuts a configured name to 128 bytes.
    AfxLoadString(128, title);
    char name[129] = {};
    GetPrivateProfileString("主程序版本名称", "版本名称", title, name, sizeof name, GetAdvanceFileCfgPath());
    return name;
}

int ApplyCurrentSchemes(const char* name, BOOL refresh, BOOL font) {
    CString color, fontScheme, hotKey;
    GetEnvironment()->LoadTemplateNames(color, fontScheme, hotKey);
    // The font flag only chooses which current name is compared; when they differ, colours and
    // fonts are both applied.
    const CString& current = font ? fontScheme : color;
    if (current.CompareNoCase(name ? name : "") == 0) return 0;
    ApplyColorFontScheme("", "", kSchemeColors | kSchemeFonts, 0);
    if (refresh) {
        // The loop runs over a snapshot of handles, and a refresh may close windows, so each
        // handle is tested again before use. Windows that are no page frames are skipped by the
        // cast.
        for (HWND window : AfxSnapshotFrameWindows()) {
            auto* frame = dynamic_cast<CPageHostFrame*>(CWnd::FromHandlePermanent(window));
            if (frame && ::IsWindow(window)) frame->RefreshAllViews();
        }
    }
    return 1;
}

std::vector<BYTE> BuildTextRequest(const char* text, int index, int32_t value) {
    constexpr WORD kTextRequest = 0x0506;
    const size_t length = text ? std::strlen(text) : 0;
    // Counts the 8-byte units after the 20-byte header: value, length, text and at least one NUL,
    // rounded up. A 10-byte text gives 26 / 8 = 3 units and a packet of 44 bytes, with the text at
    // 28 to 37 and zeros behind it.
    const size_t units = (length + 9 + 7) / 8;
    std::vector<BYTE> packet(8 * units + 20, 0);
    StoreUnaligned<WORD>(packet.data(), kTextRequest);
    packet[2] = static_cast<BYTE>(index);
    StoreUnaligned<int16_t>(packet.data() + 18, static_cast<int16_t>(units));
    StoreUnaligned<int32_t>(packet.data() + 20, value);
    StoreUnaligned<int32_t>(packet.data() + 24, static_cast<int32_t>(length));
    if (length) std::memcpy(packet.data() + 28, text, length);
    return packet;
}
