/*
 * Builds the batch of request packets sent to a server type after a login and hands it to a
 * download template or the quote group. RequestMarketInitData is the entry: it checks that the
 * class is connected, updates the wait dialog, takes a serial and has BuildInitialRequests collect
 * the packets. The builders here zero-fill a byte vector and write fields at fixed offsets, with
 * the type at 0 and the body from 20. AddTagged drops empty packets and marks the others with the
 * server type, so the order of its calls is the order of the batch.
 */
#include "frames/InitialTransfer.h"

#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/IniListHelpers.h"
#include "app/InfoRequests.h"
#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "app/RequestSerial.h"
#include "app/RequestSwitch.h"
#include "comm/CommManager.h"
#include "controls/DlgWaitProgress.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "formula/CVqDataSource.h"
#include "comm/DownloadTemplates.h"
#include "chart/framework/FrameHelpers.h"
#include "tasks/PushRequests.h"
#include "comm/RequestSending.h"
#include "comm/QuoteGroupRoute.h"
#include "bars/StockListRequests.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {

constexpr int kInfoServerType = 267;
// The option value of the initialisation batch on its download template.
constexpr int kTemplateOption = 4096;
constexpr int kMarketItemSize = 8;
constexpr int kDllStampOffset = 30;
constexpr int kDllHeadRead = 295;

// Goes through memcpy because an offset in a packet need not suit T's alignment. The range is not
// checked: the caller must have sized the packet to hold the value at that offset.
template <typename T>
void WriteAt(std::vector<BYTE>& packet, size_t offset, T value) {
    std::memcpy(packet.data() + offset, &value, sizeof value);
}

// Copies at most size - 1 bytes and writes no terminator. The text ends in zero only because the
// packet was zero-filled, so a field that already holds something must be cleared first, as
// BuildConfigFileRequests does.
void CopyText(std::vector<BYTE>& packet, size_t offset, size_t size, const char* text) {
    std::memcpy(packet.data() + offset, text, std::min(std::strlen(text), size - 1));
}

int ClassOfServerType(int serverType) {
    switch (serverType) {
    case 258: return 1;
    case 264: return 2;
    case 267: return 3;
    case 265: return 4;
    case 263: return 5;
    case 266: return 6;
    default: return 0;
    }
}

// The result is compared with the top four bits of a market key. A type without a case, such as
// 267 (0x010B), comes back unchanged; it has bits below those four and so matches no cached table.
int MarketClassCode(int serverType) {
    switch (serverType) {
    case 258: return 0x1000;
    case 263: return 0x2000;
    case 264: return 0x4000;
    case 265: return 0x8000;
    case 266: return 0x5000;
    default: return serverType;
    }
}

CString SettingPath(const char* name) { return GetDirectory(DIR_SETTING) + name; }

struct CachedMarket {
    WORD type;
    uint32_t stamp;
};

// Every cached code table but 0x1400 and 0xF000 and those without a date,
// of the market class.
std::vector<CachedMarket> CollectCachedMarkets(int classCode) {
    std::vector<CachedMarket> markets;
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        if (key == 0x1400 || key == 0xF000 || market.Head().m_lDate == 0) return;
        if ((key & 0xF000) != classCode) return;
        // The stamp comes from the table whose key has the low four bits clear, so 0x1101 would be
        // sent with the stamp of 0x1100, or with 0 when there is no such table. The look-up runs
        // under the read lock taken above.
        const MarketInfo* table = GetMarketInfo(static_cast<MarketType>(key & ~0x000F));
        markets.push_back({key, table ? table->Head().m_dwCrc : 0});
    });
    return markets;
}

// The stamp in the head of an installed external file (".dll" names only).
int32_t InstalledDllStamp(const CString& name) {
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(".dll") != 0) return 0;
    std::string head;
    // A file shorter than 295 bytes counts as having no stamp, which also keeps the four-byte read
    // at offset 30 inside the buffer.
    if (!files::ReadAll((GetDirectory(DIR_EXTERN_DLL) + name).GetString(), head) || head.size() < kDllHeadRead)
        return 0;
    int32_t stamp;
    std::memcpy(&stamp, head.data() + kDllStampOffset, sizeof stamp);
    return stamp;
}

