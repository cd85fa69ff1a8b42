/*
 * Serves the page frame's timer ticks by id and tells the caller whether the tick was used up.
 */
#include "frames/FrameTimers.h"

#include "comm/UpdateProgramThread.h"
#include "frames/InfoPromptPoll.h"
#include "frames/VqChildFrame.h"

bool HandleFrameTimer(CVqChildFrame* frame, UINT_PTR id) {
    if (!frame) return false;
    if (id == reinterpret_cast<UINT_PTR>(frame->GetSafeHwnd()) + 1) {
        frame->KillTimer(id);
        frame->PostMessage(WM_CLOSE, 0, 0);
        return true;
    }
    if (id == 8) {
        frame->KillTimer(id);
        StartUpdateProgramThread(nullptr);
    } else if (id == 10) {
        // Setting id 10 again replaces its running timer, so later ticks come every 60000 ms.
        frame->SetTimer(10, 60000, nullptr);
        PollInfoPrompt();
    }
    return false;
}
