/*
 * Loads a program folder into the data store and builds the binary answers a quote server sends
 * from it. CopyFolderAside can first make a scratch copy; LoadFolderStore must succeed before the
 * store holds markets to answer from. The answer functions check a request's size and type, read
 * fields at fixed offsets and return an empty result for a request they do not take. Store state
 * is shared: StoreLock is the outer lock and MarketReadLock the inner one wherever both are held,
 * and that order must stay.
 */
#include "tools/quoteserver/FolderStore.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "data/CVqDisk.h"
#include "data/CodeTableCache.h"
#include "data/CodeTableUpdate.h"
#include "data/DataPaths.h"
#include "data/DownloadProtocol.h"
#include "data/InitialsTable.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ScratchCopy.h"

namespace quoteserver {
namespace {

// The bar files (day to year bars, minute bars of every period) and the
// stored day trends: the most of a folder's files and bytes, and the store
// never writes one in place (a save writes a new file and renames it over
// the old name). A copy that shares them with the folder (a second name of
// the same file) is made in a fraction of the time, and a save in the copy
// gives the copy its own file and leaves the folder's as it was. Every other
// file (snapshot files, tables, ticks, statistics, finance and information
// files, the run log: some are written in place) is copied byte for byte.
bool IsSharedFile(std::string_view name) {
    static constexpr std::string_view kExtensions[] = {".day", ".week", ".month", ".season", ".year",
                                                       ".nmn", ".15",   ".30",    ".60",     ".120", ".ten3"};
    // Only the text from the last dot counts, and the comparison is case-sensitive: "600000.day"
    // is shared, "600000.DAY" is copied.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view extension = name.substr(dot);
    return std::find(std::begin(kExtensions), std::end(kExtensions), extension) != std::end(kExtensions);
}

// The one test of which markets clients get to see: a table without a date or without stocks is
// left out, as are the two special types.
bool IsOrdinaryMarket(MarketType type, const MarketInfo& market) {
    return type != kMarketBlockIndex && type != kMarketFormerNames && market.Head().m_lDate > 0 &&
           market.GetStockCount() > 0;
}

// The markets of the class (0: all) in type order.
std::vector<const MarketInfo*> OrdinaryMarkets(uint16_t classCode) {
    // The pointers lead into the market registry, so a caller takes MarketReadLock first and holds
    // it for as long as it uses them.
    std::vector<const MarketInfo*> markets;
    ForEachMarket([&](MarketType type, MarketInfo& market) {
        if (!IsOrdinaryMarket(type, market)) return;
        if (classCode && MarketClassOf(type) != classCode) return;
        markets.push_back(&market);
    });
    // Sorting makes the answers independent of the order in which the registry visits its markets.
    std::sort(markets.begin(), markets.end(),
              [](const MarketInfo* a, const MarketInfo* b) { return a->GetType() < b->GetType(); });
    return markets;
}

// Writes a market as its section head, its kinds, a 32-bit stock count and one record per stock.
// The caller holds the market lock.
void AppendMarketBlock(ByteWriter& w, const MarketInfo& market) {
    const MarketHead& head = market.Head();
    // The clamped count goes both into the section head and into the loop below, so the reader
    // finds exactly as many kinds as were announced, even when the stored count is negative or too
    // large.
    const int kinds = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
    MarketSectionHead section{};
    std::memcpy(section.m_szName, head.m_szName, sizeof section.m_szName);
    section.m_wMarketType = market.GetType();
    section.m_nKindCount = static_cast<int16_t>(kinds);
    section.m_lDate = head.m_lDate;
    section.m_dwCrc = head.m_dwCrc;
    w.Write(section);
    for (int k = 0; k < kinds; ++k) w.Write(head.m_kinds[k]);
    const int count = market.GetStockCount();
    w.U32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        // A missing stock still writes its zeroed record; skipping it would break the count
        // already written and shift the positions of the stocks after it.
        MarketCodeRecord record{};
        if (const StockInfo* stock = market.GetStock(i)) {
            std::memcpy(record.m_szName, stock->m_szName, sizeof record.m_szName);
            record.m_code = stock->m_code;
            record.m_lFirst = stock->m_lPrevClose;
            record.m_lSecond = stock->m_lAvgVolume5;
        }
        w.Write(record);
    }
}

}  // namespace

