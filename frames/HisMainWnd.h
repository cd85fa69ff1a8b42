// CHisMainWnd: the history-day viewer, a top-level window beside the main
// window that shows one past trading day of one stock and steps through
// trading days with 前一日, 后一日 and 自定义 (a date chooser). Its close
// box only hides it; the one viewer lives until the program ends. Its
// place on the screen is kept in the main profile.
#pragma once

#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"

class CHisFrameWnd;
struct HistoryDayRequest;

class CHisMainWnd : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CHisMainWnd)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kResourceId = 10084;
    static constexpr UINT kPreviousDay = 10085, kNextDay = 10086, kChooseDay = 33409;
    static constexpr const char* kProfileSection = "CHisMainWnd";

    CHisMainWnd();
    ~CHisMainWnd() override;

    CHisFrameWnd* GetHistoryFrame() const;
    // -1 the trading day before, 1 the one after, 0 the date chooser; a day
    // after today is refused with a message and the day stays.
    void MoveDay(int step);

    int OnCreate(LPCREATESTRUCT lpcs) override;
    // Hides the window while the program runs; when it ends, closes it.
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPreviousDay() { MoveDay(-1); }
    void OnNextDay() { MoveDay(1); }
    void OnChooseDay() { MoveDay(0); }

    // The place kept in the main profile, else 600 x 500 centred.
    void RestorePlacement();

private:
    void SavePlacement();

    CMenu m_menu;
    CMenuBarCtrl m_menuBar;
    HWND m_hFrame = nullptr;
};

// The viewer's page frame; with create set the viewer is made when there is
// none. Null when there is none (or it cannot be made).
CHisFrameWnd* GetHistoryMainWnd(bool create);
// A page's command 40003: the viewer shows the record's day. 0.
int OpenHistoryDayWindow(const HistoryDayRequest* request);
