#include "platform/ui/CommonDialogs.h"
#include "platform/ui/FileDialogStart.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QDesktopServices>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Path.h"
#include "platform/StateProbe.h"
#include "platform/SysColors.h"
#include "platform/ui/detail/OwnedDialog.h"
#include "platform/ui/detail/UiPrivate.h"
#include "platform/ui/ModalLoops.h"

using namespace uidetail;

namespace {

QWidget* OwnerWidget(HWND owner) {
    CWnd* w = CWnd::FromHandle(owner);
    return w ? w->Impl()->widget.data() : nullptr;
}

// "text|pattern;pattern|text|pattern||" -> Qt's "text (pattern pattern);;...".
// A text that names its patterns already ("文本文件(*.txt)") keeps only its
// words, so the patterns show once.
QString QtFilter(const char* filter) {
    if (!filter) return {};
    QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString text = parts[i].trimmed();
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open > 0 && text.endsWith(QLatin1Char(')')) && text.indexOf(QLatin1Char('*'), open) > open)
            text = text.left(open).trimmed();
        const QString patterns = parts[i + 1].trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        out << text + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return out.join(QStringLiteral(";;"));
}

// The folder a file dialog starts in when its caller names none (UTF-8).
std::string& StartFolder() {
    static std::string folder;
    return folder;
}

// The file list's dates as the program's own dialogs write them
// ("2026-12-17 14:44"), whatever the desktop's language.
class DateColumnModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kDateColumn = 3;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && index.column() == kDateColumn && role == Qt::DisplayRole)
            return files->lastModified(mapToSource(index)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }
};

// Where a file dialog opens: the folder it is given, else beside the file
// it is given, else in the start folder, a bare file name inside it.
QString StartPath(const QString& dir, const QString& file) {
    const QString folder = QString::fromStdString(StartFolder());
    if (!file.isEmpty()) {
        if (!QFileInfo(file).isRelative()) return file;
        if (!dir.isEmpty()) return QDir(dir).filePath(file);
        return folder.isEmpty() ? file : QDir(folder).filePath(file);
    }
    return dir.isEmpty() ? folder : dir;
}

// The width a file dialog opens with at least (where the screen has it):
// room for the names beside whole sizes, kinds and dates.
constexpr int kFileDialogWidth = 760;

// Every column of the file list shows its texts whole: size, kind and date
// as wide as their widest text, the names taking the rest of the list (a
// column cut at the list's edge, behind a scroll bar, hid the dates' minutes).
void FitFileColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    if (header->count() > 0) header->setSectionResizeMode(0, QHeaderView::Stretch);
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() : kFileDialogWidth;
    if (dialog.width() < kFileDialogWidth) dialog.resize(std::min(kFileDialogWidth, room), dialog.height());
}

// Whether every column of the open file dialog's list shows whole: inside
// the list and as wide as its widest text.
bool FileColumnsWhole(QFileDialog* dialog) {
    auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!list) return false;
    const QHeaderView* header = list->header();
    if (header->length() > list->viewport()->width()) return false;
    for (int column = 1; column < header->count(); ++column)
        if (header->sectionSize(column) < static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column)) return false;
    return true;
}

// The file dialog open now, for the state probe.
QFileDialog* g_openFileDialog = nullptr;

// "file.dialog" for the end-to-end tests: the open file dialog's folder, the
// name in its field, the date text of its list's first entry and "whole"
// while every column of its list shows whole (else "cut"), "|"-separated;
// empty while none is open.
void RegisterFileDialogField() {
    static bool registered = false;
    if (registered || stateprobe::PathFromEnvironment().empty()) return;
    registered = true;
    stateprobe::RegisterField("file.dialog", [] {
        QFileDialog* dialog = g_openFileDialog;
        if (!dialog) return std::string();
        auto* proxy = dialog->proxyModel();
        auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
        QString date;
        if (files) {
            const QModelIndex folder = files->index(dialog->directory().absolutePath());
            if (files->rowCount(folder) > 0)
                date = proxy->data(proxy->mapFromSource(files->index(0, DateColumnModel::kDateColumn, folder))).toString();
        }
        const QStringList chosen = dialog->selectedFiles();
        const QString name = chosen.isEmpty() ? QString() : QFileInfo(chosen.constFirst()).fileName();
        return std::string(FromQt(dialog->directory().absolutePath()).GetString()) + "|" + FromQt(name).GetString() +
               "|" + FromQt(date).GetString() + "|" + (FileColumnsWhole(dialog) ? "whole" : "cut");
    });
}