// Only the part of the entry before the first colon is the file name. An empty name gives an empty
// packet, which AddTagged drops. The packet is 20 + 272 = 292 bytes long, and 272 is the value
// written at 16.
std::vector<BYTE> BuildExternalDllRequest(const CString& entry) {
    const int colon = entry.Find(':');
    const CString name = colon < 0 ? entry : entry.Left(colon);
    if (name.IsEmpty()) return {};
    std::vector<BYTE> packet(292, 0);
    WriteAt<WORD>(packet, 0, 1800);
    WriteAt<int16_t>(packet, 16, 272);
    WriteAt<WORD>(packet, 20, 13);
    WriteAt<int32_t>(packet, 24, InstalledDllStamp(name));
    CopyText(packet, 36, packet.size() - 36, name.GetString());
    return packet;
}

std::vector<BYTE> BuildFolderPackageRequest(int serial, int directoryId, const char* package) {
    std::vector<BYTE> packet(284, 0);
    WriteAt<WORD>(packet, 0, 2056);
    packet[2] = static_cast<BYTE>(serial);
    WriteAt<int16_t>(packet, 16, 33);
    // The remembered stamp counts only while the package file is in the Setting folder; without
    // the file 0 is sent, even if the profile still holds a LastUpdated value.
    const bool present = files::IsFile(SettingPath(package).GetString());
    const int32_t stamp = present ? static_cast<int32_t>(GetPrivateProfileInt("LastUpdated", package, 0, GetMainProfilePath())) : 0;
    WriteAt<int32_t>(packet, 20, stamp);
    CopyText(packet, 24, 256, package);
    WriteAt<int32_t>(packet, 280, directoryId);
    return packet;
}

void AddTagged(RequestList& list, std::vector<BYTE> packet, int serverType) {
    if (packet.empty()) return;
    SetRequestServerClass(packet.data(), static_cast<int>(packet.size()), serverType);
    list.push_back(std::move(packet));
}

// The files NegativeIndex.ini names in its section SHOWVALUE.
std::vector<CString> NegativeIndexFiles() {
    const CString file = SettingPath("NegativeIndex.ini");
    std::vector<CString> keys, values, names;
    if (!files::IsFile(file.GetString())) return names;
    ListIniSectionEntries(file, "SHOWVALUE", keys, &values);
    // A key without a value names the file itself, so key abc gives abc.ini, while a value is
    // taken as the whole file name.
    for (size_t i = 0; i < keys.size(); ++i) names.push_back(values[i].IsEmpty() ? keys[i] + ".ini" : values[i]);
    return names;
}

}  // namespace

std::vector<BYTE> BuildInitRequest(int serial, int showWait, int serverType, int32_t frameKey) {
    std::vector<CachedMarket> markets;
    if (showWait != 2) markets = CollectCachedMarkets(MarketClassCode(serverType));
    // The count is two units of eight bytes more than the markets. Two markets give 4 and a packet
    // of 20 + 8 * 4 = 52 bytes: the types lie at 24 and 32, the stamps at 28 and 36, and the last
    // 12 bytes stay zero.
    const int count = static_cast<int>(markets.size()) + 2;
    std::vector<BYTE> packet(static_cast<size_t>(20 + 8 * count), 0);
    WriteAt<WORD>(packet, 0, 257);
    packet[2] = static_cast<BYTE>(serial);
    WriteAt<int32_t>(packet, 4, frameKey);
    WriteAt<int16_t>(packet, 16, static_cast<int16_t>(count));
    WriteAt<WORD>(packet, 20, static_cast<WORD>(markets.size()));
    WriteAt<WORD>(packet, 22, static_cast<WORD>(MarketClassCode(serverType)));
    for (size_t i = 0; i < markets.size(); ++i) {
        WriteAt<WORD>(packet, 24 + i * kMarketItemSize, markets[i].type);
        WriteAt<uint32_t>(packet, 28 + i * kMarketItemSize, markets[i].stamp);
    }
    return packet;
}

