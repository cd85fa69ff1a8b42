// CConditionAlarmDlg (预警系统): condition formulas watched over chosen
// stocks by the program's intelligent selection. Each condition names a
// condition formula, its stocks and what a hit does (报警一次, 声音, 记录);
// the interval is the time a pass over every condition takes at least.
// 启动 hands the program the task list ("Compile Data" 25), 停止 stops it
// (26). The window is the program's alarm-text window: each hit reaches it
// as "Compile Data" (0, hit), is listed and answered with the condition's
// flags; (5, 0) brings the window up. One modeless window for the run;
// closing it only hides it, the watch goes on.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"

class CListCtrl;
struct StockInfo;
struct IntelligentHit;

class CConditionAlarmDlg : public CDialog {
public:
    enum : UINT {
        IDC_FORMULA = 3800,
        IDC_STOCKS,
        IDC_ONCE,
        IDC_SOUND,
        IDC_LOG,
        IDC_ADD,
        IDC_REMOVE,
        IDC_CONDITIONS,
        IDC_INTERVAL,
        IDC_START,
        IDC_STOP,
        IDC_STATE,
        IDC_HITS,
    };
    static constexpr int kMaxHits = 1000;
    // The answer's flags.
    static constexpr LRESULT kSound = 0x2, kLog = 0x4, kKeepReporting = 0x8;

    struct Condition {
        CString formula;
        std::vector<CString> codes;
        std::vector<const StockInfo*> stocks;
        bool once = false, sound = true, log = true;
    };

    // The window, made (hidden) when missing; null without the program's
    // formula and task services.
    static CConditionAlarmDlg* Open();
    static CConditionAlarmDlg* Find();
    // Stops the watch it started and destroys the window (the plug-in closes).
    static void Destroy();

    // 加入条件 from the fields; false (said) when something is refused.
    bool AddCondition();
    void RemoveCondition();
    void Start();
    void Stop();
    bool Running() const { return m_running; }
    const std::vector<Condition>& Conditions() const { return m_conditions; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // The conditions as a running watch holds them.
    struct Watch;

private:
    CConditionAlarmDlg();
    ~CConditionAlarmDlg() override;
    LRESULT TakeHit(const IntelligentHit* hit);
    void ShowConditions();
    void ShowState();
    bool ReadInterval(int& seconds);

    DialogTemplate m_template;
    std::vector<void*> m_formulas;
    std::vector<Condition> m_conditions;
    std::unique_ptr<Watch> m_watch;  // the conditions as the running watch holds them
    bool m_running = false;
    CListCtrl* m_pConditions = nullptr;
    CListCtrl* m_pHits = nullptr;
};

// 0xE00: the window, shown and brought up; returned to the program.
void* OpenConditionAlarm();
