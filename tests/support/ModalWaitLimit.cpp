// Every test program bounds each modal wait: nobody is there to answer a
// dialog, message box, chooser or pop-up menu that a case did not expect or
// failed to close, so such a wait fails the case that is running, names the
// window, and ends as if cancelled, instead of hanging the program until
// CTest stops it. Scripted windows close within moments; the bound only
// catches the ones that nobody closes, also on a loaded machine.
#include <string>

#include <gtest/gtest.h>

#include "platform/ModalWaitBound.h"

extern "C" __attribute__((used, visibility("default"))) int corvel_test_modal_limit_anchor() { return 0; }

namespace {

constexpr int kModalWaitLimitMs = 120 * 1000;

struct InstallModalWaitLimit {
    InstallModalWaitLimit() {
        modalwait::SetBound({kModalWaitLimitMs, [](const std::string& what, int milliseconds) {
                                 ADD_FAILURE() << "a modal wait lasted " << milliseconds / 1000
                                               << " s with nobody to answer it: " << what
                                               << " (ended as cancelled; a case must script or avoid every "
                                                  "window it opens)";
                             }});
    }
} g_installModalWaitLimit;

}  // namespace
