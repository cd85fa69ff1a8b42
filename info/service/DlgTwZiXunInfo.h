// CDlgTwZiXunInfo ("资讯信息"): the firm's information-service dialog. A tree
// of the user's columns (mode 1, browse; mode 3, feedback) or of the
// reservable items (mode 2) with the selected item's description; mode 2
// reserves an item with a telephone number and an e-mail address, mode 3
// sends feedback on a column. Requests leave on the quote connection keyed
// to the dialog; answers come back as "NUV Comm Data".
#pragma once

#include <deque>
#include <map>

#include "controls/NuvBaseDialog.h"
#include "controls/Text.h"
#include "info/service/InfoRequestClasses.h"
#include "platform/ui/TreeCtrl.h"

struct CommNotify;

class CDlgTwZiXunInfo : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10290,
        IDC_TREE = 10305,
        IDC_TITLE = 10436,
        IDC_DESCRIPTION = 10437,
        IDC_PHONE = 10438,
        IDC_NAME = 10439,
        IDC_MAIL = 10440,
        IDC_PHONE_LABEL = 10441,
        IDC_NAME_LABEL = 10442,
        IDC_MAIL_LABEL = 10443,
        IDC_HELP = 10444,
        IDC_REFRESH = 10445,
        IDC_GROUP = 10446,
    };
    // Posted to itself with wParam 1: shows the next waiting message.
    static constexpr UINT kShowMessage = 2025;

    explicit CDlgTwZiXunInfo(CWnd* parent = nullptr);
    ~CDlgTwZiXunInfo() override;

    // 1 browse, 2 reservation, 3 feedback; set before the dialog runs.
    int m_nMode = 1;
    // The item selected after loading: by number, or by name when the
    // number is negative.
    int m_nPreselected = -1;
    CString m_strPreselected;

    BOOL OnInitDialog() override;
    // 确定: reservation (mode 2) or feedback (mode 3).
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Asks again (the tree's columns or the reservation list).
    void Refresh();
    LRESULT OnCommData(const CommNotify* record);

    // The dialog shown now, null when none.
    static CDlgTwZiXunInfo* Current();

    CTreeCtrl& Tree() { return m_tree; }
    CText& Description() { return m_description; }
    CText& Help() { return m_help; }
    // Messages waiting to be shown, oldest first.
    const std::deque<CString>& WaitingMessages() const { return m_messages; }

private:
    void LayoutMode();
    void ReadHelp(const char* prefix);
    void FillColumnTree();
    void FillReservationList();
    void SelectPreselected();
    void ShowDescription();
    void Submit();
    bool SubmitReservation(DWORD_PTR item);
    bool SubmitFeedback(DWORD_PTR item);
    void SendText(const std::string& text, int16_t function);
    void HandleParsed(CInfoRequest& request, const char* prefix);
    void QueueMessage(const CString& text);
    void ShowNextMessage();
    CInfoRequest* RequestFor(int16_t function, const char** prefix);

    CTreeCtrl m_tree;
    CStatic m_title;
    CText m_description;
    CNuvEdit m_phone;
    CNuvEdit m_name;
    CNuvEdit m_mail;
    CText m_help;
    CUserServiceRequest m_columns;
    CReservationListRequest m_reservations;
    CReservationRequest m_reservation;
    CAdviceRequest m_advice;
    std::deque<CString> m_messages;
    std::map<int32_t, CString> m_descriptions;
    // Mode 3: the description box has been emptied for the feedback since
    // the last selection.
    bool m_feedbackCleared = false;
};

// Runs the dialog modally in the mode, the item preselected by number.
void RunFirmInfoDialog(CWnd* parent, int mode, int preselected = -1);
