// Message boxes through one replaceable service.
#include <QMessageBox>

#include <algorithm>
#include <QPointer>
#include <QPushButton>

#include "platform/GbkText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/OwnedDialog.h"
#include "platform/ui/detail/UiPrivate.h"
#include "platform/ui/ModalLoops.h"

using namespace uidetail;

namespace {

// Buttons of each box type, in order, with their results.
std::vector<std::pair<const char*, int>> ButtonsOf(UINT type) {
    // The position in each list matters: the default-button bits of the type index into it, both
    // when a box is shown and when only its default answer is wanted. An unlisted type gets the
    // single 确定 button, so the list is never empty and size() - 1 cannot wrap.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{"确定", IDOK}, {"取消", IDCANCEL}};
        case MB_ABORTRETRYIGNORE: return {{"终止(&A)", IDABORT}, {"重试(&R)", IDRETRY}, {"忽略(&I)", IDIGNORE}};
        case MB_YESNOCANCEL: return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}, {"取消", IDCANCEL}};
        case MB_YESNO: return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}};
        case MB_RETRYCANCEL: return {{"重试(&R)", IDRETRY}, {"取消", IDCANCEL}};
        default: return {{"确定", IDOK}};
    }
}

class QtMessageBoxService : public IMessageBoxService {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override {
        // Without a UI runtime no box appears and the caller gets the id of the default button.
        if (!AfxEnsureUiRuntime()) return DefaultMessageBoxResult(type);
        CWnd* w = CWnd::FromHandle(owner);
        QWidget* parent = (w && w->Impl()->widget) ? w->Impl()->widget->window() : nullptr;
        OwnedDialog<QMessageBox> box(parent);
        // exec() runs a nested event loop in which the owner may be destroyed; the QPointer then
        // reads null, where the raw parent pointer would dangle.
        const QPointer<QWidget> ownerWindow(parent);
        box->setWindowTitle(ToQt(caption));
        box->setText(ToQt(text));
        switch (type & MB_ICONMASK) {
            case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
            case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
            case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
            case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
            default: break;
        }
        const auto buttons = ButtonsOf(type);
        std::vector<std::pair<QPushButton*, int>> made;
        for (const auto& [label, id] : buttons) {
            QString l = ToQt(label);
            // All buttons share one role, so the role cannot tell the answers apart; the stored
            // pair maps the clicked button back to its id.
            made.emplace_back(box->addButton(l, QMessageBox::AcceptRole), id);
        }
        // MB_DEFBUTTON2 is 0x100, which shifts down to index 1: 否 in an MB_YESNO box.
        // MB_DEFBUTTON3 there gives 2 and is clamped to 1.
        const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, made.size() - 1);
        box->setDefaultButton(made[def].first);
        // Esc answers 取消, a question without 取消 with 否, or closes a box
        // whose one button is 确定: every box closes with Esc.
        const bool hasCancel = std::any_of(made.begin(), made.end(), [](const auto& b) { return b.second == IDCANCEL; });
        for (const auto& [button, id] : made)
            if (id == IDCANCEL || (!hasCancel && id == IDNO) || (made.size() == 1 && id == IDOK))
                box->setEscapeButton(button);
        if (type & MB_TOPMOST) box->setWindowFlag(Qt::WindowStaysOnTopHint);
        NoteActivity();
        // The lambda holds caption and text by reference, which works because both outlive the
        // watch.
        const ModalWaitWatch watch([&] { return "message box \"" + gbk::ToUtf8(caption.str()) + "\": " + gbk::ToUtf8(text.str()); });
        box->exec();
        // The owner's window is active again once the box is gone, so that
        // its keys (Esc, its shortcuts) reach it as before the box.
        CWnd* again = ownerWindow && ::IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr;
        if (again && ownerWindow->isVisible()) again->SetActiveWindow();
        // A box that went with its owner answers as one closed with Esc.
        for (const auto& [b, id] : made)
            if (box && box->clickedButton() == b) return id;
        // Closed with Esc or the close box.
        for (const auto& [label, id] : buttons)
            if (id == IDCANCEL) return IDCANCEL;
        return buttons.size() == 1 ? buttons[0].second : IDCANCEL;
    }
};

QtMessageBoxService g_default;
// Never null, so MessageBox calls through it unchecked.
IMessageBoxService* g_service = &g_default;

}  // namespace

// Null stands for the built-in service in both directions, so handing the returned value back
// restores the earlier state. The service is not owned and must stay alive while installed.
IMessageBoxService* SetMessageBoxService(IMessageBoxService* service) {
    IMessageBoxService* old = g_service;
    g_service = service ? service : &g_default;
    return old == &g_default ? nullptr : old;
}

// Picks the button as the real box does: MB_YESNOCANCEL with MB_DEFBUTTON3 (0x200) gives index 2,
// IDCANCEL.
int DefaultMessageBoxResult(UINT type) {
    const auto buttons = ButtonsOf(type);
    const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    return buttons[def].second;
}

// A null caption becomes 错误, while an empty one is kept.
int MessageBox(HWND hWnd, LPCSTR text, LPCSTR caption, UINT type) {
    return g_service->Show(hWnd, CString(text ? text : ""), CString(caption ? caption : "错误"), type);
}

// The third argument is ignored; without a main window the box has no owner.
int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    CWnd* main = AfxGetMainWnd();
    return MessageBox(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT) {
    const CString text = LoadStringResource(idPrompt);
    return AfxMessageBox(text.GetString(), type, 0);
}

// The recorder is installed for its own lifetime. Nested recorders must end in reverse order, or a
// later destructor would reinstall one that is already gone.
MessageBoxRecorder::MessageBoxRecorder() { m_previous = SetMessageBoxService(this); }
MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxService(m_previous); }
// Each call is recorded before it is answered. Queued results are used up first in, first out,
// without a check against the box's buttons; after that the default button answers.
int MessageBoxRecorder::Show(HWND owner, const CString& text, const CString& caption, UINT type) {
    calls.push_back(Call{owner, text, caption, type});
    if (!m_results.empty()) {
        const int r = m_results.front();
        m_results.pop_front();
        return r;
    }
    return DefaultMessageBoxResult(type);
}
