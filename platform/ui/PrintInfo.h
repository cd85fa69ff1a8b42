// The class library's print job description and its print dialog. The
// dialog runs through one replaceable service: the default shows Qt's print
// dialog; tests install a PdfPrintDialogStub, which names a PDF file. The
// printer DC the dialog's choice makes belongs to the print information.
#pragma once

#include <memory>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/ui/Messages.h"

class CPrinterDC;

// What the print dialog chose: a PDF file, else a system printer (empty:
// the default one).
struct PrintChoice {
    CString pdfPath;
    CString printerName;
    int dpi = 96;
};

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nMinPage; }
    UINT GetToPage() const { return m_nMaxPage; }

    BOOL m_bDirect = FALSE;   // no dialog
    BOOL m_bPreview = FALSE;  // for a print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    CRect m_rectDraw;
    void* m_lpUserData = nullptr;

    // The dialog's choice and the printer DC made from it (null when none
    // could be made).
    PrintChoice m_choice;
    std::unique_ptr<CPrinterDC> m_pPrinterDC;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
};

class IPrintDialogService {
public:
    virtual ~IPrintDialogService() = default;
    // Asks where to print; FALSE when the user cancels.
    virtual BOOL Choose(HWND owner, CPrintInfo& info, PrintChoice& choice) = 0;
};

// Installs a service (null puts the default back); returns the previous one.
IPrintDialogService* SetPrintDialogService(IPrintDialogService* service);
IPrintDialogService* GetPrintDialogService();

// For tests: answers every dialog with the PDF file (or cancels when
// m_cancel), counting the calls. Installs itself while it lives.
class PdfPrintDialogStub : public IPrintDialogService {
public:
    explicit PdfPrintDialogStub(const CString& pdfPath);
    ~PdfPrintDialogStub() override;
    BOOL Choose(HWND owner, CPrintInfo& info, PrintChoice& choice) override;
    CString m_pdfPath;
    BOOL m_cancel = FALSE;
    int m_calls = 0;

private:
    IPrintDialogService* m_previous = nullptr;
};
