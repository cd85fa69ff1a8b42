// CVqDataSource: what a formula calculates on: one stock, one period and its
// bars, turned into per-bar values by kind (1 open ... 8 extra value) with
// the units of the stock's market, plus the finance record, the ex-rights
// list, named arrays and byte blocks that pages and functions attach. What
// it lacks it asks of its host (FormulaDataHost.h). Sources are chained: a
// page's source is linked under the program-wide default data source.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <memory>
#include <vector>

#include "app/FormulaDataSourceBase.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "data/FinanceHistory.h"
#include "data/MarketType.h"
#include "formula/DataSourceRecords.h"
#include "platform/CString.h"
#include "platform/Object.h"

class CArgumentList;
class CExpression;
class FormulaSeries;
class IFormulaDataHost;
struct RealtimeQuote;

class CVqDataSource : public CFormulaDataSourceBase, public CObject {
    DECLARE_DYNCREATE(CVqDataSource)

public:
    enum FieldKind : uint16_t {
        kOpen = 1, kHigh = 2, kLow = 3, kClose = 4, kVolume = 5, kAmount = 6, kDate = 7, kExtra = 8,
    };
    enum : DWORD { kFetchFinance = 0x100000 };

    explicit CVqDataSource(DWORD options = kDefaultOptions) : CVqDataSource(nullptr, options) {}
    CVqDataSource(const DataRequest* stock, DWORD options);
    ~CVqDataSource() override;
    // Deletes the per-kind value arrays.
    virtual void ClearKindArrays();

    // --- what the evaluators read -------------------------------------------------
    virtual int GetBarCount() const { return m_nBarCount; }
    // The per-bar array of a field kind, GetBarCount() items, owned by the
    // data source and valid until its bars change; null when not held.
    virtual FormulaNumber* GetFieldSeries(uint16_t kind) { return GetKindArray(kind); }
    // The current real-time quote of a stock (null code text: the source's
    // own stock) and its market's price unit; false when the host has none.
    virtual bool GetRealtimeQuote(const char* codeText, RealtimeQuote& quote, double& priceUnit);
    // Linked source 1 or 2 (slot 0: the context source); null when none.
    virtual CVqDataSource* GetLinkedSource(int slot) const;

    // Quote value of a code of the stock's real-time record (RealtimeQuote.h;
    // null code text: the source's own stock); -2147483648 when the host has
    // no record for the stock. The flag does not change these codes.
    double GetFinanceValue(int code, int flag, const char* codeText);

    // --- links ----------------------------------------------------------------------
    void SetHost(CVqDataSource* host);
    CVqDataSource* GetHostSource() const { return m_pHost; }
    void SetLinked1(CVqDataSource* source) { m_pLinked1 = source; }
    void SetLinked2(CVqDataSource* source) { m_pLinked2 = source; }
    CVqDataSource* GetHost(int slot) const;  // 0 context, 1 linked 1, 2 linked 2
    void SetFlags(DWORD flags);

    // --- stock and period ---------------------------------------------------------
    void SetStock(const DataRequest* stock, int periodType, int second, int first);
    const DataRequest* GetStockRequest() const { return m_pStockRequest.get(); }
    DataRequest* GetStockRecord() { return m_pStockRequest.get(); }
    void SetBarRequest(const BarFileRequest& request) { m_BarRequest = request; }
    const BarFileRequest& GetBarRequest() const { return m_BarRequest; }
    CString GetCodeText() const;
    int GetPeriodCode(int* first, int* second, int* periodType) const;
    int GetPeriodType() const { return m_nPeriodType; }
    int GetMultiPeriodKind() const { return m_nMultiParam1; }
    int GetMarketKindCode() const;
    void AttachContext(CVqDataSource* context);
    CVqDataSource* GetContext() const { return m_pContext; }
    // True when a CDataSourceLink chained this source in that mode.
    bool IsLinkMode(int mode) const { return m_nLinkMode == mode; }

