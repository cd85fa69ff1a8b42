// The page document template and the page document. Every page is an MDI
// child frame with one document; the template carries a page record into
// the new frame, refuses page files that cannot be read, activates a page
// that is already open, and starts the connection once after the first page
// frame exists.
#pragma once

#include "app/PageRecord.h"
#include "pages/PageDocTemplate.h"
#include "pages/VqDoc.h"
#include "platform/ui/DocView.h"

class CFrameWnd;

class CVqMultiDocTemplate : public CPageDocTemplate {
    DECLARE_DYNAMIC(CVqMultiDocTemplate)
public:
    CVqMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                        const CRuntimeClass* pViewClass);

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override {
        return OpenDocumentFile(lpszPathName, bMakeVisible, nullptr);
    }
    // A page file (path) or a new page (null path); record may be null.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible, PageRecord* record);
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override {
        return CreateNewFrame(pDoc, pOther, nullptr);
    }
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, PageRecord* record);
    void SetDefaultTitle(CDocument* pDocument) override;

    // Activates the frame that shows the record's page, or opens its page
    // file; the frame, or null.
    CFrameWnd* OpenPage(PageRecord* record) override;
    // A new, unnamed page of this template; the active page frame.
    CFrameWnd* CreateEmptyPage() override;
};


// The page switch flag: 0 while a page switch activates a frame.
extern int g_pageSwitchFlag;

// The frame and document style of every page frame.
constexpr DWORD kPageFrameStyle = 0x00CF8000;
// The string shown when a document cannot be made.
constexpr UINT IDS_FAILED_TO_CREATE_DOC = 61700;
