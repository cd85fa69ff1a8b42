// A printer DC: draws each page into an image the size of the paper (A4
// portrait at the DC's resolution) and hands the finished page to Qt's
// print support, which writes it into a PDF file or sends it to a system
// printer. HORZRES, VERTRES and LOGPIXELSX/Y come from the paper. Under
// MM_ANISOTROPIC the page image takes the window extent's size and is
// scaled onto the paper, so logical units map as the extents say.
#pragma once

#include <memory>

#include "platform/ui/Dc.h"

constexpr int kPrinterDefaultDpi = 96;

class CPrinterDC : public CDC {
public:
    CPrinterDC();
    ~CPrinterDC() override;  // aborts a document still open

    // Prints into the PDF file at the path (GBK); FALSE for an empty path.
    BOOL CreatePdf(LPCTSTR path, int dpi = kPrinterDefaultDpi);
    // Prints on the named system printer (empty: the default one); FALSE
    // when there is no such printer.
    BOOL CreateForPrinter(LPCTSTR printerName, int dpi = kPrinterDefaultDpi);
    BOOL IsCreated() const;

    // The document steps; each returns a positive value on success and
    // SP_ERROR (-1) when the output cannot be written (EndDoc then leaves
    // nothing behind for a PDF).
    int StartDoc(LPCTSTR docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    int PagesPrinted() const { return m_nPages; }

private:
    struct Output;
    std::unique_ptr<Output> m_out;
    int m_nPages = 0;
    bool m_bInPage = false;
    void ClearPage();
};

#define SP_ERROR (-1)
