/*
 * Fills a menu with the user's external programs and starts the chosen one; the command id is the
 * only link between both steps, as each reads the program's entry afresh by that id.
 */
#include "frames/ExternalPrograms.h"

#include "frames/FrameInfoMenus.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kHiddenInMenu = 0x2;

}  // namespace

int BuildExternalProgramItems(CMenu* menu) {
    if (!menu || !menu->GetSafeHmenu()) return 0;
    // Items of an earlier build go first, so rebuilding the same menu does not list a program
    // twice.
    for (UINT id = kFirstExternalProgram; id <= kLastExternalProgram; ++id) menu->DeleteMenu(id, MF_BYCOMMAND);
    int added = 0;
    for (UINT id = kFirstExternalProgram; id <= kLastExternalProgram; ++id) {
        ExternalProgramEntry entry;
        const CString title = ReadExternalProgramById(id, &entry);
        // The hidden flag only keeps a program out of the menu; RunExternalProgram still starts it
        // by id.
        if (title.IsEmpty() || (entry.flags & kHiddenInMenu)) continue;
        menu->AppendMenu(MF_STRING, id, title.GetString());
        ++added;
    }
    if (added == 0 && menu->GetMenuItemCount() > 0)
        menu->DeleteMenu(static_cast<UINT>(menu->GetMenuItemCount() - 1), MF_BYPOSITION);
    return added;
}

BOOL RunExternalProgram(UINT id, CWnd* owner) {
    ExternalProgramEntry entry;
    const CString title = ReadExternalProgramById(id, &entry);
    if (title.IsEmpty()) return FALSE;
    HWND window = owner ? owner->GetSafeHwnd() : nullptr;
    if (!entry.IsValid()) {
        MessageBox(window, CString::Formatted("外部程序“%s”没有设置命令行。", title.GetString()), "外部程序",
                   MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // Turns the word for "none" into an empty text, so it is not passed on as a real parameter or
    // folder.
    const auto given = [](const CString& text) { return ExternalProgramEntry::IsNoneOrEmpty(text) ? CString() : text; };
    const int result = RunExternalTarget(entry.commandLine, given(entry.parameters), given(entry.startFolder),
                                         given(entry.identifier));
    // Results up to 32 count as failure, the convention of ShellExecute.
    if (result > 32) return TRUE;
    MessageBox(window, CString::Formatted("无法启动外部程序“%s”：\n%s", title.GetString(), entry.commandLine.GetString()),
               "外部程序", MB_OK | MB_ICONWARNING);
    return FALSE;
}