class QtDialogs : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR& cc) override {
        // The dialog opens at the colour it is given (black too, which the
        // caller cannot mark with CC_RGBINIT).
        const QColor initial(GetRValue(cc.rgbResult), GetGValue(cc.rgbResult), GetBValue(cc.rgbResult));
        const ModalWaitWatch watch([] { return std::string("colour chooser"); });
        const QColor c = QColorDialog::getColor(initial, OwnerWidget(cc.hwndOwner));
        if (!c.isValid()) return FALSE;
        cc.rgbResult = RGB(c.red(), c.green(), c.blue());
        return TRUE;
    }
    BOOL ChooseFont(CHOOSEFONT& cf) override {
        bool ok = false;
        const QFont initial = cf.lpLogFont ? MakeQFont(*cf.lpLogFont) : QFont();
        const ModalWaitWatch watch([] { return std::string("font chooser"); });
        const QFont f = QFontDialog::getFont(&ok, initial, OwnerWidget(cf.hwndOwner));
        if (!ok || !cf.lpLogFont) return FALSE;
        LOGFONT& lf = *cf.lpLogFont;
        // A face this machine lacks opens on its substitute: unless another
        // face was picked, the face asked for is kept (it is the one stored).
        const bool keepFace = lf.lfFaceName[0] && QFontInfo(initial).family() == f.family();
        const CString face = keepFace ? CString(lf.lfFaceName) : FromQt(f.family());
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, face.GetString(), sizeof lf.lfFaceName - 1);
        lf.lfHeight = -QFontInfo(f).pixelSize();
        lf.lfWeight = f.bold() ? 700 : 400;
        lf.lfItalic = f.italic() ? 1 : 0;
        lf.lfUnderline = f.underline() ? 1 : 0;
        lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
        cf.iPointSize = static_cast<INT>(f.pointSizeF() * 10);
        return TRUE;
    }
    BOOL GetFileName(BOOL open, OPENFILENAME& ofn) override {
        // The folder and file the dialog starts at are system paths (GBK, '\' or '/').
        auto native = [](const char* systemPath) { return QString::fromStdString(path::ToNative(systemPath)); };
        const QString dir = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? native(ofn.lpstrInitialDir) : QString();
        const QString file = ofn.lpstrFile && *ofn.lpstrFile ? native(ofn.lpstrFile) : QString();
        const QString title = ofn.lpstrTitle ? ToQt(ofn.lpstrTitle) : QString();
        OwnedDialog<QFileDialog> dialog(OwnerWidget(ofn.hwndOwner), title, StartPath(dir, file),
                                        QtFilter(ofn.lpstrFilter));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog->setProxyModel(new DateColumnModel(dialog.get()));
        FitFileColumns(*dialog.get());
        RegisterFileDialogField();
        QFileDialog* const outer = g_openFileDialog;
        g_openFileDialog = dialog.get();
        const ModalWaitWatch watch([&] { return "file chooser \"" + title.toStdString() + "\""; });
        const int answer = dialog->exec();
        g_openFileDialog = outer;
        // A chooser that went with its owner chose nothing.
        if (!dialog || answer != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return FALSE;
        const QString chosen = dialog->selectedFiles().constFirst();
        if (chosen.isEmpty() || !ofn.lpstrFile || ofn.nMaxFile == 0) return FALSE;
        const CString path = FromQt(chosen);
        if (static_cast<DWORD>(path.GetLength()) >= ofn.nMaxFile) return FALSE;
        std::memcpy(ofn.lpstrFile, path.GetString(), static_cast<size_t>(path.GetLength()) + 1);
        return TRUE;
    }
};

