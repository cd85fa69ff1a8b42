/*
 * Routes each request for a print destination through one process-wide service pointer, with Qt's
 * dialog as the fallback while none is installed. Choose reports the answer in a PrintChoice, and
 * the stub swaps itself in and out of that pointer.
 */
#include "platform/ui/PrintInfo.h"

#include <utility>

#include <QPrintDialog>
#include <QPrinter>

#include "platform/Path.h"
#include "platform/ui/PrinterDC.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/detail/OwnedDialog.h"

// Defined here, where PrinterDC.h is included, because the unique_ptr member needs the complete
// CPrinterDC to delete it.
CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

namespace {

// Qt's print dialog: a PDF file when the user picks "print to file", else
// the chosen printer.
class QtPrintDialogService : public IPrintDialogService {
public:
    BOOL Choose(HWND owner, CPrintInfo&, PrintChoice& choice) override {
        QPrinter printer(QPrinter::ScreenResolution);
        CWnd* parent = CWnd::FromHandle(owner);
        uidetail::OwnedDialog<QPrintDialog> dialog(&printer, parent ? parent->Impl()->widget.data() : nullptr);
        const uidetail::ModalWaitWatch watch([] { return std::string("print dialog"); });
        if (dialog->exec() != QDialog::Accepted || !dialog) return FALSE;
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            choice.pdfPath = path::FromNative(printer.outputFileName().toUtf8().constData()).c_str();
        } else {
            // Only one of the two names is filled, so an empty pdfPath means a system printer.
            choice.printerName = uidetail::FromQt(printer.printerName());
        }
        return TRUE;
    }
};

// A function-local static is ready even when a static object elsewhere installs a service during
// start-up.
IPrintDialogService*& Installed() {
    static IPrintDialogService* service = nullptr;
    return service;
}

}  // namespace

IPrintDialogService* SetPrintDialogService(IPrintDialogService* service) {
    return std::exchange(Installed(), service);
}

IPrintDialogService* GetPrintDialogService() {
    static QtPrintDialogService fallback;
    return Installed() ? Installed() : &fallback;
}

// Stubs may nest, but must be destroyed in reverse order, since each puts back the service it
// found.
PdfPrintDialogStub::PdfPrintDialogStub(const CString& pdfPath) : m_pdfPath(pdfPath) {
    m_previous = SetPrintDialogService(this);
}

PdfPrintDialogStub::~PdfPrintDialogStub() { SetPrintDialogService(m_previous); }

BOOL PdfPrintDialogStub::Choose(HWND, CPrintInfo&, PrintChoice& choice) {
    // Cancelled calls count too.
    ++m_calls;
    if (m_cancel) return FALSE;
    choice.pdfPath = m_pdfPath;
    return TRUE;
}
