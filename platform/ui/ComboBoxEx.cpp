#include "platform/ui/ComboBoxEx.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/ui/detail/ControlWidget.h"
#include "platform/ui/detail/UiPrivate.h"

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

namespace {

// Hands the edit's keys to the combo box's window first: the edit sees a
// key only when the message came through to the control's own handling.
class EditKeyFilter : public QObject {
public:
    EditKeyFilter(HWND combo, QLineEdit* edit) : QObject(edit), m_combo(combo), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_edit || m_passing) return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (uidetail::SendKeyReachesDefault(m_combo, key, type == QEvent::KeyPress) && m_edit) {
            // Straight to the edit: a key it leaves does not travel on to
            // the combo box, which would send it a second time.
            m_passing = true;
            static_cast<QObject*>(m_edit)->event(event);
            m_passing = false;
        }
        event->accept();
        return true;
    }

private:
    HWND m_combo;
    QLineEdit* m_edit;
    bool m_passing = false;
};

QComboBox* ComboOf(const CWnd* wnd) {
    uidetail::WndImpl* impl = wnd && wnd->GetSafeHwnd() ? wnd->Impl() : nullptr;
    return impl ? qobject_cast<QComboBox*>(impl->widget.data()) : nullptr;
}

}  // namespace

CComboBoxEx::CComboBoxEx() = default;
CComboBoxEx::~CComboBoxEx() = default;

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CComboBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    if (QComboBox* combo = ComboOf(this)) {
        // Typed addresses are not added to the list on Enter.
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (QLineEdit* edit = combo->lineEdit()) edit->installEventFilter(new EditKeyFilter(m_hWnd, edit));
    }
    return TRUE;
}

CString CComboBoxEx::GetEditText() const {
    CString text;
    GetWindowText(text);
    return text;
}
