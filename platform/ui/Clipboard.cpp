/*
 * Moves text, HTML and images between the program and the clipboard. Text is GBK in the program
 * and Unicode in Qt, so it is converted on the way. A service set through
 * SetClipboardServiceForTesting takes the place of the system clipboard in every read and write
 * here. Images then travel as CF_DIB bytes, whereas the system clipboard gets a QImage.
 */
#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/BmpFormat.h"
#include "platform/ui/Dc.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

constexpr const char kPrivateTextType[] = "application/x-corvel-cf-text";
constexpr const char kHtmlFormatName[] = "HTML Format";

// The fragment of HTML clipboard data: between the offsets its header gives,
// or the whole data when they do not fit it.
std::string HtmlFragment(const std::string& data) {
    // Reads the decimal number after a header key, or gives -1 when the key is absent. Leading
    // zeros do no harm: "StartFragment:0000000105" gives 105.
    auto number = [&data](const char* key) -> long {
        const size_t at = data.find(key);
        if (at == std::string::npos) return -1;
        return std::strtol(data.c_str() + at + std::strlen(key), nullptr, 10);
    };
    const long begin = number("StartFragment:");
    const long end = number("EndFragment:");
    // The order matters: once begin is not negative and end is not below it, end can be cast to
    // size_t for the size check. A missing EndFragment is -1 and fails the second test.
    if (begin < 0 || end < begin || static_cast<size_t>(end) > data.size()) return data;
    std::string fragment = data.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    const std::string marker = "<!--StartFragment -->";
    // The offset may point at the marker itself, which is not part of the content.
    if (fragment.rfind(marker, 0) == 0) fragment.erase(0, marker.size());
    return fragment;
}

// Returns a reference to the pointer, so the setter can assign through it. The service is not
// owned and must outlive its use here.
ClipboardService*& Replacement() {
    static ClipboardService* service = nullptr;
    return service;
}

class SystemClipboard : public ClipboardService {
public:
    // Stores the text twice: the exact bytes under the private type, including anything after a
    // zero byte, and the part before the first zero as ordinary text for other programs.
    BOOL SetBytes(UINT format, const std::string& bytes) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (format != CF_TEXT || !clipboard) return FALSE;
        auto* data = new QMimeData;
        data->setData(kPrivateTextType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        const size_t zero = bytes.find('\0');
        const std::string text = bytes.substr(0, zero);
        data->setText(ToQt(text.c_str(), static_cast<int>(text.size())));
        // The clipboard takes ownership of data, so it is not deleted here.
        clipboard->setMimeData(data);
        return TRUE;
    }
    BOOL GetBytes(UINT format, std::string& bytes) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        if (format != CF_TEXT || !data) return FALSE;
        // The private type comes first because it returns the bytes just as SetBytes got them,
        // without a trip through Unicode.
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
    // Puts all formats into one QMimeData, because each setMimeData replaces the whole clipboard
    // content and separate calls would leave only the last format.
    BOOL SetItems(const std::vector<std::pair<UINT, std::string>>& items) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return FALSE;
        auto* data = new QMimeData;
        for (const auto& [format, bytes] : items) {
            if (format == CF_TEXT) {
                const std::string text = bytes.substr(0, bytes.find('\0'));
                data->setText(ToQt(text.c_str(), static_cast<int>(text.size())));
            } else if (format == RegisterClipboardFormat(kHtmlFormatName)) {
                // The data is ASCII with every other character an entity.
                data->setHtml(QString::fromLatin1(HtmlFragment(bytes).c_str()));
            }
        }
        clipboard->setMimeData(data);
        return TRUE;
    }
};

// Chosen anew on each call, so installing or removing a replacement takes effect at once.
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
        // Cuts the text at its first zero byte: "abc\0x" gives "abc". Without a zero, find returns
        // npos and min picks the full size.
        text = CString(std::string_view(bytes.data(), std::min(bytes.size(), bytes.find('\0'))));
        return TRUE;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return FALSE;
    text = FromQt(clipboard->text());
    return TRUE;
}

