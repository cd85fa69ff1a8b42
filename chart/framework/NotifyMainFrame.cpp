/*
 * Packs the values of a pop-up note into one record and sends it to the main window.
 */
#include "chart/framework/NotifyMainFrame.h"

#include "app/MainFrameAccess.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/MainFrameHost.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr UINT kNoteOffset = 500;
}

LRESULT NotifyMainFrame(int valueA, int valueB, const char* title, const char* text, int left, int top, int right,
                        int bottom) {
    CWnd* main = GetMainFrameWnd();
    if (!main) return 0;
    MainFrameNote note;
    note.behaviour = static_cast<DWORD>(valueB);
    note.title = title ? title : "";
    note.text = text ? text : "";
    note.rect = RECT{left, top, right, bottom};
    note.first = static_cast<DWORD>(valueA);
    // The note lies on this function's stack; SendMessage waits for the answer, so the receiver
    // may read it while handling the message but must not keep the pointer.
    return main->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain + kNoteOffset, reinterpret_cast<LPARAM>(&note));
}
