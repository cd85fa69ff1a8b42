/*
 * Collects drawing in a page image and paints that image onto a QPrinter when the page ends. The
 * order is CreatePdf or CreateForPrinter, StartDoc, then StartPage and EndPage for each page, then
 * EndDoc or AbortDoc. A live painter in m_out marks an open document, and m_bInPage marks an open
 * page; the steps check both and answer SP_ERROR when called out of order.
 */
#include "platform/ui/PrinterDC.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

struct CPrinterDC::Output {
    QPrinter printer{QPrinter::ScreenResolution};
    // Declared after the printer so that it is destroyed first: a painter must not outlive its
    // device.
    std::unique_ptr<QPainter> painter;
    QString pdfPath;  // empty for a system printer
    // Stays set from a failed page break until the next StartDoc, so EndDoc fails as well.
    bool failed = false;
};

CPrinterDC::CPrinterDC() { m_bPrinting = TRUE; }

CPrinterDC::~CPrinterDC() {
    if (m_out && m_out->painter) AbortDoc();
}

namespace {
void SetUpPaper(QPrinter& printer, int dpi) {
    printer.setResolution(dpi);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Puts the origin at the paper's corner, so the page image covers the whole sheet.
    printer.setFullPage(true);
}
}  // namespace

BOOL CPrinterDC::CreatePdf(LPCTSTR path, int dpi) {
    if (!path || !*path || dpi <= 0) return FALSE;
    auto out = std::make_unique<Output>();
    out->pdfPath = QString::fromUtf8(path::ToNative(path).c_str());
    out->printer.setOutputFormat(QPrinter::PdfFormat);
    out->printer.setOutputFileName(out->pdfPath);
    SetUpPaper(out->printer, dpi);
    m_out = std::move(out);
    ClearPage();
    return TRUE;
}

BOOL CPrinterDC::CreateForPrinter(LPCTSTR printerName, int dpi) {
    if (dpi <= 0) return FALSE;
    const QString name = printerName && *printerName ? ToQt(printerName) : QString();
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    // A failed lookup returns before m_out is touched, so an earlier output stays in place.
    if (info.isNull()) return FALSE;
    auto out = std::make_unique<Output>();
    out->printer.setOutputFormat(QPrinter::NativeFormat);
    out->printer.setPrinterName(info.printerName());
    SetUpPaper(out->printer, dpi);
    m_out = std::move(out);
    ClearPage();
    return TRUE;
}

BOOL CPrinterDC::IsCreated() const { return m_out != nullptr; }

// A fresh white page of the paper's size, with the mapping of the DC.
void CPrinterDC::ClearPage() {
    DcImpl* d = m_impl.get();
    d->Flush();
    d->kind = DcImpl::Page;
    const QRect paper = m_out->printer.pageLayout().fullRectPixels(m_out->printer.resolution());
    d->paper = paper.size();
    d->paperDpi = m_out->printer.resolution();
    // At least 1 x 1, because QImage is null for an empty size and could not be painted on.
    d->ownImage = QImage(d->paper.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    d->ownImage.fill(Qt::white);
    d->FitPageToMapping();
}

int CPrinterDC::StartDoc(LPCTSTR docName) {
    // One document at a time: a second StartDoc is refused until EndDoc or AbortDoc drops the
    // painter.
    if (!m_out || m_out->painter) return SP_ERROR;
    if (docName) m_out->printer.setDocName(ToQt(docName));
    m_out->failed = false;
    m_out->painter = std::make_unique<QPainter>();
    if (!m_out->painter->begin(&m_out->printer)) {
        m_out->painter.reset();
        return SP_ERROR;
    }
    m_nPages = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_out || !m_out->painter || m_bInPage) return SP_ERROR;
    ClearPage();
    m_bInPage = true;
    return 1;
}

int CPrinterDC::EndPage() {
    if (!m_out || !m_out->painter || !m_bInPage) return SP_ERROR;
    // Finishes pending drawing before the image is read.
    m_impl->Flush();
    // Beginning the painter already opened the first page, so a break is needed only from the
    // second on: three pages make two calls.
    if (m_nPages > 0 && !m_out->printer.newPage()) m_out->failed = true;
    // The target is the paper's size, so an image of another size is scaled to fill it.
    const QRect target(QPoint(0, 0), m_impl->paper);
    m_out->painter->drawImage(target, m_impl->ownImage);
    m_bInPage = false;
    ++m_nPages;
    return m_out->failed ? SP_ERROR : 1;
}

int CPrinterDC::EndDoc() {
    if (!m_out || !m_out->painter) return SP_ERROR;
    // A page still open is printed, not lost.
    if (m_bInPage) EndPage();
    const bool ok = m_out->painter->end() && !m_out->failed;
    m_out->painter.reset();
    if (!ok && !m_out->pdfPath.isEmpty()) std::remove(m_out->pdfPath.toUtf8().constData());
    return ok ? 1 : SP_ERROR;
}

int CPrinterDC::AbortDoc() {
    if (!m_out || !m_out->painter) return SP_ERROR;
    m_out->printer.abort();
    m_out->painter->end();
    m_out->painter.reset();
    m_bInPage = false;
    if (!m_out->pdfPath.isEmpty()) std::remove(m_out->pdfPath.toUtf8().constData());
    return 1;
}
