// CVqDisk: the data-disk object of the local store. Here: loading bars from
// the local bar files and the request check of the local channel. Its
// constructor reads the data roots (InitDataStore).
//
// Bar loading modes:
//   0  a window of at most count records ending skip records before the end,
//      as stored (the period is taken as 1)
//   1  the whole file, merged into the requested period when the period is
//      not a stored one (BarConverter)
//   2  the whole file as stored; skip must be 0
// The result belongs to the calling thread's BarWorker and stays valid
// until that thread loads again in the same mode. Every failure (a short
// request, a missing, empty or ragged file, a failed read) gives null.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/RequestHeader.h"
#include "data/BarRecord.h"
#include "data/IDataConverter.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

struct CommNotify;
struct InstallJobRecord;
struct LocalChannelRecord;
struct StockInfo;

// How a data-disk object delivers an answer event to its notify window:
// false when the window is not a window. The GUI installs the real sender;
// without one nothing is delivered.
using AnswerNotifySender = bool (*)(DWORD window, UINT message, CommNotify* event);
void SetAnswerNotifySender(AnswerNotifySender sender);

class CVqDisk : public IDataConverter {
public:
    enum BarLoadMode : int { kLoadWindow = 0, kLoadConverted = 1, kLoadWhole = 2 };

    CVqDisk();
    // A handle of the local data channel: answers go to window with message.
    CVqDisk(DWORD notifyWindow, UINT notifyMessage);
    ~CVqDisk() override = default;

    // ---- Requests (local data channel) ----
    // 1 after serving; 0 when a multi-packet does not fit its length.
    int HandleRequests(const uint8_t* packet, int length, int force);
    // 0 refused or dispatched, -2 for a packet shorter than its count says.
    int HandleRequest(const uint8_t* packet, int length, int force);
    static void MakeAnswerHead(uint8_t* answer, const RequestHeader* request);
    // Delivers the answer as a part event, then as a complete event.
    void SendAnswer(const uint8_t* answer, int length);
    DWORD GetNotifyWindow() const { return m_hNotifyWindow; }
    // The channel handle that answer events carry.
    void SetHandle(DWORD handle) { m_dwHandle = handle; }
    // Answers go to the sink instead of the notify window (a server that
    // answers from the store); an empty sink restores the window.
    using AnswerSink = std::function<void(const uint8_t* answer, int length)>;
    void SetAnswerSink(AnswerSink sink) { m_sink = std::move(sink); }
    // A server answering from the store also ranks and reports a kind over
    // the stock markets (0x13xx, as the board asks for "所有A股"), which no
    // market is registered under. Every channel answers the listed codes
    // (2048) and a block's codes (1024); the terminal's own channel answers
    // no other selector without a market of its own.
    void SetServesCombinedSelectors(bool serves) { m_combinedSelectors = serves; }

    // Merges the bars into the stock's bar file of the request's kind and
    // period (MergeBarRecords; the result written aside, then put in place,
    // and nothing written when nothing changed): 1 when the file holds the
    // bars, else 0. A file that is ragged or out of date order is left as it
    // is, with a run-log line.
    static int SaveBarsAfterHours(const BarRequestHead* request, const BarRecord* bars, int count);

    // ---- The answer store ----
    // Files the answer of a 0x0C11 record whose two lengths agree.
    void SaveAnswerRecord(const LocalChannelRecord* record);
    // Dispatches on the answer type; reads stay inside length and a bad
    // answer is dropped whole with one run-log line.
    void StoreAnswer(const uint8_t* answer, int length);
    // The answer's stock as the market tables hold it; null when unknown.
    static const StockInfo* GetAnswerStock(const uint8_t* answer, int length);
    static int WriteFenSlotPart(const StockCode* code, const void* data, int offset, int length);
    static int WriteFenBlock(const StockCode* code, const void* block, int length, int capacity);
    // A quote (its 24-byte common record, when given, and the market body)
    // into the stock's slot when the quote rule takes it; false, nothing
    // written, for a stock the tables do not know or a refused quote.
    static bool WriteFenQuote(const StockCode* code, const uint8_t* common, const uint8_t* body, int bodyLength);
    // Trend and history-trend answers into the stock's data block.
    static void StoreTrendAnswer(const uint8_t* answer, int length);
    static int WriteFenTrend(const StockCode* code, const uint8_t* body, const uint8_t* common, const uint8_t* ticks,
                             int tickCount, const uint8_t* minutes, int minuteCount);
    // Pushed quotes into the quote caches; false when the answer carries
    // none (or is dropped as bad), or the quote rule refused all it carried
    // (a stock the tables do not know is refused).
    static bool StoreCompactPushes(const uint8_t* answer, int length);
    static bool StoreMaskedPushes(const uint8_t* answer, int length);
    // Packed quotes laid over the stocks' snapshot slots (A-share class
    // only; indexes and kind 14 of an exchange are stepped over); false
    // when the answer is dropped or the quote rule refused all it carried.
    static bool StorePackedRealtime(const uint8_t* answer, int length);
    // Files answers 0x0501-0x0505 (DownloadedFiles.cpp).
    virtual void StoreDownloadedFile(const uint8_t* answer, int length);
    // After a written file answer of type 0x0505: the system block package
    // installs once both halves (sysblock.ini and sysblock with another
    // extension) have arrived, in either order; clientversion.ini posts
    // "NUV_DOWNLOADDATA_MSG" 9 to the main window. Non-zero when it started
    // or posted something.
    static int HandleBlockPackage(const uint8_t* answer, int length);
    // curfinance.fin and exright.dat replace the finance or ex-rights map
    // and its file (1); 0 for any other name.
    static int StoreReceivedFinanceFile(const uint8_t* data, int length, const char* name);
    // Files the real-time commentary items of a 0x0A08 answer
    // (CommentaryItems.cpp); the walk ends at the first item that does not
    // fit the answer.
    virtual void StoreCommentary(const uint8_t* answer, int length);
    // One commentary item (76 bytes and its text, available bytes at item)
    // into InfoData\实时解盘\<settings text>\ and its .fav index; a text
    // that is no safe file name files under "none".
    static void SaveCommentaryItem(const uint8_t* item, int available, const CString& settingsText, int serverType);
    // The numbered text of the server's commentary sections 实时解盘-263,
    // -264, -265, -258, -267, -266 (first found wins; the part before the
    // first ';', trimmed). all: every such text of the six sections;
    // serverType: the section's server type, -1 when not found.
    static CString GetServerSettingText(int number, std::vector<CString>* all = nullptr, int* serverType = nullptr);