// Returns the path of the copy, or an empty string with error filled in. The caller owns the copy
// and has to delete it.
std::string CopyFolderAside(const std::string& home, const std::string& scratchRoot, std::string& error) {
    if (!files::IsFolder(home)) {
        error = "no program folder at " + home;
        return {};
    }
    // The temporary file serves only to obtain a unique name: the copy takes that name plus
    // ".home", and the file itself is deleted before copying starts.
    const std::string marker = files::MakeTempFile(scratchRoot, "corvel-quoteserver-");
    if (marker.empty()) {
        error = "cannot make a scratch folder in " + scratchRoot;
        return {};
    }
    const std::string copy = marker + ".home";
    files::DeleteFile(marker);
    // Drops one trailing slash, so "/srv/app/" becomes "/srv/app"; the length test keeps the root
    // "/" from becoming empty.
    const std::string from = home.size() > 1 && home.back() == '/' ? home.substr(0, home.size() - 1) : home;
    // A plain copy without syncs: it is thrown away with the server.
    if (!files::CopyScratchTree(from, copy, copy, IsSharedFile, error)) {
        // CopyScratchTree has put its own text into error, which is kept behind the prefix. What
        // was copied so far is then removed.
        error = "cannot copy " + error;
        files::DeleteTree(copy);
        return {};
    }
    return copy;
}

// Created at the first call, which C++ makes thread-safe. It is recursive so that a thread already
// holding it can call the functions here that lock it again.
std::recursive_mutex& StoreLock() {
    static std::recursive_mutex lock;
    return lock;
}

bool LoadFolderStore(const std::string& home, std::string& error) {
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    if (!files::IsFolder(home)) {
        error = "no program folder at " + home;
        return false;
    }
    // The folder is set before the loading steps, which are not handed one themselves. Keep the
    // order: the market check below relies on the tables having been loaded.
    SetProgramFolder(home.c_str());
    InitDataStore();
    LoadInitialsTable();
    CreateLocalMarkets();
    LoadCodeTableCaches("");
    // Loading counts as successful when at least one ordinary market results. The day-trend files
    // are opened only after that.
    if (FolderMarketTypes().empty()) {
        error = "no usable market table in " + home + " (InitDat/*.int missing or damaged)";
        return false;
    }
    OpenAllFenFiles();
    return true;
}

// Copies the types out under the lock, so the result stays valid after the lock is released.
std::vector<uint16_t> FolderMarketTypes() {
    MarketReadLock lock;
    std::vector<uint16_t> types;
    for (const MarketInfo* market : OrdinaryMarkets(0)) types.push_back(market->GetType());
    return types;
}

// Sets one bit per market class present; several markets of a class share a bit. Classes 0x1000
// and 0x4000 together give 0x01 | 0x08 = 0x09.
uint16_t FolderMarketMask() {
    uint16_t mask = 0;
    for (const uint16_t type : FolderMarketTypes()) {
        switch (MarketClassOf(type)) {
        case 0x1000: mask |= 0x01; break;
        case 0x2000: mask |= 0x02; break;
        // The bits do not follow the numeric order of the classes: 0x5000 comes before 0x4000.
        case 0x5000: mask |= 0x04; break;
        case 0x4000: mask |= 0x08; break;
        case 0x8000: mask |= 0x10; break;
        default: break;
        }
    }
    return mask;
}

