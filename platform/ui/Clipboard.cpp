#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

BOOL SetClipboardTextGbk(const CString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return FALSE;
    clipboard->setText(ToQt(text.GetString(), text.GetLength()));
    return TRUE;
}

BOOL GetClipboardTextGbk(CString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return FALSE;
    text = FromQt(clipboard->text());
    return TRUE;
}
