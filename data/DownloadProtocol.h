// The bulk download of bar files (request and answer type 0x403): the
// request the download window sends, the answers a download server gives
// (the market list, whole bar files, bars to merge, deletions, named files,
// the end), the minute-date encoding of its date range and the merge of
// downloaded bars into a local file.
//
// Answers come from a server and are not trusted: every length is checked
// against the answer, a named file keeps only a plain file name, and a
// stock code must be letters and digits, so that nothing can be written
// outside its folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/RequestHeader.h"
#include "app/StockCode.h"
#include "data/BarRecord.h"
#include "platform/CString.h"

constexpr uint16_t kDownloadType = 0x0403;
constexpr uint16_t kDownloadNoticeType = 0x0104;
// Operations of the request.
constexpr int16_t kDownloadBars = 1;
constexpr int16_t kDownloadMarketList = 128;
// Sub-types of the answers (the count field of their head).
enum DownloadAnswerKind : int16_t {
    kDownloadWholeFile = 1,
    kDownloadNamedFile = 4,
    kDownloadMergeBars = 8,
    kDownloadDeleted = 16,
    kDownloadMarkets = 128,
    kDownloadEnd = 4096,
};
// Start and end of a request for the whole history.
constexpr uint32_t kDownloadWholeHistory = 0xFFFFFFFF;
constexpr size_t kDownloadRequestBase = 62;
constexpr size_t kDownloadMarketEntry = 66;
constexpr size_t kDownloadNameField = 256;

// A minute date of the request (yyyymmdd of the day; the end of the day
// with time 2400): the year code (the last two digits plus 10 from 2000 on,
// the last digit before), month, day, hour and minute. False for days the
// 32-bit number cannot hold (from 2033 on) or that are no dates.
bool EncodeMinuteDate(uint32_t day, bool endOfDay, uint32_t& encoded);

// The request: operation, data kind (0xC0, 0x30, 0x10), start and end, the
// password number and the stocks (a market alone: its type, empty code).
std::string BuildDownloadRequest(int32_t key, int16_t operation, int32_t dataKind, uint32_t start, uint32_t end,
                                 int32_t password, const std::vector<StockCode>& codes);

// One market of the market list.
struct DownloadMarket {
    uint16_t type = 0;
    CString name;
};

// An answer taken apart; data views into the answer's bytes.
struct DownloadAnswer {
    uint16_t type = 0;
    int16_t kind = 0;        // sub-type of a 0x403 answer
    int16_t dataKind = 0;    // bar kind of a file
    StockCode code{};        // the stock of a file or deletion
    std::string_view data;   // file bytes, bars, or a notice's text
    CString name;            // a named file's (plain) name
    std::vector<DownloadMarket> markets;
};

// False (the answer is dropped) when it is no download answer or any of
// its lengths reaches beyond it, bar data is not whole 40-byte records, a
// named file's name is no plain file name or a code is not letters and
// digits.
bool ParseDownloadAnswer(std::string_view bytes, DownloadAnswer& out);
// The plain file name of a name a server sent: the part after its last
// separator; empty for "..", ".", drives and control characters.
CString PlainDownloadName(std::string_view name);
// Letters and digits only (the code may be shorter than its field).
bool IsPlainStockCode(const StockCode& code);

// The merge of downloaded bars N into a local file's bars E, both ordered
// by date: nothing when either is empty or N's last date is below its
// first; N before E or after it when they do not meet; else E's bars
// before N's first date, all of N, then E's bars after N's last date (the
// local bars inside N's range are replaced). False when nothing merges.
bool MergeDownloadedBars(const BarRecord* existing, int existingCount, const BarRecord* incoming, int incomingCount,
                         std::vector<BarRecord>& merged);

// The answers a download server builds (the loopback test server uses them).
std::string BuildDownloadAnswerHead(int32_t key, int16_t kind, int16_t dataKind, const StockCode* code,
                                    std::string_view data);
std::string BuildDownloadMarketList(int32_t key, const std::vector<DownloadMarket>& markets);
std::string BuildDownloadNotice(int32_t key, std::string_view text);
std::string BuildDownloadNamedFile(int32_t key, std::string_view name, std::string_view data);