namespace {

// Reads a value at any offset. It copies bytes because packet fields may be unaligned, such as the
// 32-bit kind at 22, and gives zero when the value would pass the end: four bytes at 62 of a
// 64-byte packet read as 0.
template <typename T>
T ReadAt(const std::string& bytes, size_t at) {
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The stocks a request record stands for: a named stock the tables do not
// hold is left out (the server tells the client it deletes it).
std::vector<StockCode> StocksOf(const StockCode& record) {
    // A record with an empty code stands for its whole market. The caller holds the market lock
    // during the call; the codes returned are copies and can be used after it.
    if (record.m_szCode[0] != '\0') return FindStock(&record, false) ? std::vector<StockCode>{record} : std::vector<StockCode>{};
    std::vector<StockCode> codes;
    const MarketInfo* market = GetMarketInfo(record.m_wMarket);
    const std::vector<StockInfo*>* stocks = market ? market->GetStocks() : nullptr;
    // Both the market's count and the list's size bound the loop, and empty slots are skipped; an
    // unknown market gives no codes.
    for (int i = 0; stocks && i < market->GetStockCount() && i < static_cast<int>(stocks->size()); ++i)
        if (const StockInfo* stock = (*stocks)[static_cast<size_t>(i)]) codes.push_back(stock->m_code);
    return codes;
}

// The folder of what the server hands out beside the bars: notice.txt (a
// notice before the bars) and files/ (each file sent by its name after them).
CString ServerDownloadFolder() { return GetAppDirectory() + "ServerDownload\\"; }

void AddNotice(int32_t key, std::vector<std::string>& answers) {
    std::string text;
    // A missing or empty notice adds no answer, so the download then starts with the bars.
    if (files::ReadAll((ServerDownloadFolder() + "notice.txt").view(), text) && !text.empty())
        answers.push_back(BuildDownloadNotice(key, text));
}

void AddNamedFiles(int32_t key, std::vector<std::string>& answers) {
    const CString folder = ServerDownloadFolder() + "files\\";
    for (const files::Entry& entry : files::List(folder.view())) {
        std::string bytes;
        // Subfolders, unreadable files and empty files are passed over without a message.
        if (!entry.isFolder && files::ReadAll((folder + entry.name.c_str()).view(), bytes) && !bytes.empty())
            answers.push_back(BuildDownloadNamedFile(key, entry.name, bytes));
    }
}

}  // namespace

// Answers with the first file in the config folder whose name, or name without its site part,
// equals the one asked for, ignoring case. An empty result means no such file or a file that
// cannot be sent.
std::string AnswerConfigFile(const std::string& request) {
    constexpr size_t kRequestSize = 436, kNameAt = 228, kNameSize = 192;
    constexpr size_t kAnswerName = 224, kAnswerLength = 416, kAnswerBody = 420;
    constexpr int32_t kSettingFolder = 4;
    if (request.size() < kRequestSize || ReadAt<uint16_t>(request, 0) != kConfigFileType) return {};
    // strnlen stops at the field's end when the name has no terminating zero. Only the last path
    // component is kept, since it is compared with bare file names.
    const std::string asked = path::FileName(std::string_view(request.data() + kNameAt, strnlen(request.data() + kNameAt, kNameSize)));
    if (asked.empty()) return {};
    // A file under a site's name ("welcome_ABC.htm") answers the plain name.
    const auto plain = [](const std::string& name) {
        const size_t underscore = name.find('_'), dot = name.find('.');
        // Names without both marks, or starting with one of them, stay as they are. For
        // "welcome_ABC.htm" the marks are at 7 and 11, which gives "welcome" + ".htm".
        if (underscore == std::string::npos || dot == std::string::npos || underscore == 0 || dot == 0) return name;
        return name.substr(0, underscore) + name.substr(dot);
    };
    const CString folder = ServerDownloadFolder() + "config\\";
    for (const files::Entry& entry : files::List(folder.view())) {
        if (entry.isFolder || (!path::EqualsNoCase(entry.name, asked) && !path::EqualsNoCase(plain(entry.name), asked))) continue;
        std::string body;
        // The first match decides: if it cannot be read or is too large, later entries are not
        // tried.
        if (!files::ReadAll((folder + entry.name.c_str()).view(), body) || body.size() > kMaxConfigFileBytes) return {};
        std::string answer(kAnswerBody, '\0');
        std::memcpy(answer.data(), request.data(), 8);  // type, serial, key
        const int32_t folderId = kSettingFolder, length = static_cast<int32_t>(body.size());
        std::memcpy(answer.data() + 28, &folderId, 4);
        // The answer carries the file's own name, so a client asking for "welcome.htm" can receive
        // "welcome_ABC.htm". At most 191 bytes are copied, which leaves a closing zero.
        std::memcpy(answer.data() + kAnswerName, entry.name.data(), std::min(entry.name.size(), kNameSize - 1));
        std::memcpy(answer.data() + kAnswerLength, &length, 4);
        return answer + body;
    }
    return {};
}

namespace {
// The stocks conditions.ini lists for a condition under [选股结果] ("600000,000001"),
// each found in the ordinary markets (unknown codes skipped), under the market lock.
template <class Visit>
void ForEachConditionStock(const std::string& condition, Visit visit) {
    // Stays empty for an empty condition, so no stock is visited then.
    char codes[4096] = {};
    if (!condition.empty())
        GetPrivateProfileString("选股结果", condition.c_str(), "", codes, sizeof codes,
                                (ServerDownloadFolder() + "conditions.ini").GetString());
    // Held until the last visit returns. The stock passed to visit is a reference into the store,
    // so a visitor copies what it wants to keep.
    MarketReadLock lock;
    const std::string list = codes;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(',', start);
        // The last code has no comma after it: for "600000,000001" the pieces are 0 to 6 and 7 to
        // 13, and start then becomes 14, past the end.
        if (end == std::string::npos) end = list.size();
        const std::string code = list.substr(start, end - start);
        start = end + 1;
        if (const StockInfo* stock = FindStockInOrdinaryMarkets(code.c_str(), 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER))
            visit(*stock);
    }
}
}  // namespace

