#include "platform/ui/Clipboard.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

constexpr const char kPrivateTextType[] = "application/x-corvel-cf-text";

ClipboardService*& Replacement() {
    static ClipboardService* service = nullptr;
    return service;
}

class SystemClipboard : public ClipboardService {
public:
    BOOL SetBytes(UINT format, const std::string& bytes) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (format != CF_TEXT || !clipboard) return FALSE;
        auto* data = new QMimeData;
        data->setData(kPrivateTextType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        const size_t zero = bytes.find('\0');
        const std::string text = bytes.substr(0, zero);
        data->setText(ToQt(text.c_str(), static_cast<int>(text.size())));
        clipboard->setMimeData(data);
        return TRUE;
    }
    BOOL GetBytes(UINT format, std::string& bytes) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        if (format != CF_TEXT || !data) return FALSE;
        if (data->hasFormat(kPrivateTextType)) {
            const QByteArray raw = data->data(kPrivateTextType);
            bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
            return TRUE;
        }
        if (!data->hasText()) return FALSE;
        const CString text = FromQt(data->text());
        bytes.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
        return TRUE;
    }
};

ClipboardService& Service() {
    static SystemClipboard system;
    return Replacement() ? *Replacement() : system;
}

}  // namespace

BOOL SetClipboardTextGbk(const CString& text) {
    if (Replacement()) return Replacement()->SetBytes(CF_TEXT, std::string(text.GetString(), text.GetLength()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return FALSE;
    clipboard->setText(ToQt(text.GetString(), text.GetLength()));
    return TRUE;
}

BOOL GetClipboardTextGbk(CString& text) {
    if (Replacement()) {
        std::string bytes;
        if (!Replacement()->GetBytes(CF_TEXT, bytes)) return FALSE;
        text = CString(std::string_view(bytes.data(), std::min(bytes.size(), bytes.find('\0'))));
        return TRUE;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return FALSE;
    text = FromQt(clipboard->text());
    return TRUE;
}

BOOL SetClipboardBytes(UINT format, const std::string& bytes) { return Service().SetBytes(format, bytes); }
BOOL GetClipboardBytes(UINT format, std::string& bytes) { return Service().GetBytes(format, bytes); }

BOOL IsClipboardFormatAvailable(UINT format) {
    std::string bytes;
    return GetClipboardBytes(format, bytes);
}

void SetClipboardServiceForTesting(ClipboardService* service) { Replacement() = service; }
