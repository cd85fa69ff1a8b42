// The price-alarm store: the watched stocks with their break prices and
// new-high and new-low marks, the thresholds and mask of the relative alarm
// kinds, and the hits found since the store was made. Its settings live in
// Setting\HqAlarm.Dat (little-endian, no header):
//
//   0   eight doubles: rise %, fall %, volume ratio, big-trade move,
//       big-trade amount (10,000 yuan), big-trade share %, order ratio %,
//       order difference (hands)
//   64  i32 condition count N, i32 kind mask, i32 reserved (0)
//   76  N condition records: counted code text, u16 market type, upper and
//       lower (doubles), high mark, low mark, last volume (i32)
//   ... i32 pop-up flag
//
// The evaluator (HqAlarmEvaluator.cpp) turns real-time answers into hits.
// GUI thread only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// Kind bits of the mask. The price break has no bit: it always runs.
enum HqAlarmKind : int {
    AlarmNewHigh = 1,
    AlarmNewLow = 2,
    AlarmHalt = 4,
    AlarmRise = 8,
    AlarmVolumeRatio = 16,
    AlarmBigTradeMove = 32,
    AlarmBigTradeAmount = 64,
    AlarmBigTradeShare = 128,
    AlarmOrderDifference = 256,
    AlarmFall = 512,
    AlarmOrderRatio = 1024,
};
constexpr int kDefaultAlarmMask = 2043;  // every kind but the halt

struct HqAlarmThresholds {
    double m_dRisePercent = 5.0;
    double m_dFallPercent = 5.0;
    double m_dVolumeRatio = 5.0;
    double m_dBigTradeMove = 0.1;
    double m_dBigTradeAmount = 50.0;
    double m_dBigTradeShare = 0.1;
    double m_dOrderRatio = 50.0;
    double m_dOrderDifference = 500.0;
};

// One watched stock.
struct HqAlarmCondition {
    StockCode m_code{};
    double m_dUpper = 0;   // upper break price, yuan
    double m_dLower = 0;   // lower break price, yuan
    LONG m_lHighMark = 0;  // the day's high as last seen, raw units
    LONG m_lLowMark = 0;   // the day's low as last seen, raw units
    LONG m_lLastVolume = 0;
    LONG m_lSpare = 0;  // never archived
    // Where the last price stood at the previous evaluation: 1 above the
    // upper break price, -1 below the lower one, 0 between them or not yet
    // seen. A price break fires only on a move onto a side, so a price that
    // stays beyond a level fires once until it comes back. Never archived.
    int m_nPriceSide = 0;
    // The level kinds (HqAlarmKind bits) that held at the previous
    // evaluation: such a kind fires when its condition becomes true and
    // again only after a record found it false. Never archived.
    int m_nLevelsHeld = 0;

    // A condition around the reference price p (yuan) with the band f.
    static std::unique_ptr<HqAlarmCondition> FromPrice(const StockCode& code, double price, double band,
                                                       LONG lastVolume);
    // Rounds both break prices to the stock's price decimals, so that a
    // level made from a band is a price the stock can trade at.
    void RoundToStockDecimals();
};

// A break price as the alarm windows show it: with the stock's price
// decimals ("25.10" for a two-decimal stock).
CString AlarmPriceText(const StockCode& code, double price);

// One alarm event.
struct HqAlarmHit {
    StockCode m_code{};
    LONG m_lTime = 0;  // hhmm
    double m_dPrice = 0;
    LONG m_lHands = 0;
    CString m_strReason;  // the fired kinds' messages joined by "|"

    bool operator==(const HqAlarmHit& other) const;
    // "hh:mm" of the time, digit by digit (935 shows "09:35").
    CString TimeText() const;
};

class CHqAlarmStore {
public:
    // Defaults, then the settings file (its result is not looked at).
    CHqAlarmStore();
    // Writes the settings file, unless it existed and could not be opened
    // when the store was made (a locked file is never overwritten with
    // defaults).
    ~CHqAlarmStore();
    CHqAlarmStore(const CHqAlarmStore&) = delete;
    CHqAlarmStore& operator=(const CHqAlarmStore&) = delete;

    // 1 when the whole file was read. A short or damaged file is moved
    // aside to "<path>.bad" (one run-log line); what was read stays.
    int Load(const CString& path);
    // 1 when written. The file is replaced whole, so a failed write keeps
    // the old one.
    int Save(const CString& path) const;
    int Load() { return Load(DefaultPath()); }
    int Save() const { return Save(DefaultPath()); }
    // Program folder + "Setting\HqAlarm.Dat".
    static CString DefaultPath();

    int GetConditionCount() const { return static_cast<int>(m_conditions.size()); }
    HqAlarmCondition* GetCondition(int index) const;
    // The first condition of the code, or -1 (also for null).
    int IndexOfCode(const StockCode* code) const;
    HqAlarmCondition* FindCondition(const StockCode* code) const;
    // Appends and takes ownership; 0 for null.
    int AddCondition(std::unique_ptr<HqAlarmCondition> condition);
    void DeleteAllConditions();
    // Appends the conditions' pointers; 0 and nothing appended when the list
    // is null or the alarm is not running.
    int CopyConditionsTo(std::vector<HqAlarmCondition*>* list) const;

    int IsKindEnabled(int bits) const { return m_nKindMask & bits; }
    void SetKindMask(int mask) { m_nKindMask = mask; }
    int GetKindMask() const { return m_nKindMask; }
    HqAlarmThresholds& Thresholds() { return m_thresholds; }
    const HqAlarmThresholds& Thresholds() const { return m_thresholds; }

    const std::vector<std::unique_ptr<HqAlarmHit>>& GetHits() const { return m_hits; }
    // Appends and takes ownership; 0 (and the hit dropped) when an equal hit
    // is already stored, or for null.
    int AddHit(std::unique_ptr<HqAlarmHit> hit);
    void ClearHits();

    // ---- Evaluation (HqAlarmEvaluator.cpp) ----------------------------------
    // One real-time record (32-byte head, then a body of bodySize bytes):
    // 1 when it raises a hit, which is written to hit. Fields past the body
    // count as missing.
    int Evaluate(const BYTE* record, int bodySize, HqAlarmHit* hit);
    // A 0x0A03 or 0x0201 answer of length bytes: 1 when at least one new
    // hit was stored, else 0. Records are walked within the length only.
    int ProcessAnswer(const BYTE* answer, int length);

private:
    size_t HitKey(const HqAlarmHit& hit) const;

    std::vector<std::unique_ptr<HqAlarmCondition>> m_conditions;
    int m_nKindMask = kDefaultAlarmMask;
    HqAlarmThresholds m_thresholds;
    std::vector<std::unique_ptr<HqAlarmHit>> m_hits;
    // The first condition of each code, and the hits by a hash of their
    // fields: both only speed up lookups that the arrays answer.
    std::unordered_map<uint64_t, size_t> m_codeIndex;
    std::unordered_multimap<size_t, const HqAlarmHit*> m_hitIndex;
    bool m_skipAutoSave = false;
};

// The divisor of a market's raw prices as the alarms read them: 1000
// without a page frame's data sink, else 10 to the price unit's digits - 1.
double AlarmPriceDivisor(WORD marketType);

// The program-wide pop-up flag: a new hit opens the alarm list.
int GetAlarmPopupFlag();
void SetAlarmPopupFlag(int value);
// The program-wide running state: 1 running, -1 stopped (start-up).
int GetAlarmRunningState();
void StoreAlarmRunningState(int state);