    // --- bars and values -------------------------------------------------------------
    // Takes the bars for the per-kind values (kind 0: all kinds). A unit of
    // 0 and decimals below 0 keep the stored ones. Incremental: only the
    // bars beyond the old count are converted when the count grew. Each
    // kind is converted when it is first read, so the bars must stay as
    // they are until then (as they must while formulas read GetBars());
    // ConvertAllKinds converts at once.
    int SetData(const BarRecord* bars, int count, double volumeUnit, double amountUnit, int amountDecimals,
                double priceUnit, int priceDecimals, int kind, BOOL incremental);
    int ReapplyUnits(const BarRecord* bars, int count);
    FormulaNumber* GetKindArray(int kind);
    void ConvertAllKinds();
    const BarRecord* GetBars() const { return m_pBars; }
    double GetPriceUnit() const { return m_PriceUnit.m_dValue; }
    double GetVolumeUnit() const { return m_VolumeUnit.m_dValue; }
    // Loads this source's stock for the context's period, aligned to the
    // context's bars (mode 1: the context's own stock on this period).
    // -1 without context bars or host, -2 without a stock, 0 for an unknown
    // stock, 1 when loaded.
    int LoadBarsForContext(const char* codeText, int mode, std::vector<BarRecord>* copyOut);
    // The chart figure that calculates: its rectangle, the first displayed
    // bar, the end of the displayed range (exclusive) and the reference
    // (newest displayed) bar.
    void SetFigureContext(const RECT& rect, int value1, int value2, int value3);
    const RECT& GetFigureRect() const { return m_rcFigure; }
    int GetFigureFirstBar() const { return m_nFigureValue1; }
    int GetFigureEndBar() const { return m_nFigureValue2; }
    int GetFigureReferenceBar() const { return m_nFigureValue3; }

    // --- finance, ex-rights, stock information ------------------------------------------
    void RefreshFinance(const StockCode* code);
    // Copies the records of the host's list (a copy, so that a reload of the
    // host's ex-rights map cannot leave this source pointing at freed
    // records); no list from the host empties it.
    void RefreshExRights(const StockCode* code);
    const FinanceRecord& GetFinanceRecord() const { return m_FinanceRecord; }
    const std::vector<ExRightsRecord>& GetExRights() const { return m_arExRights; }
    // A field of the current finance record by id (fetched first when
    // empty); -2147483648 when the stock has no record.
    FormulaNumber GetStockInfoValue(int fieldId);
    // The same by finance position (-1 to 37, value position + 1).
    FormulaNumber GetFinanceField(int position);
    // Tradable capital in hundreds of shares; 0 without a stock or for an
    // index; -2147483648 when the stock has no finance record.
    FormulaNumber GetCapital();
    // Loads a stock's finance history (empty text: this source's stock)
    // into a store (null: this source's own).
    bool LoadFinanceStore(const char* codeText, FinanceStore* store);
    // One finance history item as a series (see the .cpp); the result is
    // always the series marker. An unknown item gets ":Cann't know ID!"
    // appended to itemName.
    FormulaNumber* GetFinanceSeries(FormulaNumber* result, CString& itemName, int rangeStart, int rangeEnd,
                                    const FormulaSeries* dates, int base, const char* codeText, FormulaSeries* series);
    // The same averaged over the members of a block.
    FormulaNumber* GetBlockFinanceSeries(FormulaNumber* result, CString& itemName, int rangeStart, int rangeEnd,
                                         const FormulaSeries* dates, int base, const char* codeText,
                                         FormulaSeries* series, const char* blockName);
    // Sums the members' records in the range per report date and divides
    // each by the number of members that had that date. False when the block
    // has no readable member history.
    static bool BuildBlockFinanceStore(const char* blockName, int rangeStart, int rangeEnd, FinanceStore* store);
    const FinanceStore& GetFinanceStore() const { return m_FinanceStore; }
    int IsInBlock(const char* codeText, const char* block);
    // The formula monitors' record for a stock (null: this source's).
    void SetMonitorRecord(const StockCode* code);
    void* GetMonitorRecord() const { return m_pMonitorRecord; }
    intptr_t QueryExternal(BYTE* record);

    // --- named arrays, data blocks, granted names --------------------------------------
    CString BuildArrayKey(int32_t first, int32_t second) const;
    int LookupNamedArray(const int32_t* arrayObject);
    int SetDataBlock(WORD key, const void* data, int size);
    const std::vector<BYTE>* GetDataBlock(WORD key) const;
    void AddGrantedName(const char* text);
    void ClearGrantedNames();
    BOOL HasGrantedName(const char* name) const;
    // The express pieces of the last login answer (external file names,
    // optionally followed by ":" and more).
    void AddExpressText(const char* text) { m_arExpressTexts.emplace_back(text ? text : ""); }
    void ClearExpressTexts() { m_arExpressTexts.clear(); }
    const std::vector<CString>& GetExpressTexts() const { return m_arExpressTexts; }

