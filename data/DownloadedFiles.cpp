// Files delivered in answers 0x0501-0x0505: where each goes, writing it,
// recording it in the folder's DownLoadCfg.cfg, and the follow-up work of
// the system files (finance and ex-rights maps, the block package, the
// client version). A delivered help file is only stored; a file holding
// the trader's own settings is never replaced.
//
// The answer is dropped whole unless its data (length at 416, bytes from
// 420) lies inside it. Sent names are reduced to a relative path inside the
// destination folder ("..", roots and drives are refused); files are
// written through the atomic replace and recorded only once complete.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/InfoPathFields.h"
#include "app/InfoRequests.h"
#include "app/ProfileHelpers.h"
#include "app/RunLog.h"
#include "app/StockInfoFolder.h"
#include "data/CVqDisk.h"
#include "data/DownloadedFileHooks.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/InstallJobRecord.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"
#include "data/SysBlockInstaller.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

constexpr int kDataLengthOffset = 416;
constexpr int kDataOffset = 420;

DownloadedFileHooks g_hooks;

// The block package state: bit 0 the code list, bit 8 the definition.
std::mutex g_packageLock;
uint16_t g_packageState = 0;

struct SentName {
    CString relative;  // components joined with '\'
    CString name;      // the last component
};

// Splits the sent name into components (GBK-aware); false for a root, a
// drive, a ".." component or no file name.
bool ParseSentName(const std::string& text, SentName* out) {
    if (text.empty() || text[0] == '\\' || text[0] == '/') return false;
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            parts.back() += text.substr(i, 2);
            ++i;
        } else if (c == '\\' || c == '/') {
            parts.emplace_back();
        } else if (c == ':' || c < 0x20) {
            return false;
        } else {
            parts.back() += static_cast<char>(c);
        }
    }
    std::string relative;
    for (const std::string& p : parts) {
        if (p.empty() || p == ".") continue;
        if (p == "..") return false;
        if (!relative.empty()) relative += '\\';
        relative += p;
    }
    const std::string& last = parts.back();
    if (last.empty() || last == "." || relative.empty()) return false;
    out->relative = CString(relative);
    out->name = CString(last);
    return true;
}

// The extension of a name with its dot ("" without one) and its title.
CString ExtensionOf(const CString& name) {
    const std::string_view n = name.view();
    const size_t dot = n.rfind('.');
    return dot == std::string_view::npos ? CString() : CString(n.substr(dot));
}
CString TitleOf(const CString& name) {
    const std::string_view n = name.view();
    return CString(n.substr(0, n.rfind('.')));
}

bool IsPlainFileName(const CString& name) {
    SentName parsed;
    return ParseSentName(name.str(), &parsed) && parsed.relative == parsed.name;
}

bool MessageMain(const char* name, WPARAM wParam, LPARAM lParam, bool post, bool addMessage = false) {
    return g_hooks.messageMainWindow && g_hooks.messageMainWindow(name, wParam, lParam, post, addMessage);
}

// Writes the data through the delivery gate (folders created) and records
// it in the folder's DownLoadCfg.cfg; false when it may not or could not be
// written (the gate logs why).
bool WriteAndRecord(int type, const uint8_t* descriptor, const CString& folder, const CString& stored,
                    const uint8_t* data, int length) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    if (!delivery::Write(type, folder, stored.view(), bytes)) return false;
    WriteFileStateBlock(descriptor, folder, stored);
    return true;
}

void NoteLastUpdated(const char* name) {
    int date = 0;
    {
        MarketReadLock lock;
        if (MarketInfo* market = GetMarketInfo(kMarketShanghai)) date = market->Head().m_lDate;
    }
    if (date != 0) WriteIniInt("LastUpdated", name, date, GetDirectory(DIR_SETTING) + "CorvelStar.ini");
}

int StoreFinanceRecords(const uint8_t* data, int length) {
    std::vector<std::pair<std::string, FinanceRecord>> records;
    constexpr int kHead = 16, kRecord = 168;
    for (int at = kHead; length - at >= kRecord; at += kRecord) {
        const StockCode code = LoadUnaligned<StockCode>(data + at);
        FinanceRecord record{};
        record.m_nFlag = 1;
        std::memcpy(record.m_fValues, data + at + 12, sizeof record.m_fValues);
        records.emplace_back(CodeText(code), record);
    }
    return ReplaceFinanceMap(records);
}

int StoreExRights(const uint8_t* data, int length) {
    constexpr uint32_t kEnd = 0xFFFFFFFFu;
    std::vector<ExRightsStock> stocks;
    ByteReader in(data, static_cast<size_t>(std::max(length, 0)));
    auto atEnd = [&] { return !in.CanRead(4) || LoadUnaligned<uint32_t>(in.Current()) == kEnd; };
    // Every group and event must fit the data, else the walk ends there.
    while (!atEnd() && in.CanRead(16)) {
        ExRightsStock stock;
        stock.code = LoadUnaligned<StockCode>(in.Current());
        in.Skip(16);
        while (!atEnd() && in.CanRead(20)) {
            const uint32_t packed = in.U32();
            ExRightsRecord record{};
            record.m_byKind = 1;
            record.m_nDate = static_cast<int32_t>(((packed >> 20) & 0xFFF) * 10000 + ((packed >> 16) & 0xF) * 100 +
                                                  ((packed >> 11) & 0x1F));
            record.m_fBonus = in.F32();
            record.m_fRights = in.F32();
            record.m_fRightsPrice = in.F32();
            record.m_fDividend = in.F32();
            DeriveExRightsFactors(&record);
            stock.records.push_back(record);
        }
        stocks.push_back(std::move(stock));
        if (!in.CanRead(4)) break;
        if (LoadUnaligned<uint32_t>(in.Current()) == kEnd) in.Skip(4);
        else break;  // an event cut short
    }
    return ReplaceExRightsMap(stocks);
}

}  // namespace

