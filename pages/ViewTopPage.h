// The investor-class monitor page: for the newest bar of the K-line page
// beside it, the traded amount (kind 118, "Trastel实时监控") or volume
// (119, "Trastel分类统计") split among four investor classes, drawn as net
// bars; kind 120 ("指标实时解盘") shows its caption only. The page asks for
// nothing: the K-line page hands it its newest bar, and the class record of
// that bar comes from that page's data block 103 (120-byte records sorted by
// their time key).
#pragma once

#include <array>
#include <cstdint>

#include "data/BarRecord.h"
#include "data/StockInfo.h"
#include "pages/ViewCutPage.h"

class CVqDataSource;

// Class record: time key at 0, four first shares at 24, four second shares
// at 80 (floats, 散户 中户 大户 超大).
constexpr int kClassRecordSize = 120;
constexpr WORD kClassDataBlock = 103;

// The sum of four class floats.
float SumClassShares(const float* shares);
void ClearClassRecord(BYTE* record);
// (A[i] / SA - B[i] / SB) * 10 * m for the record's two share groups (a sum
// of 0 counts as 1).
std::array<float, 4> ClassNetValues(const BYTE* record, double m);

// Where the class chart draws in r (d: the title's text height).
struct ClassChartLayout {
    int axis = 0;        // x of the value axis
    int top = 0;         // top of the plot
    int height = 0;      // the plot's height
    int zeroLine = 0;    // y of the zero line
    int baseLine = 0;    // y of the yellow base line
    int columnWidth = 0;
    std::array<CString, 4> gridLabels;  // from the top down
    std::array<CRect, 4> bars;          // empty: no bar (a zero value or range)
    std::array<CRect, 4> valueBoxes;    // where each value label is centred
};
ClassChartLayout LayoutClassChart(const CRect& r, int d, const std::array<float, 4>& values);

class CViewTopPage : public CViewCutPage {
    DECLARE_DYNCREATE(CViewTopPage)
public:
    static constexpr LONG kAmountKind = 118, kVolumeKind = 119, kCaptionKind = 120;

    // A bar of the K-line page sender: taken (1) when the sender's data block
    // 103 holds a class record of the bar's date; else 0 and the page keeps
    // its last picture. A nonzero flag takes nothing.
    int TakeBar(int flag, const BarRecord* bar, CVqDataSource* sender);

    // The stock becomes the page's and the class record is cleared; 0.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    LRESULT DispatchAnswer(WPARAM, LPARAM) override { return 0; }
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    void* AllowsEmptyPage() override { return this; }
    void OnDraw(CDC* pDC) override;

    const CString& GetTitle() const { return m_title; }
    const BYTE* GetClassRecord() const { return m_classRecord.data(); }
    const BarRecord& GetPassedBar() const { return m_bar; }
    bool HasStock() const { return m_hasStock; }
    // The chart title for the record's time key ("时间: %i" of the key modulo
    // 100000000).
    CString ChartTitle() const;

private:
    void FollowKind();
    void DrawClassChart(CDC* dc, const CRect& r, const std::array<float, 4>& values, const CString& subtitle);

    CRect m_captionRect;
    StockInfo m_stock{};
    bool m_hasStock = false;
    CString m_title;
    std::array<BYTE, kClassRecordSize> m_classRecord{};
    BarRecord m_bar{};
};
