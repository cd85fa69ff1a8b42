// The main frame's timer chain, system-wide hot keys and the clean-up steps
// of its closing: the formula plug-in's command record, the temporary
// files, and the bar state file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Wnd.h"

#pragma pack(push, 1)
// The formula plug-in's command record (handed over as an ExpressRequest).
struct CompCommand {
    uint32_t zero0;
    uint32_t data;
    uint32_t code;  // 2448 start the alarm monitor, 2480 the stock selection, 2512 closing
    uint32_t zero1;
    uint32_t window;  // the main window's handle
    uint32_t zero2;
    uint32_t mode;  // 3 for the two start commands, 0 for closing
    uint8_t zero3[12];
};
static_assert(sizeof(CompCommand) == 40);
#pragma pack(pop)

constexpr int kCompStartAlarms = 2448;
constexpr int kCompStartSelection = 2480;
constexpr int kCompMainClosing = 2512;

// Hot-key ids of the main window.
constexpr int kHotKeyTopmost = 99999;
constexpr int kHotKeyQuickHide = 99998;
constexpr int kHotKeySpare1 = 99997;
constexpr int kHotKeySpare2 = 99996;

// Sends the command to the formula plug-in when its wrapper and entry exist;
// FALSE when not sent.
BOOL SendCompCommand(CWnd* mainWindow, int code);
// Timer 102: the automatic starts "自动启动预警" and "自动启动选股" of
// AdvanceFile.cfg, section "选项".
void RunAutoStarts(CWnd* mainWindow);
// Registers the four hot keys (the quick-hide key from its option value)
// and sets the data tip's line count and activation delay from theirs.
void RegisterMainHotKeys(CWnd* mainWindow);
// The modifiers and key of a quick-hide option value (bits 16-23: 1 Shift,
// 2 Ctrl, 4 Alt; 122 alone means Ctrl+F11).
void QuickHideKeyOf(DWORD value, UINT& modifiers, UINT& vk);
// WM_HOTKEY: 99999 toggles stay-on-top, 99998 hides or brings the window back.
void OnMainHotKey(CWnd* mainWindow, int id);
// The clean-up of closing: running formula tasks are stopped and waited
// for, the formula plug-in is told, the temporary files
// (".tmp" of directory 46, ".klg" of the program folder) go, and the bar
// state is written (count, then id, shown, docked side, order of each bar).
void RunClosingCleanUp(CWnd* mainWindow, const CString& uiStateFile, const std::vector<CWnd*>& bars);
// The bar state alone, replaced whole; FALSE when it could not be written.
BOOL WriteBarState(const CString& file, const std::vector<CWnd*>& bars);
