// CMainFrameHost: the main frame as the windows below the frames see it.
// Charts, grids, dialogs, information windows and pages tell the main frame
// from other windows by this class (a dynamic_cast), and reach the few of
// its operations they use through its virtuals. The main frame of the
// program (frames/) derives from it and implements them.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Frame.h"

class CMenu;

// The pop-up note record that "NUV_GET_NUVMAIN" carries with wParam equal to
// its own id + 500.
struct MainFrameNote {
    DWORD behaviour = 0;
    CString title;
    CString text;
    RECT rect{};
    DWORD first = 0;  // the sender's first value
};

class CMainFrameHost : public CMDIFrameWnd {
public:
    CMainFrameHost() = default;
    ~CMainFrameHost() override = default;

    // While this switch (1 at start) is set and the option "关闭系统时候显示提示"
    // is non-zero, closing asks "是否退出系统？" and only Yes closes.
    static int s_askBeforeExit;

    // The frame's style flags (bits 0x2, 0x8 and 0x10 are tested).
    WORD m_wFrameStyleFlags = 0;
    // The style flags become flags and the page-tab manager is made again.
    virtual void ApplyFrameStyleFlags(WORD flags) = 0;
    // The formula library's "Compile Data" requests (code, parameter).
    virtual LRESULT OnCompileData(WPARAM code, LPARAM parameter) = 0;
    // The main menu (its handle is null when the frame loaded none).
    virtual CMenu& GetMainMenu() = 0;
};