    // ---- Answers from the bar and data files ----
    void AnswerBars(const RequestHeader* request, int length);
    void AnswerFinanceFile(const RequestHeader* request, int length);
    void AnswerTrendFile(const RequestHeader* request, int length);
    void AnswerStoredGen(const RequestHeader* request, int length);
    void AnswerOtherData(const RequestHeader* request, int length);
    void AnswerTickGroup(const RequestHeader* request, int length);
    void AnswerTicks(const RequestHeader* request, int length);
    void AnswerTickSummary(const RequestHeader* request, int length);
    void AnswerBso(const RequestHeader* request, int length);
    // Information files (0x0501-0x0504) from the local information folders.
    void AnswerInfoFile(const RequestHeader* request, int length);

    // ---- Answers from the snapshot files ----
    void AnswerMajorIndexes(const RequestHeader* request);
    void HandleSnapshotRequest(const RequestHeader* request, int length);
    void AnswerQuotes(const RequestHeader* request, int length);
    void AnswerReport(const RequestHeader* request, int length);
    void AnswerRanking(const RequestHeader* request, int length);
    void AnswerTrendGroup(const RequestHeader* request, int length);
    void AnswerMinuteTrend(const RequestHeader* request, int length);
    void AnswerMinutePairs(const RequestHeader* request, int length);
    void AnswerMinutePrices(const RequestHeader* request, int length);
    void AnswerMinuteDetail(const RequestHeader* request, int length);
    // Clears the 310-byte buffer; 1 when the stock's slot was read.
    static int ReadFenRecord(const StockCode* code, uint8_t* slot);
    // One 32-byte entry of the status bar's index answer (0x0A02): the code
    // and the index quote from its slot; the code alone when it has none.
    static constexpr int kTickerEntrySize = 32;
    static void FillTickerEntry(const StockCode& code, uint8_t* entry);

    // True when the header's type matches (expected 0 matches any) and the
    // body it announces is at least minimum bytes (count 0: type only).
    static bool CheckRequest(const RequestHeader* header, int minimum, uint16_t type);

    static const BarArray* LoadBarFile(const RequestHeader* request, const BarRequestHead* body, int mode,
                                       int exRights);
    // The whole day file of the stock (mode 1, period 1, no ex-rights).
    static const BarArray* LoadDayBars(const StockCode& code);

    // ---- Install jobs (InstallJob.cpp) ----
    // Installs the record's path (flag 0x0008: .dad, .dfx and zip files,
    // day folders, a data root's shase and sznse day folders; with 0x8000 a
    // finance history package) or runs the .dfx export (0x0800), with
    // progress and a closing report to the install notify window.
    void RunInstallJob(const InstallJobRecord* job, void* unused = nullptr);
    // Classifies path (see InstallJob.cpp). With a list: fills it with the
    // sources and returns null. Without: a converter, owned by the caller
    // unless it is this object (a day folder), or null; kind gets the job
    // kind (0x0010, | 0x2000 a day folder, | 0x6000 an unknown kind).
    IDataConverter* OpenDataSource(const char* path, DWORD* kind, std::vector<CString>* list);
    // 1 when the text after the first '.' of the path's last component,
    // trimmed, equals extension (ignoring case).
    static int HasExtension(const char* path, const char* extension);
    // amount := amount / divisor, truncated, for each record.
    static void ScaleAmounts(BarRecord* records, int count, double divisor);
    // The disk object as the converter of a day folder.
    int OpenDayFolder() { return 1; }
    // The stock's file of the install's day folder (day folder + code +
    // ".day"), whole records, in the calling thread's bar worker.
    ConvertedBars ReadDayFolderBars(const DataRequest& request, int priceUnit);
    int Open(const char*, const std::atomic<int>*) override { return OpenDayFolder(); }
    ConvertedBars ReadBars(const DataRequest& request, int priceUnit) override {
        return ReadDayFolderBars(request, priceUnit);
    }

private:
    DWORD m_hNotifyWindow = 0;
    UINT m_uNotifyMessage = 0;
    DWORD m_dwHandle = 0;
    AnswerSink m_sink;
    bool m_combinedSelectors = false;
};

// A file object for the store's data files, owned by the caller; null for
// an empty path or a failed open.
//   flag 1: read-write, shared, created empty when it cannot be opened
//   flag 0: a new file written aside and put in place by Close (atomic
//           replace); without Close the old file stays
std::unique_ptr<CFile> OpenDataFile(const char* path, int flag);
// The file's size in bytes, 0 when it is missing.
uint64_t GetDataFileSize(const char* path);