void SetDownloadedFileHooks(const DownloadedFileHooks& hooks) { g_hooks = hooks; }
const DownloadedFileHooks& GetDownloadedFileHooks() { return g_hooks; }

int CVqDisk::StoreReceivedFinanceFile(const uint8_t* data, int length, const char* name) {
    const CString file(name ? name : "");
    int stored = 0;
    if (file.CompareNoCase("curfinance.fin") == 0) {
        stored = StoreFinanceRecords(data, data ? length : 0);
    } else if (file.CompareNoCase("exright.dat") == 0) {
        stored = StoreExRights(data, data ? length : 0);
    } else {
        return 0;
    }
    (void)stored;
    NoteLastUpdated(file);
    return 1;
}

int CVqDisk::HandleBlockPackage(const uint8_t* answer, int length) {
    if (!answer || length < kDataOffset || LoadUnaligned<uint16_t>(answer) != 0x0505) return 0;
    SentName sent;
    if (!ParseSentName(FieldText(reinterpret_cast<const char*>(answer + 224), 192), &sent)) return 0;
    if (TitleOf(sent.name).CompareNoCase("sysblock") == 0) {
        {
            std::lock_guard<std::mutex> guard(g_packageLock);
            g_packageState |= ExtensionOf(sent.name).CompareNoCase(".ini") == 0 ? 0x0100 : 0x0001;
            if (g_packageState != 0x0101) return 0;
            g_packageState = 0;
        }
        const CString setting = GetDirectory(DIR_SETTING);
        SysBlockInstallParams params;
        params.m_strIniPath = setting + "sysblock.ini";
        params.m_strDataPath = setting + "sysblock.dat";
        params.m_strBlockFolder = GetDirectory(0);
        params.m_notify = [] { MessageMain("DOWNLOAD_VQ_MESSAGE", 2, 0, false); };
        return StartSysBlockInstall(params) ? 1 : 0;
    }
    if (sent.name.CompareNoCase("clientversion.ini") == 0) {
        MessageMain("NUV_DOWNLOADDATA_MSG", 9, 0, true);
        return 1;
    }
    return 0;
}

void CVqDisk::StoreDownloadedFile(const uint8_t* answer, int length) {
    if (!answer || length < kDataOffset) return;
    const int32_t dataLength = LoadUnaligned<int32_t>(answer + kDataLengthOffset);
    if (dataLength < 0 || dataLength > length - kDataOffset) {
        AppendRunLog("下载文件长度超出应答,已丢弃");
        return;
    }
    const uint16_t type = LoadUnaligned<uint16_t>(answer);
    const uint8_t* descriptor = answer + 16;
    const uint8_t* data = answer + kDataOffset;
    const InfoPathFields fields = SplitInfoPathFields(FieldText(reinterpret_cast<const char*>(answer + 32), 128).c_str());
    SentName sent;
    const std::string sentText = FieldText(reinterpret_cast<const char*>(answer + 224), 192);
    if (!ParseSentName(sentText, &sent)) {
        delivery::LogRefusal(type, sentText, "not a name inside its folder");
        return;
    }
    CString folder, stored;
    if (type >= 0x0501 && type <= 0x0503) {
        const StockInfo* stock = GetAnswerStock(answer, length);
        if (!stock || !ResolveStockInfoFolder(&stock->m_code, fields, folder)) return;
        stored = type == 0x0503 ? MakeTitledFileName(answer) : sent.name;
        if (!IsPlainFileName(stored)) return;
    } else if (type == 0x0504) {
        folder = GetUserInfoFolder();
        stored = sent.name;
    } else if (type == 0x0505) {
        const CString& name = sent.name;
        const CString ext = ExtensionOf(name);
        if (name.CompareNoCase("welcome.htm") == 0) return;
        if (name.CompareNoCase("curfinance.fin") == 0 || name.CompareNoCase("exright.dat") == 0) {
            StoreReceivedFinanceFile(data, dataLength, name);
            return;
        }
        if (name.CompareNoCase("AmberladList.ini") == 0 || name.CompareNoCase("CodeListExtend.ini") == 0) {
            MessageMain("NUV_GET_NUVMAIN", 113, reinterpret_cast<LPARAM>(answer), false, true);
            return;
        }
        if (name.CompareNoCase("monicodedata.dat") == 0) {
            folder = GetAppDirectory() + "Exchange\\JySetting\\";
            stored = "MoniCodeData.dat";
            if (g_hooks.copyDataToWindow)
                g_hooks.copyDataToWindow(LoadUnaligned<DWORD>(answer + 4), 304, folder + stored);
        } else if (ext.CompareNoCase(".cfg") == 0 || ext.CompareNoCase(".htm") == 0 || ext.CompareNoCase(".ini") == 0 ||
                   ext.CompareNoCase(".chm") == 0 || TitleOf(name).CompareNoCase("sysblock") == 0 ||
                   name.CompareNoCase("hkstatic.dat") == 0) {
            // A help file is only stored: it opens when the trader asks for
            // help. The trader's own settings are never replaced (the gate).
            folder = GetDirectory(DIR_SETTING);
            stored = sent.relative;
        } else {
            folder = GetDirectory(8);
            stored = sent.relative;
        }
    } else {
        return;
    }
    if (folder.IsEmpty() || stored.IsEmpty()) return;
    if (!WriteAndRecord(type, descriptor, folder, stored, data, dataLength)) return;
    HandleBlockPackage(answer, length);
}