    // --- host requests -------------------------------------------------------------------
    // The injected host, else the process-wide one; 0 without a host.
    intptr_t RequestHostData(const void* record, int code) const;
    void SetRequestHost(IFormulaDataHost* host) { m_pRequestHost = host; }
    bool HasRequestHost() const;

private:
    void ConvertKind(int kind);
    void ConvertKindSlots(int kind, FormulaNumber* out, int from, int to) const;
    FormulaNumber* FillFinanceSeries(FormulaNumber* result, CString& itemName, int rangeStart, int rangeEnd,
                                     const FormulaSeries* dates, int base, const FinanceStore& store,
                                     FormulaSeries* series);

    std::unique_ptr<DataRequest> m_pStockRequest;
    BarFileRequest m_BarRequest{};
    FormulaNumber m_VolumeUnit{1.0};
    FormulaNumber m_AmountUnit{1.0};
    int16_t m_nAmountDecimals = 0;
    FormulaNumber m_PriceUnit{1.0};
    int16_t m_nPriceDecimals = 0;
    int32_t m_nPeriodType = 0;
    int32_t m_nMultiParam2 = -1;
    int32_t m_nMultiParam1 = -1;
    FormulaNumber m_ExtraUnit{1000.0};
    std::set<CString> m_setNamedArrays;  // keys only: the callers' records are not kept
    CValueBuffer m_mapKindArrays[9];                  // indexed by kind 1..8 (slot 0 unused)
    int32_t m_nBarCount = 0;
    const BarRecord* m_pBars = nullptr;               // the caller's bars (not owned)
    // Bit k set while kind k waits for its conversion from m_pConvertBars
    // (m_nConvertCount bars); its first m_nKindConverted[k] slots hold the
    // values already. The lock lets sources read from several threads
    // convert a kind once.
    std::atomic<uint32_t> m_pendingKinds{0};
    int32_t m_nKindConverted[9] = {};
    const BarRecord* m_pConvertBars = nullptr;
    int32_t m_nConvertCount = 0;
    std::mutex m_convertLock;
    std::vector<BarRecord> m_WorkBars;                // aligned bars of LoadBarsForContext
    CVqDataSource* m_pContext = nullptr;
    CVqDataSource* m_pLinked1 = nullptr;
    CVqDataSource* m_pLinked2 = nullptr;
    CVqDataSource* m_pHost = nullptr;
    std::vector<ExRightsRecord> m_arExRights;
    FinanceRecord m_FinanceRecord{};
    void* m_pMonitorRecord = nullptr;  // the monitors' record (not owned)
    FinanceStore m_FinanceStore;
    std::vector<CString> m_arGrantedNames;
    std::vector<CString> m_arExpressTexts;
    int32_t m_nFigureValue1 = 0;
    int32_t m_nFigureValue2 = 0;
    int32_t m_nFigureValue3 = 0;
    RECT m_rcFigure{};
    std::map<WORD, std::vector<BYTE>> m_mapDataBlocks;
    int32_t m_nLinkMode = 0;
    IFormulaDataHost* m_pRequestHost = nullptr;

    friend class CDataSourceLink;
};

// A scoped link of a source under a host (mode 1: slot 1, mode 0: slot 2).
class CDataSourceLink {
public:
    CDataSourceLink(CVqDataSource* host, CVqDataSource* source, int mode);
    ~CDataSourceLink() { Unlink(); }
    CDataSourceLink(const CDataSourceLink&) = delete;
    CDataSourceLink& operator=(const CDataSourceLink&) = delete;
    void Unlink();

private:
    CVqDataSource* m_pHost = nullptr;
};

// The data source an evaluation reads: the series' own, else the formula's
// call data source (a call on another stock or period), else a source
// linked under the program-wide default one, else the default itself.
CVqDataSource* GetCallDataSource(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status);

// The program-wide default data source: SwapDefaultDataSource sets it and
// returns the previous one; a holder made with a source sets it.
CVqDataSource* SwapDefaultDataSource(CVqDataSource* source);
class CDefaultSourceHolder {
public:
    CDefaultSourceHolder() = default;
    explicit CDefaultSourceHolder(CVqDataSource* source) { SetDefaultDataSource(source); }
};

// Market type helpers (class, group and the shared ones: data/MarketType.h).
inline WORD MarketExchangeOf(WORD type) { return type & 0x0F00; }
inline WORD MarketKindOf(WORD type) { return type & 0x000F; }
inline bool IsIndexMarket(WORD type) { return IsIndexType(type); }
