/*
 * Does window-wide jobs of the main frame: sending commands to the formula plug-in, taking and
 * answering hot keys, and shutting down. RegisterMainHotKeys claims the keys, and OnMainHotKey
 * acts on the ids that come back. RunAutoStarts and RunClosingCleanUp both reach the plug-in
 * through SendCompCommand. Closing follows a fixed order, with workers stopped first and temporary
 * files deleted last.
 */
#include "dialogs/MainFrameExit.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FileCleanup.h"
#include "app/ProfileHelpers.h"
#include "app/RunLog.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "controls/CountdownMessageBox.h"
#include "controls/DataTip.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/HotKeys.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/TaskEngine.h"

namespace {

constexpr DWORD kQuickHideKeyOption = 26228;
constexpr DWORD kTipLinesOption = 26175;  // "TIP提示文本显示最大行数"
constexpr DWORD kTipDelayOption = 26176;  // "TIP提示自动激活等待时间", milliseconds
constexpr DWORD kQuickHideNoticeOption = 26213;  // "快速隐藏时候显示提示"
constexpr UINT kStateVersion = 1;

bool g_topmost = false;

}  // namespace

BOOL SendCompCommand(CWnd* mainWindow, int code) {
    if (!g_pCompDll || !g_pCompDll->m_pNuvOpenExpress) return FALSE;
    CompCommand command{};
    command.code = static_cast<uint16_t>(code);
    command.window = mainWindow ? HandleFromHwnd(mainWindow->GetSafeHwnd()) : 0;
    command.mode = code == kCompMainClosing ? 0 : 3;
    // The command travels as the bytes of an ExpressRequest, so the two records must have the same
    // size for the copy below.
    static_assert(sizeof(CompCommand) == sizeof(ExpressRequest));
    ExpressRequest request{};
    std::memcpy(&request, &command, sizeof request);
    g_pCompDll->OpenExpress(0, &request);
    return TRUE;
}

void RunAutoStarts(CWnd* mainWindow) {
    const CString file = GetAdvanceFileCfgPath();
    // A missing key reads as 0, so nothing starts unless the file asks for it.
    if (GetPrivateProfileInt("选项", "自动启动预警", 0, file.GetString()) != 0)
        SendCompCommand(mainWindow, kCompStartAlarms);
    if (GetPrivateProfileInt("选项", "自动启动选股", 0, file.GetString()) != 0)
        SendCompCommand(mainWindow, kCompStartSelection);
}

// Example: 131184 is 0x20070, so the flags are 2, which gives Ctrl, and the low word 0x70 is F1. A
// plain 122 has no flags and gets Ctrl added, with 122 being F11; other values without flags end
// up without a modifier.
void QuickHideKeyOf(DWORD value, UINT& modifiers, UINT& vk) {
    const UINT flags = (value >> 16) & 0xFF;
    modifiers = 0;
    if (flags & 1) modifiers |= MOD_SHIFT;
    if (flags & 2) modifiers |= MOD_CONTROL;
    if (flags & 4) modifiers |= MOD_ALT;
    if (modifiers == 0 && value == 122) modifiers = MOD_CONTROL;
    vk = value & 0xFFFF;
}

void RegisterMainHotKeys(CWnd* mainWindow) {
    if (!mainWindow || !mainWindow->GetSafeHwnd()) return;
    const HWND window = mainWindow->GetSafeHwnd();
    const UINT all = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    // Failures are ignored: another program may hold a key.
    RegisterHotKey(window, kHotKeyTopmost, all, VK_F9);
    RegisterHotKey(window, kHotKeySpare1, all, VK_F10);
    RegisterHotKey(window, kHotKeySpare2, all, VK_HOME);
    UINT modifiers = MOD_CONTROL, vk = VK_F11;
    // The lookup tells a missing option from one whose value is 0; when it is missing, Ctrl+F11
    // stays.
    if (const EnvOptionItem* item = GetEnvironment()->FindOptionByKey(kQuickHideKeyOption)) {
        (void)item;
        // On Windows, registering the same window and id with another key does not replace the
        // first, so the old key is given up here.
        UnregisterHotKey(window, kHotKeyQuickHide);
        QuickHideKeyOf(static_cast<DWORD>(GetEnvironment()->GetOptionIntByKey(kQuickHideKeyOption)), modifiers, vk);
    }
    RegisterHotKey(window, kHotKeyQuickHide, modifiers, vk);
    // The data tip's line count and activation delay follow their options.
    CEnvironment* env = GetEnvironment();
    if (env->FindOptionByKey(kTipLinesOption))
        SetDataTipMaxLines(static_cast<WORD>(env->GetOptionIntByKey(kTipLinesOption)));
    // A delay of 0 leaves the current one in place.
    if (env->FindOptionByKey(kTipDelayOption))
        if (const int delay = env->GetOptionIntByKey(kTipDelayOption)) SetDataTipDelay(static_cast<WORD>(delay));
}

