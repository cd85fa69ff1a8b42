// "经纪信息" (dialog 10162): where a Hong Kong broker stands. For a seat code
// the dialog asks the Hong Kong server for the broker queues (0x0805) of
// that seat, or of all the broker's seats, and lists the stocks in whose
// buy or sell queue the broker stands, with the queue's levels and counts.
// One modeless window at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

struct BrokerRecord;
struct CommNotify;

class CDlgBrokerList : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 10162,
        IDC_CODE = 10036,
        IDC_ENTER = 10070,
        IDC_SEATS = 10317,
        IDC_NAME = 10318,
        IDC_SECOND_NAME = 10319,
        IDC_BUY = 10158,
        IDC_SELL = 16134,
        IDC_SELL_LABEL = 16135,
    };
    static constexpr uint16_t kRequestType = 0x0805;
    static constexpr int kHongKongServer = 5;

    // Creates the window centred on the screen, or shows the open one.
    static CDlgBrokerList* Show(CWnd* parent);
    // The open window, or null.
    static CDlgBrokerList* Instance();
    // Opens the window for a seat record (its first 4 bytes); centred and
    // shown only when the seat is known.
    static CDlgBrokerList* OpenForSeat(CWnd* parent, const void* seat);

    explicit CDlgBrokerList(CWnd* parent = nullptr);
    ~CDlgBrokerList() override;

    // Takes the seat and asks for its queues; FALSE (with the message when
    // asked to) for a seat no broker has.
    BOOL ShowBroker(const char* seat, BOOL message);

    const BrokerRecord* Broker() const { return m_pBroker; }
    bool AllSeats() const { return m_bAllSeats; }
    uint8_t Serial() const { return m_bySerial; }
    CListCtrl& BuyList() { return m_buy; }
    CListCtrl& SellList() { return m_sell; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override;

private:
    void OnEnter();
    void OnSeatChosen();
    void TakeBroker(const BrokerRecord* broker);
    int SeatCount() const;
    void SayWhyEmpty();
    void SendRequest();
    LRESULT OnAnswer(const CommNotify* record);
    void ShowAnswer();
    void Layout();

    char m_seat[4] = {};
    bool m_bAllSeats = false;
    const BrokerRecord* m_pBroker = nullptr;
    uint8_t m_bySerial = 0;
    CPaneRequests m_requests;  // the queue request sent; an answer is taken only for it
    std::vector<uint8_t> m_answer;
    CListBox m_seats;
    CListCtrl m_buy, m_sell;
};
