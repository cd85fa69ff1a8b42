#include "app/ui/LayoutDesign.h"

#include "app/Environment.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kDesignOption = 0x1;  // high word of the option mask

HWND& DesignedFrame() {
    static HWND frame = nullptr;
    return frame;
}

bool OptionOn() {
    const CEnvironment* env = GetEnvironment();
    return env && env->TestOptionMask(0, kDesignOption);
}

}  // namespace

void BeginLayoutDesign(HWND frame) {
    if (CEnvironment* env = GetEnvironment()) env->SetOptionMask(0, kDesignOption);
    DesignedFrame() = frame;
}

void EndLayoutDesign() {
    if (CEnvironment* env = GetEnvironment()) env->ClearOptionMask(0, kDesignOption);
    DesignedFrame() = nullptr;
}

HWND LayoutDesignFrame() {
    HWND& frame = DesignedFrame();
    if (frame && !::IsWindow(frame)) frame = nullptr;
    return OptionOn() ? frame : nullptr;
}

bool IsLayoutDesignedIn(HWND window) {
    if (!OptionOn()) return false;
    // The option set without a frame (by a caller that knows none) holds
    // for every page.
    const HWND frame = LayoutDesignFrame();
    if (!frame) return true;
    return window && (window == frame || ::IsChild(frame, window));
}