// The plain way for a service without its own SetItems: one SetBytes per item. A failure does not
// stop the rest but makes the result FALSE; an empty list gives TRUE.
BOOL ClipboardService::SetItems(const std::vector<std::pair<UINT, std::string>>& items) {
    BOOL all = TRUE;
    for (const auto& [format, bytes] : items)
        if (!SetBytes(format, bytes)) all = FALSE;
    return all;
}

// The same name gets the same id for the life of the process, and a null or empty name gets 0.
UINT RegisterClipboardFormat(LPCSTR name) {
    static std::mutex lock;
    static std::map<std::string, UINT> ids;
    if (!name || !*name) return 0;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // The first name gets 0xC000 and the second 0xC001. Ids stay unique only because entries are
    // never removed from the map.
    const UINT id = 0xC000u + static_cast<UINT>(ids.size());
    ids.emplace(name, id);
    return id;
}

BOOL SetClipboardBytes(UINT format, const std::string& bytes) { return Service().SetBytes(format, bytes); }
BOOL SetClipboardItems(const std::vector<std::pair<UINT, std::string>>& items) { return Service().SetItems(items); }
BOOL GetClipboardBytes(UINT format, std::string& bytes) { return Service().GetBytes(format, bytes); }

// Fetches the data to find out, so the answer agrees with what GetClipboardBytes would deliver.
BOOL IsClipboardFormatAvailable(UINT format) {
    std::string bytes;
    return GetClipboardBytes(format, bytes);
}

void SetClipboardServiceForTesting(ClipboardService* service) { Replacement() = service; }

BOOL SetClipboardImage(const ImageData& image) {
    // The pixels are handed on as a bare pointer with width and height, so their number has to
    // match exactly.
    if (image.IsNull() || image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return FALSE;
    if (Replacement()) return Replacement()->SetBytes(CF_DIB, bmp::MakeDib32(image.width, image.height, image.argb.data()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return FALSE;
    clipboard->setImage(uidetail::FromImageData(image));
    return TRUE;
}

// Every check comes before the first write to image, so a failure leaves the caller's image as it
// was.
BOOL GetClipboardImage(ImageData& image) {
    if (Replacement()) {
        std::string dib;
        if (!Replacement()->GetBytes(CF_DIB, dib)) return FALSE;
        // The parser takes a whole BMP file, so a file header goes in front of the DIB. Equal
        // sizes below mean that no header could be made.
        const std::string file = bmp::FileHeaderFor(dib) + dib;
        bmp::Image parsed;
        if (file.size() == dib.size() || !bmp::Parse(file, parsed) || parsed.info.biBitCount != 32 ||
            parsed.info.biCompression != BI_RGB || parsed.info.biWidth <= 0 || parsed.info.biHeight == 0)
            return FALSE;
        const int width = parsed.info.biWidth;
        // A positive height means the rows are stored bottom first. A height of -20 means 20 rows
        // stored top first.
        const bool bottomUp = parsed.info.biHeight > 0;
        const int height = bottomUp ? parsed.info.biHeight : -parsed.info.biHeight;
        // Pixels of 4 bytes need no padding at the end of a row: a width of 3 gives 12 bytes.
        const size_t row = static_cast<size_t>(width) * 4;
        // Keeps the memcpy below from reading past the pixel data when the header promises more
        // rows than there are.
        if (parsed.pixelBytes < row * static_cast<size_t>(height)) return FALSE;
        image.width = width;
        image.height = height;
        image.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y) {
            // With 3 rows stored bottom first, y = 0 reads stored row 2 and y = 2 reads row 0.
            const size_t from = parsed.pixelOffset + row * static_cast<size_t>(bottomUp ? height - 1 - y : y);
            std::memcpy(image.argb.data() + static_cast<size_t>(y) * width, file.data() + from, row);
        }
        for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;  // the DIB's fourth byte is unused
        return TRUE;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage picture = clipboard ? clipboard->image() : QImage();
    if (picture.isNull()) return FALSE;
    image = uidetail::ToImageData(picture.convertToFormat(QImage::Format_ARGB32));
    return TRUE;
}