// Answers with a 56-byte head followed by the stock codes. A condition without stocks still gets
// the head, with no codes behind it.
std::string AnswerConditionStocks(const std::string& request) {
    constexpr size_t kRequestSize = 64, kNameAt = 24, kNameSize = 32, kListLength = 48, kCodesAt = 56;
    if (request.size() < kRequestSize || ReadAt<uint16_t>(request, 0) != kConditionStocksType) return {};
    const std::string name(request.data() + kNameAt, strnlen(request.data() + kNameAt, kNameSize));
    std::string answer(kCodesAt, '\0');
    std::memcpy(answer.data(), request.data(), 8);  // type, serial, key
    ForEachConditionStock(name, [&](const StockInfo& stock) {
        answer.append(reinterpret_cast<const char*>(&stock.m_code), sizeof stock.m_code);
    });
    // The length counts four bytes besides the codes: two codes of 8 bytes make an answer of 72
    // bytes and a length of 4 + 72 - 56 = 20.
    const uint32_t listBytes = static_cast<uint32_t>(4 + answer.size() - kCodesAt);
    std::memcpy(answer.data() + kListLength, &listBytes, sizeof listBytes);
    return answer;
}

namespace {
// The exchange keys of [交易所代码] by market type ("SH=1101").
std::vector<std::pair<uint16_t, std::string>> ExchangeKeys(const CString& file) {
    std::vector<std::pair<uint16_t, std::string>> keys;
    for (const auto& [key, value] : GetProfileSectionPairs("交易所代码", file.GetString())) {
        char* end = nullptr;
        // Values are hexadecimal, so "1101" is type 0x1101. A value without leading hex digits, or
        // one above 0xFFFF, is dropped.
        const unsigned long type = std::strtoul(value.GetString(), &end, 16);
        if (end != value.GetString() && type <= 0xFFFF) keys.emplace_back(static_cast<uint16_t>(type), key.str());
    }
    return keys;
}
}  // namespace