std::vector<BYTE> BuildFileStampRequest(WORD type, int serial, int32_t stamp) {
    std::vector<BYTE> packet(28, 0);
    WriteAt<WORD>(packet, 0, type);
    packet[2] = static_cast<BYTE>(serial);
    WriteAt<int16_t>(packet, 16, 1);
    WriteAt<int32_t>(packet, 20, stamp);
    if (type == 2817) packet[3] = static_cast<BYTE>((packet[3] & 0x03) | (3 << 2));
    return packet;
}

RequestList BuildConfigFileRequests(int serial, int showWait) {
    struct File {
        CString name;
        bool sendNoState;
        int16_t option;
        bool versionName;
    };
    // Any non-zero showWait sets the flag for the whole list; welcome.htm carries it in either
    // case.
    const bool noState = showWait != 0;
    std::vector<File> list = {{"dynnews.ini", noState, 0, false},      {"welcome.htm", true, 0, false},
                              {"clientversion.ini", noState, 0, true}, {"sjsxxn.ini", noState, 0, false},
                              {"condition.ini", noState, 0, false},    {"SelectStockTree.ini", noState, 0, false},
                              {"StockToBlock.ini", noState, 0, false}};
    for (const CString& name : NegativeIndexFiles()) list.push_back({name, noState, 0, false});
    list.push_back({"AmberladList.ini", noState, 2, true});
    list.push_back({"CodeListExtend.ini", noState, 0, false});

    RequestList requests;
    const CString version = GetProgramVersionName();
    for (const File& f : list) {
        std::vector<BYTE> packet = MakeInfoFileRequest(SettingPath(f.name), serial, f.sendNoState, 0, f.option);
        if (packet.empty()) continue;
        // For these entries the 192-byte field at 36 is cleared of what MakeInfoFileRequest put
        // there and takes the program's version name, cut to 191 bytes. For clientversion.ini the
        // four bytes at 20 are zeroed too.
        if (f.versionName) {
            std::memset(packet.data() + 36, 0, 192);
            CopyText(packet, 36, 192, version.GetString());
            if (f.name == "clientversion.ini") std::memset(packet.data() + 20, 0, 4);
        }
        requests.push_back(std::move(packet));
    }
    return requests;
}

