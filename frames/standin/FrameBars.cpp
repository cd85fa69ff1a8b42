/*
 * Keeps the records apart from the list of created bars, so clearing that list leaves the pointers
 * in the frames' bar maps valid.
 */
#include "frames/standin/FrameBars.h"

#include <deque>

#include "frames/VqChildFrame.h"

namespace standin {

namespace {
std::deque<FrameBarRecord>& Records() {
    static std::deque<FrameBarRecord> records;
    return records;
}
std::vector<FrameBarRecord*>& Listed() {
    static std::vector<FrameBarRecord*> listed;
    return listed;
}
}  // namespace

FrameBarRecord* CreateFrameDialogBar(CVqChildFrame* frame, WORD kind) {
    if (!frame) return nullptr;
    // Adding at the end of a deque does not move its elements, so earlier record addresses stay
    // good.
    FrameBarRecord& record = Records().emplace_back(FrameBarRecord{frame->GetSafeHwnd(), kind});
    Listed().push_back(&record);
    frame->m_bars[kind] = &record;
    return &record;
}

std::vector<FrameBarRecord*> CreatedFrameBars() { return Listed(); }

void ClearCreatedFrameBars() { Listed().clear(); }

}  // namespace standin
