// The A/H share price comparison ("HA股价差比较"): the pairs of HACompare.txt
// (Setting folder, one "A code,H code" per line), the latest price of each
// side, their difference and the H share's premium in per cent. The pair
// stocks join the monitored stock list while the window is open, so the
// server keeps pushing their prices. One modeless window (Open).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "controls/NuvBaseDialog.h"
#include "chart/framework/RequestPackets.h"
#include "controls/NuvListCtrlBase.h"
#include "data/StockInfo.h"

struct CommNotify;

struct HAPricePair {
    StockInfo a;
    StockInfo h;
    float aPrice = 0;
    float hPrice = 0;
    int32_t row = -1;
};

class CStock2HKDlg : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10272, IDC_LIST = 1205 };
    enum Column { kACode, kHCode, kCompany, kHPrice, kAPrice, kDifference, kPremium, kColumns };
    static constexpr UINT kRequestDelayMs = 800;

    // Creates the window unless one is open (a second call changes nothing);
    // the open window, or null.
    static CStock2HKDlg* Open(CWnd* parent);
    static CStock2HKDlg* Instance();

    CStock2HKDlg(CWnd* parent, CStock2HKDlg** ownerSlot);
    ~CStock2HKDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Sends the quote requests of both sides (the timer does it once).
    void SendQuoteRequests();
    // The pairs' handle: the requests' key and the timer's id.
    uint32_t Handle() const { return m_handle; }
    const std::vector<std::unique_ptr<HAPricePair>>& Pairs() const { return m_pairs; }
    CNuvListCtrlBase& List() { return m_list; }
    // Opens the stock of the column a double-click at the screen point hits.
    void OpenStockAt(CPoint screen);

protected:
    // Shows the stock in the hosting page or the current frame.
    virtual void OpenStock(const StockInfo& stock);

private:
    void LoadPairs();
    void AppendCodeRequest(RequestPacketList& packets, bool hSide, int serial);
    LRESULT OnCommData(const CommNotify* notify);
    void ApplyQuoteRecords(const BYTE* packet, int length);
    void ApplyPushRecords(const BYTE* packet, int length);
    void UpdatePrice(const StockCode& code, int32_t price);
    void UpdateDifferences();
    HAPricePair* FindPair(const StockCode& code, bool& aSide);
    void Resize();

    uint32_t m_handle = 0;
    CPaneRequests m_requests;
    std::vector<std::unique_ptr<HAPricePair>> m_pairs;
    CNuvListCtrlBase m_list;
};
