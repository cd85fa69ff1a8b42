// The page document: every page frame has one. It writes and reads the
// page file (".qte") of its views and, when a user page's frame closes,
// saves the page back to its file and to the page registry.
//
// A page file is read completely before any of it reaches the views; a
// file that does not read as a page file is never deleted: the document
// reports it once its half-built frame is gone, and never saves over it.
#pragma once

#include <vector>

#include "app/PageRecord.h"
#include "app/PageFile.h"
#include "platform/ui/DocView.h"

class CPageHostFrame;

class CVqDoc : public CDocument {
    DECLARE_DYNCREATE(CVqDoc)
public:
    // Document commands (forwarded by the outermost page view).
    static constexpr UINT kCmdClose = 57602;
    static constexpr UINT kCmdSave = 57603;
    static constexpr UINT kCmdSaveAs = 57604;

    CVqDoc();
    ~CVqDoc() override;

    // 1 after construction; 0 when a page file's page count did not match
    // the views; the result of opening a file.
    int m_bLoadOk = 1;
    // Set when the file opened could not be read: the document never saves.
    BOOL m_bDamaged = FALSE;

    void SetTitle(LPCTSTR) override {}
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Mode 1: a valid record's page saved to its page file (1); mode 2:
    // any given record's (1 when saved); mode 4: closes the page (1);
    // anything else or no record: 0.
    int SavePageFile(const PageRecord* record, int mode);

    // The document's page records in view order (built from the views).
    PageFileDocument BuildPageFile();
    // Hands each record to its view.
    void ApplyPageFile(const PageFileDocument& file);

protected:
    // Makes the frame of the document's views the main window's active
    // child frame.
    void ActivateLoadingFrame();
    // Closing goes ahead while the program closes, when the views are gone,
    // or when an active page frame is shown; otherwise it does nothing.
    bool MayClose() const;
    // The page frame of the document's views, or null.
    CPageHostFrame* PageFrame() const;
    // The frame's page record (null when the frame keeps none).
    const PageRecord* FramePageRecord() const;
    // Records of views that do not describe themselves, by view order.
    std::vector<PageFileRecord> m_keptPages;
};

// The text shown for a page file that cannot be read.
CString DamagedPageFileMessage(const char* path);

// The page document of the application's templates.
class CNewQuoteDoc : public CVqDoc {
    DECLARE_DYNCREATE(CNewQuoteDoc)
public:
    // Refuses to save an arbitrage analysis page, and a page without a page
    // id whose hosted object does not agree; else the page save.
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
};
