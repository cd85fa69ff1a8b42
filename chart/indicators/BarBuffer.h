// CBarBuffer: the bar series of one stock on a chart page, with an optional
// second series of the same layout (the unadjusted copy read from the local
// files, or a backup of the working series).
//
// Contract:
//   - each series is a block of `capacity` zeroed BarRecords; `count` of them
//     are valid (count <= capacity). A block only grows: Reserve(n) keeps a
//     block that holds n records, otherwise it makes a new cleared block of
//     n + 1800 records and the old contents are gone. StoreLastBar is the one
//     place that grows with the contents kept;
//   - allocation failure answers null and leaves counts and contents alone;
//   - an overlay aligned to a master has one record per master bar; a master
//     date the overlay lacks holds a zero record with date 0x7FFFFFFF;
//   - the buffer is not a chart object: its page owns it and reads the state
//     word, page word and page integers, which the buffer only clears.
#pragma once

#include <cstdint>
#include <memory>

#include "app/StockCode.h"
#include "data/BarRecord.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCutTechAnalysis;

// The figure that shows a buffer; told when the buffer's data is reset.
class CBarDisplayFigure {
public:
    virtual ~CBarDisplayFigure() = default;
    virtual void SetBarCount(int count) = 0;
};

// Date of a bar the aligned overlay does not have.
constexpr uint32_t kMissingBarDate = 0x7FFFFFFF;

// A bar the figures draw and measure: a real date and prices that are values.
inline bool IsDrawableBar(const BarRecord& bar) {
    return bar.m_dwDate != 0 && bar.m_dwDate != kMissingBarDate && bar.m_nHigh != kNoBarValue &&
           bar.m_nLow != kNoBarValue && bar.m_nOpen != kNoBarValue;
}
// Set in a bar's flags together with each of its marks.
constexpr uint32_t kBarMarkedFlag = 0x2000;
// Records reserved beyond the count asked for.
constexpr int kBarBlockSpare = 1800;

class CBarBuffer {
public:
    CBarBuffer() = default;
    ~CBarBuffer() { Free(); }
    CBarBuffer(const CBarBuffer&) = delete;
    CBarBuffer& operator=(const CBarBuffer&) = delete;

    // Clears everything (blocks released) and binds the buffer to its page.
    void Init(CCutTechAnalysis* page, int16_t id, const StockCode* code);

    BarRecord* Reserve(int n);
    BarRecord* ReserveSecond(int n);
    // Reserve(n) and copy n records; the counts are the caller's to set.
    BarRecord* SetBars(const BarRecord* records, int n);
    BarRecord* SetSecondBars(const BarRecord* records, int n);

    void Backup();
    void Restore();
    bool HasSecond() const { return m_pSecond != nullptr; }
    BarRecord* GetDisplayBars() const { return m_pSecond ? m_pSecond.get() : m_pBars.get(); }
    void Free();
    void ResetData();
    void SetCode(const StockCode* code);
    bool HasRequestTime() const { return m_tRequest != 0; }
    // The stock table's name of the code; empty when the code is unknown.
    void GetStockText(CString& out) const;

    // Overwrites the last bar when the dates match, otherwise appends.
    // False (nothing changed) when a larger block cannot be obtained.
    bool StoreLastBar(const BarRecord& record);
    // Gives this overlay the master's dates; see the contract above.
    void AlignTo(const CBarBuffer& master);
    // Fills the buffer from the local bar file of request (with this
    // buffer's code): the raw bars become the second series, the working
    // series is them converted to the request's period and, for day and
    // longer bars with ex-rights on at mainBuffer's page, adjusted the way
    // the page's data source asks. A failed conversion leaves the raw bars
    // working. False without a request, a main buffer, the frame's data
    // sink, the local data manager or a file.
    BOOL LoadFromLocal(const BarRequestHead* request, const CBarBuffer* mainBuffer);
    // Drops both series and merges other's working bars in through the
    // owner page, which then redraws. False without another buffer or an
    // owner.
    BOOL ReplaceFrom(const CBarBuffer* other);
    // Every price becomes unit * unit / price, truncated; a price of 0 stays 0.
    void InvertPrices(int unit);
    BOOL IsRisingBar(int i) const;
    // The page's marking sets kBarMarkedFlag with every mark it gives a bar
    // (information, memo, ex-rights or user mark); FALSE outside the bars.
    BOOL IsBarMarked(int i) const;
    // Sign of the close against the previous close (-1, 0, 1); 0 for a
    // zero close. i must be a valid index.
    int CloseDirection(int i) const;

    BarRecord* GetBars() const { return m_pBars.get(); }
    BarRecord* GetSecondBars() const { return m_pSecond.get(); }
    int GetCapacity() const { return m_nCapacity; }
    int GetSecondCapacity() const { return m_nSecondCapacity; }

    DWORD m_dwState = 0;
    int32_t m_nPageWord = 0;
    int16_t m_nId = 0;
    StockCode m_code{};
    DWORD m_dwLastTotalVolume = 0;
    float m_fLastAmount = 0;
    uint8_t m_liveRecord[24]{};
    int64_t m_tRequest = 0;
    int64_t m_tSpare = 0;
    int32_t m_nPageInt1 = 0;
    int32_t m_nPageInt2 = 0;
    CCutTechAnalysis* m_pOwner = nullptr;
    CBarDisplayFigure* m_pDisplayFigure = nullptr;
    int m_nBarCount = 0;
    int m_nSecondCount = 0;
    StockCode m_spareCode{};

private:
    void ClearFields();
    static BarRecord* ReserveBlock(std::unique_ptr<BarRecord[]>& block, int& capacity, int n);
    bool Grow(int n);

    std::unique_ptr<BarRecord[]> m_pBars;
    std::unique_ptr<BarRecord[]> m_pSecond;
    int m_nCapacity = 0;
    int m_nSecondCapacity = 0;
};

// Copies source to target; for the Shanghai and Shenzhen composite indexes
// ("1A0001", "2A01") the target gets their index codes ("000001", "399001")
// and the answer is true. Every other code answers false.
BOOL GetIndexCodePair(const StockCode* source, StockCode* target);
