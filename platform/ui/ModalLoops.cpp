/*
 * Keeps a stack of the running dialog loops and ends them, together with modal windows and Qt's
 * own modals, on request. Ending is only a request: a loop returns once control is back in it, so
 * AfterEndingModalLoops polls by timer instead of waiting on the spot. ModalWaitWatch uses the
 * same ending when a wait passes its bound. The stack has no lock and belongs to the GUI thread.
 */
#include "platform/ui/ModalLoops.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "platform/GbkText.h"
#include "platform/ModalWaitBound.h"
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

// With no loop running, `then` runs at once, inside the caller. Otherwise each try ends what is
// open and looks again 50 ms later, which also catches a loop opened in between; after 100 tries
// `then` runs regardless.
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
    // A reverse iterator's base() points one past its element, hence the step before erasing.
    // Searching from the back removes the innermost entry if a dialog is listed twice.
    if (it != g_dialogLoops.rend()) g_dialogLoops.erase(std::next(it).base());
}

ModalWaitWatch::ModalWaitWatch(const std::function<std::string()>& describe) {
    const int bound = modalwait::BoundMilliseconds();
    if (bound <= 0 || !QCoreApplication::instance()) return;
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [what = describe()] {
        modalwait::ReportOverrun(what);
        EndModalLoops();
    });
    m_timer->start(bound);
}

ModalWaitWatch::~ModalWaitWatch() = default;

std::string DescribeModalWindow(const char* kind, const CWnd* window) {
    std::string text = kind;
    if (!window) return text;
    CString title;
    if (window->GetSafeHwnd()) window->GetWindowText(title);
    // In UTF-8: the text goes to a test's failure message, not to a window.
    text += " \"" + gbk::ToUtf8(title.str()) + "\" (";
    const char* mangled = typeid(*window).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    text += status == 0 && plain ? plain : mangled;
    // The demangler allocates its result with malloc; freeing null after a failure is harmless.
    std::free(plain);
    return text + ")";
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
    // Walks a copy because ending a dialog can change the list. A pointer that has left the list
    // may dangle, so it is looked up before it is used.
    for (CDialog* dialog : dialogs) {
        if (std::find(g_dialogLoops.begin(), g_dialogLoops.end(), dialog) == g_dialogLoops.end()) continue;
        if (dialog->GetSafeHwnd()) dialog->EndDialog(IDCANCEL);  // posts the message that wakes its loop
    }
    uidetail::EndModalWindowLoops(IDCANCEL);
    EndQtModals();
}

void AfterEndingModalLoops(std::function<void()> then) { TryThen(std::move(then), 0); }
