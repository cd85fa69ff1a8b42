/*
 * Builds a page's document and frame as a pair and undoes the work when a step fails. OpenPage
 * first looks for a frame already showing the record's page; otherwise it hands the page's path to
 * OpenDocumentFile, which makes the document, has CreateNewFrame build a frame around it, and only
 * then loads the content. CreateEmptyPage takes the same route without a path. g_pageSwitchFlag is
 * shared state that drops to 0 while an open page is activated.
 */
#include "frames/VqMultiDocTemplate.h"

#include "frames/ChildFrame.h"
#include "frames/MainFrame.h"
#include "chart/framework/PageNameMap.h"
#include "pages/PageViewClasses.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CVqMultiDocTemplate, CPageDocTemplate)

int g_pageSwitchFlag = 1;

namespace {

ResourceRegistrar s_resources([] { RegisterStringResource(IDS_FAILED_TO_CREATE_DOC, "建立空文档失败。"); });

// Opens the file for real, since one that exists may still refuse to open; the handle closes when
// the local CFile goes.
bool IsReadableFile(LPCTSTR path) {
    if (!path || !files::IsFile(path)) return false;
    CFile file;
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone) != FALSE;
}

}  // namespace

CVqMultiDocTemplate::CVqMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                         const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CPageDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CDocument* CVqMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible, PageRecord* record) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(IDS_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The document must outlive a frame that fails half-way.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = nullptr;
    if (lpszPathName && *lpszPathName) {
        // An unreadable file leaves frame null and so shares the cleanup of a failed frame; this
        // branch shows no message.
        if (IsReadableFile(lpszPathName)) frame = CreateNewFrame(doc, nullptr, record);
        // Restored before the check: without a frame the document is removed and deleted by hand,
        // while with one it must again follow its last view.
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
        doc->BeginWaitCursor();
        BOOL opened = doc->OnOpenDocument(lpszPathName);
        doc->EndWaitCursor();
        if (!opened) {
            // With auto-delete on, the document goes when its last view does, so deleting it here
            // as well would free it twice.
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    } else {
        frame = CreateNewFrame(doc, nullptr, record);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(IDS_FAILED_TO_CREATE_DOC);
            RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
        SetDefaultTitle(doc);
        if (!bMakeVisible) doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only after success, so a failed page leaves its number to the next one.
        ++m_nUntitledCount;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) mainFrame->ConnectOnce();
    return doc;
}

CFrameWnd* CVqMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, PageRecord* record) {
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass) return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!frame) return nullptr;
    if (record) {
        // The record must arrive before LoadFrame, which creates the window and its view, so that
        // it is already there during creation.
        if (auto* pageFrame = dynamic_cast<CVqChildFrame*>(frame)) pageFrame->GetPageRecord(record);
    }
    if (!frame->LoadFrame(m_nIDResource, kPageFrameStyle, nullptr, &context)) {
        // A frame whose window was made deletes itself when it goes.
        if (!frame->GetSafeHwnd()) delete frame;
        return nullptr;
    }
    return frame;
}

void CVqMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    if (!GetDocString(title, CDocTemplate::docName) || title.IsEmpty()) title = LoadStringResource(AFX_IDS_UNTITLED);
    // The count rises only later, hence + 1: at count 0 a base title "Page" becomes "Page1".
    title.AppendFormat("%u", m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CFrameWnd* CVqMultiDocTemplate::OpenPage(PageRecord* record) {
    if (!record) return nullptr;
    if (auto* shown = dynamic_cast<CVqChildFrame*>(FindFrameByPageName(record->m_strName))) {
        CVqChildFrame* active = GetActiveChildFrame(nullptr);
        // Bit 1 marks the frame being left, but only during ActivateFrame; it and the flag are put
        // back straight afterwards.
        if (active) active->m_dwStateFlags |= 1;
        g_pageSwitchFlag = 0;
        shown->ActivateFrame(-1);
        if (active) active->m_dwStateFlags &= ~1u;
        g_pageSwitchFlag = 1;
        return shown;
    }
    CString path = GetPageFilePath(record->m_strName);
    if (!OpenDocumentFile(path, TRUE, record)) return nullptr;
    return GetActiveChildFrame(nullptr);
}

CFrameWnd* CVqMultiDocTemplate::CreateEmptyPage() {
    OpenDocumentFile(nullptr, TRUE, nullptr);
    return GetActiveChildFrame(nullptr);
}
