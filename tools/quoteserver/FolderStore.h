// The program folder the quote server answers from: its code tables and
// snapshot files loaded into this process's data store, and the store's own
// answer code (CVqDisk, the code behind the local data channel) run over
// them, so that the server and the local channel give the same bytes.
//
// The store is process-wide: one folder per process. Every answer and every
// change the market simulator makes runs under StoreLock().
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/RequestHeader.h"
#include "data/BarRecord.h"

class CVqDisk;

namespace quoteserver {

// Copies the folder home (its files and sub-folders) into a new private
// folder under scratchRoot, so that the store may write its snapshot files
// without touching the user's folder; the copy's path, or empty with the
// reason in error. Bar files, which the store only ever replaces whole, are
// shared with the folder where the file system allows (hard links), the
// rest copied.
std::string CopyFolderAside(const std::string& home, const std::string& scratchRoot, std::string& error);

// Loads the program folder's code tables and opens its snapshot files. False,
// with one line in error, when the folder holds no usable market table.
bool LoadFolderStore(const std::string& home, std::string& error);

// The lock every use of the store takes.
std::recursive_mutex& StoreLock();

// The bars of a stored bar file, or nothing when it is missing or not a whole
// number of records.
std::optional<std::vector<BarRecord>> ReadStoredBars(const StockCode& code, uint16_t kind, int16_t period);

// The markets (ordinary ones: not the block index or the former names) of
// the loaded tables, by type.
std::vector<uint16_t> FolderMarketTypes();
// The served-market mask of the login answer for the loaded tables.
uint16_t FolderMarketMask();

// The initialisation package (257) for a request of that type: every
// market of the requested class whose check value differs from the stamp
// the client sent for it (or that the client does not hold).
std::string BuildFolderMarketPackage(const std::string& request);

// The bulk download (0x403): the market list of the loaded tables, or per
// requested stock (a market alone: each of its stocks) its bar file of the
// asked kind (the whole file, or the bars in the date range to merge), then
// the end. A named stock the tables do not hold is answered as deleted. The
// folder's ServerDownload/notice.txt goes first as a notice (0x104), and
// each file of ServerDownload/files/ goes by its name before the end.
// Empty for a packet that is no download request.
std::vector<std::string> AnswerFolderDownload(const std::string& request);

// A configuration file the client asks for by name (0x0505, the name at
// 228): the file of ServerDownload/config/ of that name, or of that name
// with a site's suffix ("welcome_ABC.htm" for "welcome.htm"), answered as
// the file record (name at 224, length at 416, body at 420, folder id 4);
// empty when the folder has none.
constexpr uint16_t kConfigFileType = 0x0505;
constexpr size_t kMaxConfigFileBytes = 1 << 20;
std::string AnswerConfigFile(const std::string& request);

// A stock selection condition the client asks for by name (0x0408, 64
// bytes, the name at 24): the codes ServerDownload/conditions.ini lists
// for it in [选股结果] ("name=600000,000001"), those the code tables know,
// answered with type, serial and key echoed, the list's byte length
// (4 + 8 per code) at 48 and the codes from 56; a condition the file does
// not name gets an empty list. Empty for a packet that is no such request.
constexpr uint16_t kConditionStocksType = 0x0408;
std::string AnswerConditionStocks(const std::string& request);

// A stock selection of the information tree (0x0506: the condition text's
// length at 24, the text from 28): the codes ServerDownload/conditions.ini
// lists for that text in [选股结果], as text lines "1,<exchange>,<code>"
// from byte 280 ending in a zero, the request's head (20 bytes) echoed. The
// exchange is the key of [交易所代码] in the same file whose value names
// the stock's market type in hexadecimal; codes the tables do not know and
// stocks of markets that section does not name are left out. Empty for a
// packet that is no such request.
constexpr uint16_t kSelectionTextType = 0x0506;
std::string AnswerSelectionText(const std::string& request);

// An item's attachment (0x0507) is a file of the item's information folder,
// named by the request as a content request names its file: the store
// answers it as content (0x0503) and the answer goes back under 0x0507.
constexpr uint16_t kAttachmentType = 0x0507;
std::string AsContentRequest(const std::string& request);

// Answers requests through the store's answer code.
class StoreAnswerer {
public:
    StoreAnswerer();
    ~StoreAnswerer();
    StoreAnswerer(const StoreAnswerer&) = delete;
    StoreAnswerer& operator=(const StoreAnswerer&) = delete;

    // Every answer the store gives to the packet (a multi-packet gives one
    // per inner request), in order; none for a request it does not answer.
    std::vector<std::string> Answer(const std::string& request);
    // The real-time records of the codes as the quote request (0x0201)
    // answers them, under the given head: type, index, key.
    std::string Quotes(const RequestHeader& head, const std::vector<StockCode>& codes);
    // The status bar's index answer (0x0A02) for the codes: a 20-byte head
    // with the count, then one 32-byte entry a code.
    std::string Tickers(const RequestHeader& head, const std::vector<StockCode>& codes);

private:
    std::unique_ptr<CVqDisk> m_disk;
    std::vector<std::string> m_answers;
};

}  // namespace quoteserver
