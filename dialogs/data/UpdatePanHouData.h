// CUpdatePanHouData ("修改服务器数据", template 30862): one bar of one stock
// and one period, typed by the operator and handed to the download window
// that opened it, which sends it to the server. Modeless; several may be
// open at once, one per period chosen. The stock comes from the keyboard
// wizard while the code edit has the focus.
#pragma once

#include "app/StockCode.h"
#include "controls/NuvBaseDialog.h"
#include "data/BarRecord.h"

class CDataDownload;

// The period codes the download window offers the editor (121 to 129) and
// their texts ("1分钟数据" ... "日线"); null outside them.
const char* BarEditPeriodText(int period);

class CUpdatePanHouData : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 30862,
        IDC_CODE = 10036,
        IDC_DATE = 10132,
        IDC_HINT = 10186,
        IDC_OPEN = 1158,
        IDC_HIGH = 1159,
        IDC_LOW = 1160,
        IDC_CLOSE = 1161,
        IDC_VOLUME = 1162,
        IDC_AMOUNT = 1163,
        IDC_SEND = 1017,
        IDC_CLEAR = 1016,
    };

    // Made modeless (owned by owner's window) and shown; null when the
    // window cannot be made. *slot, when given, holds the window while it
    // lives.
    static CUpdatePanHouData* Open(CDataDownload* owner, CUpdatePanHouData** slot, int period);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;

    // The stock of a code record (an unknown code changes nothing).
    void ChooseStock(const StockCode& code);
    // The bar as typed: prices in the stock's units (rounded to the nearest
    // unit), volume whole, amount in thousands; empty edits give 0.
    BarRecord BarFromEdits() const;
    // 修改到服务器: without a stock only the code edit takes the focus;
    // otherwise the owner sends the bar. The owner's answer (1 sent).
    int SendToServer();
    void ClearValues();

    int Period() const { return m_nPeriod; }
    bool HasStock() const { return m_hasStock; }
    const StockCode& Stock() const { return m_stock; }

private:
    CUpdatePanHouData(CDataDownload* owner, CUpdatePanHouData** slot, int period);

    CDataDownload* m_pOwner;
    CUpdatePanHouData** m_pSlot;
    int m_nPeriod;
    StockCode m_stock{};
    bool m_hasStock = false;
};
