// The line-drawn order dialog: "画线下单-开仓" (30917) opens a position and
// "画线下单-平仓" (30920) closes one at the price of a line drawn on a K-line
// chart. It asks the trading program for the contract's position figures,
// writes the order into the line's LineOrderRecord and hands it to the
// trading program. Moving the price spin moves the line.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/DoubleSpinButtonCtrl.h"
#include "controls/NuvBaseDialog.h"
#include "dialogs/trading/LineOrderRecord.h"

class CDrawExchangeLine;
class CVqBase;
class CVqView;
struct StockInfo;

#pragma pack(push, 1)
// The trading program's kind-211 answer.
struct TradePositionRecord {
    uint8_t m_reserved[58];
    char m_szOpenable[32];  // 58: "可开"
    char m_szPosition[32];  // 90: "持仓"
    char m_szBalance[32];   // 122: "余额"
    int32_t m_nLongClosable;   // 154: shown when selling to close
    int32_t m_nShortClosable;  // 158: shown when buying to close
};
#pragma pack(pop)
static_assert(sizeof(TradePositionRecord) == 162);

class CDrawLineForXiaDan : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD_OPEN = 30917,
        IDD_CLOSE = 30920,
        IDC_STOP_LOSS = 10037,
        IDC_TAKE_PROFIT = 10038,
        IDC_PRICE = 10039,
        IDC_LOTS = 10040,
        IDC_OPENABLE = 10045,
        IDC_BALANCE = 10046,
        IDC_POSITION = 10047,
        IDC_TRAILING = 10048,  // the close dialog: "可平仓"
        IDC_PULL_BACK = 10049,
        IDC_STOP_LOSS_SPIN = 10129,
        IDC_TAKE_PROFIT_SPIN = 10130,
        IDC_STOP_LOSS_CHECK = 10131,
        IDC_TAKE_PROFIT_CHECK = 10132,
        IDC_PRICE_SPIN = 10133,
        IDC_LOTS_SPIN = 10134,
        IDC_TRAILING_CHECK = 10135,
        IDC_TRAILING_SPIN = 10136,
        IDC_PULL_BACK_SPIN = 10138,
        IDC_CLOSE_TIME_CHECK = 10177,
        IDC_FIRST_SIDE = 10307,
        IDC_SECOND_SIDE = 10324,
        IDC_CLOSE_TIME = 10348,
    };

    CDrawLineForXiaDan(UINT templateId, CWnd* parent = nullptr);
    ~CDrawLineForXiaDan() override;

    // Set before DoModal.
    int m_nDirection = 1;
    int m_x = -1, m_y = -1;  // screen position, -1 when not given
    CVqView* m_pView = nullptr;
    CVqBase* m_pFigure = nullptr;
    CDrawExchangeLine* m_pLine = nullptr;
    CWnd* m_pPanel = nullptr;
    LineOrderRecord* m_pRecord = nullptr;
    const StockInfo* m_pStock = nullptr;

    const TradePositionRecord& Position() const { return m_position; }
    UINT TemplateId() const { return m_nTemplate; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data) override;

    // "hh:mm" today in seconds since 1970; 0 without a colon.
    static int32_t CloseTimeOf(const CString& text);

private:
    bool IsOpen() const { return m_nTemplate == IDD_OPEN; }
    void MakeSpins();
    void ShowClosable();
    void EnableCondition(UINT check);
    void MoveLineToPrice();
    void FillOpenConditions();
    CString Text(UINT id) const;
    bool Checked(UINT id) const;

    UINT m_nTemplate;
    uint32_t m_timer = 0;
    int m_nDecimals = 0;
    double m_dPriceUnit = 1000;
    TradePositionRecord m_position{};
    std::unique_ptr<CDoubleSpinButtonCtrl> m_spins[6];
};
