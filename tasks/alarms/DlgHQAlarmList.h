// "预警列表": the running price alarm. It owns the alarm store, takes the
// real-time answers the active page frame forwards while it runs, lets the
// store turn them into hits, lists them, plays the alarm sound, and pops
// itself up or makes the status bar's alarm icon blink. Created once by the
// page frame (hidden); "关闭" only hides it.
//
// "Compile Data" codes: 3 start, 4 stop (both renew the frame's push
// requests; -1 without a page frame), 5 the running state, 6 set the state
// without telling the frame, 7 copy the conditions (while running).
#pragma once

#include <functional>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "tasks/alarms/HqAlarmStore.h"

class CDlgHQAlarmList : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10064,
        IDC_HIT_LIST = 10158,
        IDC_NOTE = 10186,
        IDC_SETTINGS = 10167,
        IDC_CLEAR_HITS = 7,
        IDC_CLOSE = 2,
    };
    static constexpr UINT kImageBitmap = 7107;
    static constexpr int kSeenImage = 0;
    static constexpr int kNewImage = 3;

    explicit CDlgHQAlarmList(CWnd* pParent = nullptr);
    ~CDlgHQAlarmList() override;

    // Modeless from its template, centred, hidden.
    BOOL CreateHidden(CWnd* pParent);

    CHqAlarmStore& Store() { return m_store; }
    CListCtrl& HitList() { return m_list; }

    LRESULT OnCompileData(WPARAM code, LPARAM parameter);
    // A complete 0x0A03 or 0x0201 answer while running: 1 after the
    // evaluation, 0 when not taken, -1 after a failure.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);

    // Rows for every hit, those after the rows shown before marked new; the
    // first new one selected; the alarm sound.
    void RefreshMarked();
    // Rows for every hit, all seen; the last one selected; no sound.
    void RefreshPlain();
    // 清空 after a confirmation.
    void OnClearHits();
    // Opens the stock of hit row in a chart through the page frame.
    void OpenHitStock(int row);

    // Tests: the sound and the state-change pause.
    static std::function<void(const CString& path)>& SoundPlayer();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void PostNcDestroy() override;
    void OnSettings();
    void OnHitDoubleClick(NMHDR* header, LRESULT* result);

private:
    void InsertHitRow(int row, const HqAlarmHit& hit, int image);
    void SetRowImage(int row, int image);
    void SelectRow(int row);
    void UpdateClearButton();
    void LayOut();

    CHqAlarmStore m_store;
    CListCtrl m_list;
    CImageList m_images;
    int m_firstNewRow = 0;  // rows from here were shown marked new
};

// The one alarm list of the program, or null.
CDlgHQAlarmList* GetAlarmListDialog();
// Sets the running state; a change waits 200 ms (tests replace the wait).
void SetAlarmRunningState(int state);
std::function<void(DWORD)>& AlarmStateChangeWait();

// The window told about hits: "Compile Data" (0, 0) starts the alarm
// icon's blinking, (1, 1) stops it. The slot (tests) wins over the status
// bar's index window; nothing is told while neither exists.
CWnd*& IndexStatusWindowSlot();
void TellIndexStatusWindow(WPARAM wParam, LPARAM lParam);
