#include "platform/ui/ModalLoops.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

constexpr int kRetryMs = 50;
constexpr int kMostTries = 100;  // about five seconds

std::vector<CDialog*> g_dialogLoops;  // innermost last

void EndQtModals() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
    }
}

void TryThen(std::function<void()> then, int tries) {
    if (AnyModalLoopRunning() && tries < kMostTries) {
        EndModalLoops();
        QTimer::singleShot(kRetryMs, [then = std::move(then), tries]() mutable { TryThen(std::move(then), tries + 1); });
        return;
    }
    then();
}

}  // namespace

namespace uidetail {

void EnterDialogLoop(CDialog* dialog) { g_dialogLoops.push_back(dialog); }

void LeaveDialogLoop(CDialog* dialog) {
    auto it = std::find(g_dialogLoops.rbegin(), g_dialogLoops.rend(), dialog);
    if (it != g_dialogLoops.rend()) g_dialogLoops.erase(std::next(it).base());
}

}  // namespace uidetail

bool AnyModalLoopRunning() {
    return !g_dialogLoops.empty() || uidetail::ModalWindowLoopCount() > 0 ||
           QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void EndModalLoops() {
    // Innermost first; a dialog ending may take others with it, so each is
    // checked as it comes.
    const std::vector<CDialog*> dialogs(g_dialogLoops.rbegin(), g_dialogLoops.rend());
    for (CDialog* dialog : dialogs) {
        if (std::find(g_dialogLoops.begin(), g_dialogLoops.end(), dialog) == g_dialogLoops.end()) continue;
        if (dialog->GetSafeHwnd()) dialog->EndDialog(IDCANCEL);  // posts the message that wakes its loop
    }
    uidetail::EndModalWindowLoops(IDCANCEL);
    EndQtModals();
}

void AfterEndingModalLoops(std::function<void()> then) { TryThen(std::move(then), 0); }