// Answers with one text line per stock of the condition, starting at byte 280 and closed by a zero
// byte even when no line was written.
std::string AnswerSelectionText(const std::string& request) {
    constexpr size_t kHead = 20, kLengthAt = 24, kTextAt = 28, kAnswerTextAt = 280, kLongestText = 1024;
    if (request.size() < kTextAt || ReadAt<uint16_t>(request, 0) != kSelectionTextType) return {};
    const int32_t claimed = ReadAt<int32_t>(request, kLengthAt);
    // Must come before the cast below, which would turn a negative length into a huge one.
    if (claimed < 0) return {};
    // The claimed length is limited by the bytes that arrived and by 1024: a 60-byte request
    // claiming 200 gives min(200, 32, 1024) = 32.
    const size_t length = std::min({static_cast<size_t>(claimed), request.size() - kTextAt, kLongestText});
    const std::string condition(request.data() + kTextAt, strnlen(request.data() + kTextAt, length));
    const auto exchanges = ExchangeKeys(ServerDownloadFolder() + "conditions.ini");
    std::string lines;
    ForEachConditionStock(condition, [&](const StockInfo& stock) {
        const auto exchange = std::find_if(exchanges.begin(), exchanges.end(),
                                           [&](const auto& e) { return e.first == stock.m_code.m_wMarket; });
        // A stock whose market type has no exchange key is left out. With "SH=1101", stock 600000
        // of type 0x1101 gives "1,SH,600000".
        if (exchange != exchanges.end()) lines += "1," + exchange->second + "," + stock.m_code.GetCode().str() + "\r\n";
    });
    std::string answer(kAnswerTextAt, '\0');
    std::memcpy(answer.data(), request.data(), kHead);
    return answer + lines + '\0';
}

// Rewrites an attachment request as type 0x0503 and keeps the other bytes, so the serial and key
// still match the client's request.
std::string AsContentRequest(const std::string& request) {
    if (request.size() < sizeof(RequestHeader) || ReadAt<uint16_t>(request, 0) != kAttachmentType) return {};
    std::string content = request;
    const uint16_t type = 0x0503;
    std::memcpy(content.data(), &type, sizeof type);
    return content;
}

