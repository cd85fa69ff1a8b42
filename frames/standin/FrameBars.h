// The dialog bars a page frame brings (the Level-2 bars 0x1008-0x1010)
// until the bars themselves are built: each creation is recorded, and the
// frame keeps the record in its bar map under the bar's kind.
#pragma once

#include <vector>

#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CVqChildFrame;

namespace standin {

struct FrameBarRecord {
    HWND frame = nullptr;
    WORD kind = 0;
};

// Records the bar and puts it in the frame's bar map; the record.
FrameBarRecord* CreateFrameDialogBar(CVqChildFrame* frame, WORD kind);
// Every bar created so far, in order (records live for the run).
std::vector<FrameBarRecord*> CreatedFrameBars();
void ClearCreatedFrameBars();

}  // namespace standin