// The code-table request comes first, then the report paths for 258. A main server type adds two
// groups around the 259 packet: external files, pushes and configuration files before it, file
// stamps and folder packages after it. The stock list's requests come last and bypass AddTagged,
// which would overwrite their server class.
RequestList BuildInitialRequests(int serial, int showWait, int serverType, int32_t frameKey,
                                 RequestList* quoteRequests) {
    RequestList list;
    if (serverType == kInfoServerType) return list;
    AddTagged(list, BuildInitRequest(serial, showWait, serverType, frameKey), serverType);
    if (serverType == 258) {
        std::vector<BYTE> paths = MakeInfoTreeRequest(nullptr, serial, 0x0502, "%s报表资讯路径", frameKey, nullptr, "",
                                                      "%s报表资讯路径", "infopath.ini");
        if (!paths.empty()) std::memset(paths.data() + 20, 0, 16);
        AddTagged(list, std::move(paths), serverType);
    }
    const bool main = IsMainServerType(serverType, -1) != FALSE;
    if (main) {
        if (auto* source = dynamic_cast<CVqDataSource*>(GetDefaultDataSource()))
            for (const CString& entry : source->GetExpressTexts()) AddTagged(list, BuildExternalDllRequest(entry), serverType);
        // The ticker's and the running alarm list's stocks: a login after a
        // reconnect asks for their pushes again, with or without a ticker.
        if (const std::vector<CWnd*> sources = PushSourceWindows(); !sources.empty()) {
            RequestPacketList pushes;
            BuildPushRequests(sources, &pushes);
            for (RequestPacket& packet : pushes) AddTagged(list, std::move(packet), serverType);
        }
        for (std::vector<BYTE>& packet : BuildConfigFileRequests(serial, showWait)) AddTagged(list, std::move(packet), serverType);
    }
    std::vector<BYTE> end(28, 0);
    WriteAt<WORD>(end, 0, 259);
    AddTagged(list, std::move(end), serverType);
    if (main) {
        AddTagged(list, BuildFileStampRequest(2054, serial, GetFileDateYmd(SettingPath("sysblock"))), serverType);
        AddTagged(list, BuildFileStampRequest(2051, serial, GetFileDateYmd(SettingPath("default.PWR"))), serverType);
        AddTagged(list, BuildFileStampRequest(2049, serial, GetFileDateYmd(SettingPath("curfinance.fin"))), serverType);
        static const std::pair<int, const char*> kPackages[] = {
            {27, "selfBlock.zip"},          {4, "_selfSetting.zip"},          {5, "_selfSelfDir.zip"},
            {28, "_selfFace.zip"},          {24, "_selfSplitDir.zip"},        {25, "_selfSplitRestoreDir.zip"},
            {26, "_selfSplitSetting.zip"},  {23, "_selfExternDll.zip"},       {30, "_selfSplitStockPoolDir.zip"},
            {48, "_selfIpAddr.zip"}};
        for (const auto& [id, package] : kPackages) AddTagged(list, BuildFolderPackageRequest(serial, id, package), serverType);
    }
    // The monitored stock list's requests keep their own classes.
    BuildStockListRequests(quoteRequests ? *quoteRequests : list);
    return list;
}

int& MultiMarketInitSwitch() {
    static int on = 1;
    return on;
}

int RequestMarketInitData(int showWait, int serverType, int32_t frameKey) {
    // Page requests are switched on before the connection check, so this takes effect even when
    // the class is closed and the call returns 0.
    SetPageRequestsEnabled(1);
    const int serverClass = ClassOfServerType(serverType);
    if (!IsClassOpen(serverClass)) return 0;
    const int channelKind = serverType == kInfoServerType ? 3 : 1;
    CCommManager* manager = GetCommManager();
    const bool firstAttempt = manager->IsFirstAttemptPending(channelKind) != FALSE;
    if (showWait && firstAttempt && !LoginWaitDialog()) OpenLoginWaitDialog(GetMainFrameWnd());
    // A dialog that is already open gets the line even when showWait is 0. One marked
    // kWaitKeepOpen keeps that kind; any other kind becomes kWaitConnecting.
    if (CDlgWaitProgress* dialog = LoginWaitDialog(); dialog && firstAttempt) {
        if (dialog->m_nKind != kWaitKeepOpen) dialog->m_nKind = kWaitConnecting;
        dialog->AddDetailLine(ServerTypeName(serverType) + ":正在传输初始化数据...");
    }
    // One serial serves the whole batch. The packets built here store only its low byte, so 300
    // would go out as 44.
    const int serial = NextRequestSerial(0);
    IDownloadTemplate* sideConnection = GetDownloadTemplate(serverClass, 1);
    RequestList quoteRequests;
    RequestList requests = BuildInitialRequests(serial, showWait, serverType, frameKey, sideConnection ? &quoteRequests : nullptr);
    const int count = static_cast<int>(requests.size() + quoteRequests.size());
    if (count == 0) return 0;
    if (sideConnection) {
        if (!requests.empty()) sideConnection->PackAndQueue(std::move(requests), kTemplateOption);
        if (!quoteRequests.empty()) SendQuoteGroup(serial, quoteRequests, 0x1001);
    } else {
        // Without a template no separate list was passed to BuildInitialRequests, so the stock
        // list's requests are already at the end of this one.
        SendQuoteGroup(serial, requests, 0x1001);
    }
    return count;
}