QtDialogs g_qtDialogs;
ICommonDialogService* g_service = nullptr;
ICommonDialogService& Service() { return g_service ? *g_service : g_qtDialogs; }

AddressOpener& Opener() {
    static AddressOpener opener;
    return opener;
}

}  // namespace

void SetFileDialogStartFolder(const char* systemPath) {
    StartFolder() = systemPath && *systemPath ? path::ToNative(systemPath) : std::string();
}

ICommonDialogService* SetCommonDialogService(ICommonDialogService* service) {
    ICommonDialogService* old = g_service;
    g_service = service;
    return old;
}

BOOL ChooseColor(CHOOSECOLOR* cc) { return cc ? Service().ChooseColor(*cc) : FALSE; }
BOOL ChooseFont(CHOOSEFONT* cf) { return cf ? Service().ChooseFont(*cf) : FALSE; }
BOOL GetOpenFileName(OPENFILENAME* ofn) { return ofn ? Service().GetFileName(TRUE, *ofn) : FALSE; }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return ofn ? Service().GetFileName(FALSE, *ofn) : FALSE; }

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : m_cc{sizeof(CHOOSECOLOR), pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, clrInit, m_custom,
           dwFlags | (clrInit ? CC_RGBINIT : 0u)} {}

INT_PTR CColorDialog::DoModal() { return ::ChooseColor(&m_cc) ? IDOK : IDCANCEL; }

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CWnd* pParentWnd) : m_lf{} {
    if (lplfInitial) {
        m_lf = *lplfInitial;
        dwFlags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf = CHOOSEFONT{sizeof(CHOOSEFONT), pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, &m_lf, 0, dwFlags, 0};
}

INT_PTR CFontDialog::DoModal() {
    m_cf.lpLogFont = &m_lf;
    return ::ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) const {
    if (lplf) *lplf = m_lf;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_strFilter(lpszFilter ? lpszFilter : ""),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""), m_fileBuffer(MAX_PATH * 2, '\0') {
    if (lpszFileName) std::strncpy(m_fileBuffer.data(), lpszFileName, m_fileBuffer.size() - 1);
    m_ofn.lStructSize = dwSize ? dwSize : static_cast<DWORD>(sizeof(OPENFILENAME));
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.Flags = dwFlags;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
}

INT_PTR CFileDialog::DoModal() {
    const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    if (ok && !m_strDefExt.IsEmpty() && GetFileExt().IsEmpty()) {
        // The default extension joins a name typed without one.
        const CString withExt = GetPathName() + "." + m_strDefExt;
        if (static_cast<DWORD>(withExt.GetLength()) < m_ofn.nMaxFile)
            std::memcpy(m_ofn.lpstrFile, withExt.GetString(), static_cast<size_t>(withExt.GetLength()) + 1);
    }
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : ""); }

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

AddressOpener SetAddressOpener(AddressOpener opener) {
    AddressOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

BOOL OpenAddress(const CString& address) {
    if (Opener()) return Opener()(address);
    return QDesktopServices::openUrl(QUrl(ToQt(address.GetString()))) ? TRUE : FALSE;
}

namespace {

BOOL GetNonClientMetrics(NONCLIENTMETRICS* metrics) {
    if (metrics->cbSize != sizeof(NONCLIENTMETRICS)) return FALSE;
    LOGFONT font{};
    GetDefaultGuiFont(&font);
    *metrics = NONCLIENTMETRICS{sizeof(NONCLIENTMETRICS), 1, 16, 16, 18, 18, font, 12, 15, font, 18, 18, font, font, font};
    return TRUE;
}

}  // namespace

BOOL SystemParametersInfo(UINT uiAction, UINT, LPVOID pvParam, UINT) {
    if (uiAction == SPI_GETNONCLIENTMETRICS && pvParam)
        return GetNonClientMetrics(static_cast<NONCLIENTMETRICS*>(pvParam));
    if (uiAction != SPI_GETWORKAREA || !pvParam) return FALSE;
    RECT& r = *static_cast<RECT*>(pvParam);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect a = screen->availableGeometry();
        r = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    } else {
        r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
}
