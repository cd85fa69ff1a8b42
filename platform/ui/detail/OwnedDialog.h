// A Qt dialog run modally over a program window. Qt deletes a window's
// children with it, and the window may be destroyed while the dialog runs
// (a wait window whose task ends under its question): the dialog therefore
// lives on the heap, and only this holder deletes it when the window did not.
#pragma once

#include <QPointer>

#include <utility>

namespace uidetail {

template <class Dialog>
class OwnedDialog {
public:
    template <class... Args>
    explicit OwnedDialog(Args&&... args) : m_dialog(new Dialog(std::forward<Args>(args)...)) {}
    ~OwnedDialog() { delete m_dialog.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    Dialog* operator->() const { return m_dialog.data(); }
    Dialog* get() const { return m_dialog.data(); }
    // False once the dialog went with its parent window.
    explicit operator bool() const { return !m_dialog.isNull(); }

private:
    QPointer<Dialog> m_dialog;
};

}  // namespace uidetail
