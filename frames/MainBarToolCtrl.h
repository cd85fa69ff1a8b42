// The tool bar of the main dialog bar: the customisable tool bar whose tips
// for the commands 29794-30294 come from the commands' prompts and whose
// buttons go to the active page frame's command handler.
#pragma once

#include "controls/CustomToolBarCtrl.h"

class CMainBarToolCtrl : public CCustomToolBarCtrl {
public:
    static constexpr UINT kFirstCommand = 29794;
    static constexpr UINT kLastCommand = 30294;

    // Inside a control bar the bar routes the command itself; otherwise the
    // active page frame gets it. Always handled.
    LRESULT OnButtonCommand(UINT id, LPARAM lParam) override;

protected:
    DECLARE_MESSAGE_MAP()
};
