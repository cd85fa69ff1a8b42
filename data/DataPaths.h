// The local data roots and the one rule that turns a stock code, a data
// kind and a period into the path of a local data file, so that a file
// written by one part of the store is found by every other.
//
//   after-hours root  CompMan.INI [数据读取路径] 盘后数据, default program folder + "data\"
//   intraday root     CompMan.INI [数据读取路径] 盘中数据, default program folder + "LOND\dat\"
//   market folder     after-hours root + MarketTypeName(type) + "\"
//   file              market folder + kind's sub-folder + file code + kind's extension
//
// A file code that could leave its folder (a '/', '\' or ':', a control
// character, or nothing but dots) gives an empty path: codes come from
// servers and files and are not trusted.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "platform/CString.h"

// DataKind: the server request type whose answer a local file holds.
enum DataKind : uint16_t {
    kDataDayBars = 0x0010,
    kDataFiveMinuteBars = 0x0030,
    kDataMinuteBars = 0x00C0,
    kDataSecondBars = 0x00E0,
    kDataStatistics = 0x0205,
    kDataTrend = 0x0304,
    kDataTicks = 0x0305,
    kDataTickSummary = 0x0605,  // tick summaries: their own file beside the ticks
    kDataNotice = 0x0505,
    kDataBso = 0x0602,
    kDataFinance = 0x0802,
    kDataOther = 0x0901,
    kDataShanghaiNew = 0x0B01,
    kDataShenzhenNew = 0x0B02,
    kDataQlNew = 0x0B03,
    kDataQsNew = 0x0B04,
    kDataBaseInfo = 0x0B05,
    kDataQtNew = 0x0B06,
};

// Modes of BuildDataFilePath.
enum DataPathMode : int {
    kPathOrdinary = 0,
    kPathShortCode = 1,     // the file code is MakeShortFileCode's
    kPathWithSubFolder = 2, // the kind's sub-folder is added under any root
};

// Reads and creates the roots and the information folders once per process.
void InitDataRoots();
// InitDataRoots followed by the store's (empty) start-up hook.
void InitDataStore();
CString GetAfterHoursRoot();
CString GetIntradayRoot();
CString GetInfoRoot();
// Makes path the after-hours root of the running program and of CompMan.INI,
// with a trailing backslash added when missing, and creates the folder. An
// empty path changes nothing. The root as stored.
CString SetAfterHoursRoot(const CString& path);
// Forgets the roots so that the next InitDataRoots reads them again.
void ResetDataRootsForTesting();

// The market folder of a type: after-hours root + display name + "\".
CString GetMarketFolder(unsigned short marketType);

// The path of a local data file (see the header comment). root empty: under
// the code's market folder. period: the bar request's period length, read
// for the day and five-minute kinds only; may be null.
CString BuildDataFilePath(const StockCode* code, uint16_t kind, int mode, const char* root, const int16_t* period);

// Whether the bar file of kind and period holds bars of exactly that
// period: the day file holds one day, the week file seven and so on. A
// period without a file of its own (ten days, ten minutes) is built from
// the file of a shorter period and never written into it.
bool HasOwnBarFile(uint16_t kind, int16_t period);

// The delivery-month code of a futures contract (all years of one month
// share a file): 1 with the code in out, 0 when the code has none.
int MapFuturesMonthCode(const StockCode* code, StockCode* out);
// Drops the digits of the code except those in the first keep places and
// the last two; 0 for codes shorter than two characters.
int StripContractDigits(const StockCode* code, StockCode* out, int keep);
// Shenzhen codes keep characters 3 to 6 ("000001" -> "0001"), others six.
CString MakeShortFileCode(const StockCode* code);
// False for a file name part that could leave its folder.
bool IsSafeFileCode(const CString& code);