// Returns the answers in sending order: the notice, the bars or deletions per record, the named
// files, and the end mark. A market list request gets a single answer instead.
std::vector<std::string> AnswerFolderDownload(const std::string& request) {
    if (request.size() < kDownloadRequestBase || ReadAt<uint16_t>(request, 0) != kDownloadType) return {};
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    const int32_t key = ReadAt<int32_t>(request, 4);
    const int16_t operation = ReadAt<int16_t>(request, 20);
    if (operation == kDownloadMarketList) {
        MarketReadLock lock;
        std::vector<DownloadMarket> markets;
        for (const MarketInfo* market : OrdinaryMarkets(0)) {
            const char* name = market->Head().m_szName;
            markets.push_back({market->GetType(), CString(name, static_cast<int>(strnlen(name, 20)))});
        }
        return {BuildDownloadMarketList(key, markets)};
    }
    const int32_t kind = ReadAt<int32_t>(request, 22);
    const uint32_t start = ReadAt<uint32_t>(request, 26), end = ReadAt<uint32_t>(request, 30);
    const bool whole = start == kDownloadWholeHistory && end == kDownloadWholeHistory;
    const uint32_t count = ReadAt<uint32_t>(request, 42);
    std::vector<std::string> answers;
    AddNotice(key, answers);
    // The count is the client's claim, so the loop also stops at the last record fully inside the
    // packet: 62 bytes hold two records (46 + 16), even if five are claimed.
    for (uint32_t i = 0; i < count && 46 + 8 * (i + 1) <= request.size(); ++i) {
        const auto record = ReadAt<StockCode>(request, 46 + 8 * i);
        std::vector<StockCode> codes;
        {
            // Held only while the codes are collected; the file reads below work on copies and do
            // not hold up the market tables.
            MarketReadLock lock;
            codes = StocksOf(record);
        }
        // Only a named stock is reported as deleted. An empty or unknown market produces no
        // answer.
        if (codes.empty() && record.m_szCode[0] != '\0') {
            answers.push_back(BuildDownloadAnswerHead(key, kDownloadDeleted, 0, &record, {}));
            continue;
        }
        for (const StockCode& code : codes) {
            const CString path = BuildDataFilePath(&code, static_cast<uint16_t>(kind), kPathOrdinary, "", nullptr);
            std::string bytes;
            // A file whose size is not a whole number of bars is skipped like a missing one,
            // without an answer for that stock.
            if (path.IsEmpty() || !files::ReadAll(path.view(), bytes) || bytes.size() % sizeof(BarRecord) != 0) continue;
            if (whole) {
                answers.push_back(BuildDownloadAnswerHead(key, kDownloadWholeFile, static_cast<int16_t>(kind), &code, bytes));
                continue;
            }
            std::string inRange;
            for (size_t at = 0; at + sizeof(BarRecord) <= bytes.size(); at += sizeof(BarRecord)) {
                // The date is the first field of a bar, and both ends of the range are included.
                const uint32_t date = ReadAt<uint32_t>(bytes, at);
                if (date >= start && date <= end) inRange.append(bytes, at, sizeof(BarRecord));
            }
            if (!inRange.empty())
                answers.push_back(BuildDownloadAnswerHead(key, kDownloadMergeBars, static_cast<int16_t>(kind), &code, inRange));
        }
    }
    AddNamedFiles(key, answers);
    // Comes last even when nothing else was found, so the list is never empty here.
    answers.push_back(BuildDownloadAnswerHead(key, kDownloadEnd, 0, nullptr, {}));
    return answers;
}

// Builds the package of market tables the client lacks or holds in another state, judged by the
// stamps it sent.
std::string BuildFolderMarketPackage(const std::string& request) {
    ByteReader reader(request);
    const auto head = reader.Read<RequestHeader>();
    if (!reader.Ok()) return {};
    // The body: the client's market count, the class, then (type, stamp)
    // pairs; only what lies inside the packet is read.
    const int held = reader.CanRead(4) ? reader.U16() : 0;
    const uint16_t classCode = reader.Ok() ? reader.U16() : 0;
    std::vector<std::pair<uint16_t, uint32_t>> stamps;
    for (int i = 0; i < held && reader.CanRead(8); ++i) {
        const uint16_t type = reader.U16();
        // A pair takes 8 bytes: the type, two unused bytes and the 32-bit stamp.
        reader.Skip(2);
        stamps.emplace_back(type, reader.U32());
    }
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    MarketReadLock lock;
    std::vector<const MarketInfo*> changed;
    for (const MarketInfo* market : OrdinaryMarkets(MarketClassOf(classCode))) {
        // A market is left out only when type and stamp both match, so one the client did not list
        // is sent.
        const bool same = std::any_of(stamps.begin(), stamps.end(), [&](const auto& s) {
            return s.first == market->GetType() && s.second == market->Head().m_dwCrc;
        });
        if (!same) changed.push_back(market);
    }
    ByteWriter w;
    RequestHeader answer{};
    std::memcpy(&answer, &head, 16);  // type, index, operator, key, code
    answer.m_wType = 257;
    // Has to equal the number of market blocks written below.
    answer.m_nCount = static_cast<short>(changed.size());
    answer.m_nOption = 0;
    w.Write(answer);
    for (const MarketInfo* market : changed) AppendMarketBlock(w, *market);
    return w.bytes();
}

