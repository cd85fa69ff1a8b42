#include "frames/BlockHooks.h"

#include "app/BlockFileNames.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/FrameDataAccess.h"
#include "frames/FrameDataSinkBase.h"
#include "platform/GuiTask.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr WPARAM kBlockDataChanged = 45;

void SendBlockChangeToFrame() {
    CFrameDataSinkBase* sink = GetFrameDataSink();
    auto* frame = dynamic_cast<CWnd*>(sink);
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(g_uMsgCompileData, kBlockDataChanged, 0);
}
}  // namespace

void InstallBlockHooks() {
    // Workers change blocks too; windows are only touched on the GUI thread.
    SetBlockChangeNotifier([] { guitask::RunOnGuiAndWait(SendBlockChangeToFrame); });
}
