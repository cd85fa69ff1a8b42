// The history player ("历史播放器："): puts every K-line figure of a page
// into replay, steps them bar by bar forwards and backwards, plays them on a
// timer at a speed in bars per minute, and jumps to a date and time. Closing
// it ends the replay of every figure it began.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/ToolBarCtrl.h"

class CVqView;
class CDrawTechKLine;

class CReplayDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CReplayDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 120,
        IDC_POSITION = 1007,
        IDC_SPEED = 1008,
        IDC_SLIDER = 1009,
        IDC_DATE = 1011,
        IDC_TIME = 1012,
        IDC_GO = 1013,
        IDC_TOOLBAR = 125,
        ID_PLAY = 40053,
        ID_BACK = 40062,
        ID_FAST_BACK = 40055,
        ID_FAST_FORWARD = 40056,
        ID_FORWARD = 40059,
        ID_TO_START = 40060,
        ID_TO_END = 40061,
        ID_PAUSE = 40063,
    };
    static constexpr int kDefaultSpeed = 120;  // bars per minute

    // pageKind: the page's content kind; the date picker works on K-line
    // pages (4, 5) only.
    CReplayDlg(CVqView* page, int pageKind, CWnd* parent);
    ~CReplayDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

    void TogglePlaying();
    void MoveBy(int bars);
    void GoToPickedTime();
    bool IsPlaying() const { return m_bPlaying; }
    int Speed() const { return m_nSpeed; }
    UINT TimerInterval() const { return m_bPlaying ? static_cast<UINT>(60000 / m_nSpeed) : 0; }
    const std::vector<CDrawTechKLine*>& Figures() const { return m_figures; }
    // The dialog a modal run shows now (null when none), for scripted input.
    static CReplayDlg* Running();
    const CToolBarCtrl& ToolBar() const { return m_toolBar; }
    // The date and time the pickers show, "YYYYMMDD HH:MM:SS".
    CString PickedTimeText() const;
    // The date of the bar the replay stands on, as the bar record keeps it
    // (0 without one).
    DWORD PositionBarDate() const;

private:
    void CreateToolBar();
    void ShowPosition();
    void ShowPositionDate(int position);
    void EndReplay();

    CVqView* m_pPage;
    int m_nPageKind;
    CToolBarCtrl m_toolBar;
    int m_nSpeed = kDefaultSpeed;
    std::vector<CDrawTechKLine*> m_figures;
    bool m_bPlaying = false;
};