// Tells a missing or damaged file (nullopt) from a readable one without bars (an empty vector). It
// takes no lock itself.
std::optional<std::vector<BarRecord>> ReadStoredBars(const StockCode& code, uint16_t kind, int16_t period) {
    const CString path = BuildDataFilePath(&code, kind, kPathOrdinary, "", &period);
    std::string bytes;
    if (path.IsEmpty() || !files::ReadAll(path.view(), bytes) || bytes.size() % sizeof(BarRecord) != 0)
        return std::nullopt;
    std::vector<BarRecord> bars(bytes.size() / sizeof(BarRecord));
    if (!bars.empty()) std::memcpy(bars.data(), bytes.data(), bytes.size());
    return bars;
}

StoreAnswerer::StoreAnswerer() : m_disk(std::make_unique<CVqDisk>(0, 0)) {
    m_disk->SetServesCombinedSelectors(true);
    // The sink copies each answer into m_answers, from which Answer and Quotes collect it. It
    // captures this, so the object must stay at its address while m_disk can call it.
    m_disk->SetAnswerSink([this](const uint8_t* answer, int length) {
        m_answers.emplace_back(reinterpret_cast<const char*>(answer), static_cast<size_t>(length));
    });
}

// Defined here because destroying m_disk needs the complete CVqDisk type.
StoreAnswerer::~StoreAnswerer() = default;

std::vector<std::string> StoreAnswerer::Answer(const std::string& request) {
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    // Drops leftovers, so the result holds only this request's answers; it also resets the vector
    // after the move at the end of an earlier call.
    m_answers.clear();
    m_disk->HandleRequests(reinterpret_cast<const uint8_t*>(request.data()), static_cast<int>(request.size()), 1);
    return std::move(m_answers);
}

// Packs the codes into a request packet, the form AnswerQuotes reads, and returns the first
// answer, or an empty string when there is none.
std::string StoreAnswerer::Quotes(const RequestHeader& head, const std::vector<StockCode>& codes) {
    if (codes.empty()) return {};
    RequestHeader request{};
    std::memcpy(&request, &head, 16);
    // The count field is a signed 16-bit number: of 40000 codes, the first 32767 are asked for.
    // The append below uses the same count.
    request.m_nCount = static_cast<short>(std::min<size_t>(codes.size(), 0x7FFF));
    std::string packet(reinterpret_cast<const char*>(&request), sizeof request);
    packet.append(reinterpret_cast<const char*>(codes.data()), sizeof(StockCode) * static_cast<size_t>(request.m_nCount));
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    m_answers.clear();
    m_disk->AnswerQuotes(reinterpret_cast<const RequestHeader*>(packet.data()), static_cast<int>(packet.size()));
    std::string answer = m_answers.empty() ? std::string() : std::move(m_answers.front());
    m_answers.clear();
    return answer;
}

// Fills the entries directly, without m_disk's sink or m_answers.
std::string StoreAnswerer::Tickers(const RequestHeader& head, const std::vector<StockCode>& codes) {
    if (codes.empty()) return {};
    RequestHeader answer{};
    std::memcpy(&answer, &head, 16);
    answer.m_nCount = static_cast<short>(std::min<size_t>(codes.size(), 0x7FFF));
    std::string packet(reinterpret_cast<const char*>(&answer), sizeof answer);
    // Makes room for the entries, zeroed, before they are filled; entry i starts at the head's
    // size plus i times kTickerEntrySize.
    packet.resize(sizeof answer + static_cast<size_t>(CVqDisk::kTickerEntrySize) * static_cast<size_t>(answer.m_nCount));
    // One lock covers the whole loop, so other holders of StoreLock cannot change the store
    // between two entries.
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    for (int i = 0; i < answer.m_nCount; ++i)
        CVqDisk::FillTickerEntry(codes[static_cast<size_t>(i)],
                                 reinterpret_cast<uint8_t*>(packet.data()) + sizeof answer + CVqDisk::kTickerEntrySize * i);
    return packet;
}

}  // namespace quoteserver