void OnMainHotKey(CWnd* mainWindow, int id) {
    if (!mainWindow || !mainWindow->GetSafeHwnd()) return;
    if (id == kHotKeyTopmost) {
        g_topmost = !g_topmost;
        mainWindow->SetWindowPos(g_topmost ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    if (id != kHotKeyQuickHide) return;
    if (mainWindow->IsWindowVisible()) {
        CEnvironment* env = GetEnvironment();
        // The answer of the box is not used; the window is hidden either way.
        if (env && env->FindOptionByKey(kQuickHideNoticeOption) && env->GetOptionIntByKey(kQuickHideNoticeOption) == 1)
            CountdownMessageBox(MB_ICONQUESTION, "系统快速隐藏，您可以按下相同的快捷键还原窗口", "等待", 5000, IDYES,
                                "\n等待时间: %i 秒", mainWindow->GetSafeHwnd());
        mainWindow->ShowWindow(SW_HIDE);
        return;
    }
    // Brought to the front without staying on top.
    mainWindow->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    mainWindow->ShowWindow(SW_SHOW);
    mainWindow->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WriteBarState(const CString& file, const std::vector<CWnd*>& bars) {
    if (file.IsEmpty()) return FALSE;
    CMemFile state;
    {
        // The archive lives in its own block so that its destructor flushes buffered data into
        // state before the bytes are compared and written.
        CArchive ar(&state, CArchive::store);
        ar << static_cast<DWORD>(kStateVersion) << static_cast<WORD>(bars.size());
        WORD order = 0;
        for (CWnd* bar : bars) {
            // A missing bar still gets a record, with id 0 and not shown, so the count and the
            // order numbers stay right. The header takes 6 bytes and each bar 11, so two bars make
            // 28.
            const bool live = bar && bar->GetSafeHwnd();
            const auto* control = dynamic_cast<CControlBar*>(bar);
            ar << static_cast<DWORD>(live ? bar->GetDlgCtrlID() : 0) << static_cast<BYTE>(live && bar->IsWindowVisible())
               << static_cast<DWORD>(control ? (control->GetBarStyle() & CBRS_ALIGN_ANY) : 0) << order++;
        }
    }
    // The same state as stored writes nothing: an exit that changed no bar
    // leaves the folder as it was.
    std::string stored;
    if (files::ReadAll(file.view(), stored) && stored == state.bytes()) return TRUE;
    // A failed write (a full disk) keeps the old file and the exit goes on.
    if (atomicfile::WriteFile(file.view(), state.bytes())) return TRUE;
    AppendRunLog(CString("界面状态文件") + file + "未能保存");
    return FALSE;
}

void RunClosingCleanUp(CWnd* mainWindow, const CString& uiStateFile, const std::vector<CWnd*>& bars) {
    // Formula workers still running would outlive what they use.
    ReleaseTaskEngine();
    ReleaseIntelligentEngine();
    // Bar ids and visibility are read from live windows, so this must run before the bars are
    // destroyed. A failed write does not stop the steps that follow.
    WriteBarState(uiStateFile, bars);
    SendCompCommand(mainWindow, kCompMainClosing);
    DeleteFilesByExtension(GetDirectory(46).GetString(), ".tmp");
    DeleteFilesByExtension(GetProgramFolder().GetString(), ".klg");
}
