// Documents, views, document templates and the document manager, in the
// class library's order of creation and destruction.
#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrinterDC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

FilePromptFunction g_prompt = nullptr;

// A POSITION is the list index plus one, so index 0 becomes 1 and null stays free to mean the end.
// FromPos(nullptr) wraps to the largest size_t, which is why callers test pos as well.
POSITION ToPos(size_t index) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)); }
size_t FromPos(POSITION p) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(p)) - 1; }

// The framework's own texts, unless the program registers others.
ResourceRegistrar s_frameworkStrings([] {
    RegisterStringResource(AFX_IDS_UNTITLED, "无标题");
    RegisterStringResource(AFX_IDP_FAILED_TO_CREATE_DOC, "建立空文档失败。");
    RegisterStringResource(AFX_IDP_ASK_TO_SAVE, "是否保存对 %1 的修改？");
    RegisterStringResource(AFX_IDP_FAILED_TO_OPEN_DOC, "打开文档失败。");
    RegisterStringResource(AFX_IDP_FAILED_TO_SAVE_DOC, "保存文档失败。");
});

// Returns the newline-separated field at a zero-based index. For "a\nb\nc" and index 1, the loop
// moves start to 2, end is 3 and the result is "b". Too few fields give an empty string; the last
// field needs no closing newline.
CString SubString(const CString& full, int index) {
    int start = 0;
    for (int i = 0; i < index; ++i) {
        const int nl = full.Find('\n', start);
        if (nl < 0) return CString();
        start = nl + 1;
    }
    const int end = full.Find('\n', start);
    return end < 0 ? full.Mid(start) : full.Mid(start, end - start);
}

}  // namespace

// Returns the previous prompt so that a caller can put it back; null selects DefaultFilePrompt
// again.
FilePromptFunction SetFilePrompt(FilePromptFunction prompt) { return std::exchange(g_prompt, prompt); }

BOOL DefaultFilePrompt(CString& fileName, BOOL bOpen, LPCTSTR filter) {
    // A filter given as an extension (".qte") becomes one filter entry.
    CString filters = filter ? filter : "";
    // ".qte" becomes "*.qte|*.qte||", a label and a pattern. Text that already holds a '|' is
    // taken as a complete filter list and passed on unchanged.
    if (!filters.IsEmpty() && filters.Find('|') < 0) filters = "*" + filters + "|*" + filters + "||";
    if (filters.IsEmpty()) filters = "*.*|*.*||";
    std::vector<char> buffer(260, '\0');
    // At most 259 bytes are copied into the zero-filled buffer, so the name always stays
    // terminated; a longer suggestion is cut.
    std::memcpy(buffer.data(), fileName.GetString(), std::min<size_t>(fileName.view().size(), buffer.size() - 1));
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filters.GetString();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.Flags = OFN_HIDEREADONLY | (bOpen ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    const BOOL ok = bOpen ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
    if (ok) fileName = buffer.data();
    return ok;
}

BOOL PromptForFileName(CString& fileName, BOOL bOpen, LPCTSTR filter) {
    return g_prompt ? g_prompt(fileName, bOpen, filter) : DefaultFilePrompt(fileName, bOpen, filter);
}

// ===========================================================================
// CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

// Clears the back pointers of views still attached, so that their destructors do not call
// RemoveView on a dead document, then leaves the template.
CDocument::~CDocument() {
    for (CView* v : m_viewList) v->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    // Several views can share one frame, as in a splitter, so the frames are collected without
    // duplicates and each title is refreshed once.
    std::vector<CFrameWnd*> frames;
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    for (CFrameWnd* f : frames) f->OnUpdateFrameTitle(TRUE);
}

// The title follows the path: it becomes the file name part, and SetTitle passes it on to the
// frames.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    SetTitle(path::FileName(m_strPathName.str()).c_str());
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

// Null and already attached views are ignored, so a view is listed at most once and its
// m_pDocument matches the list.
void CDocument::AddView(CView* pView) {
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // This must stay the last step: when the last view has gone, OnChangedViewList may close and
    // delete the document.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : ToPos(0); }
// Returns the view at pos and moves pos on, setting it to null after the last one. With two views
// pos goes from 1 to 2 to null. A null or outdated position past the end yields null.
CView* CDocument::GetNextView(POSITION& pos) const {
    const size_t i = FromPos(pos);
    if (!pos || i >= m_viewList.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = (i + 1 < m_viewList.size()) ? ToPos(i + 1) : nullptr;
    return m_viewList[i];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // The loop walks a copy, so an OnUpdate that changes the view list cannot invalidate the
    // iteration. The sender is skipped because it made the change itself.
    const std::vector<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
}

void CDocument::OnChangedViewList() {
    // The last view gone closes an auto-deleting document.
    if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The whole file is read before DeleteContents, so an unreadable file leaves the present contents
// alone. Once loading has begun, a std::exception from Serialize empties the document and returns
// FALSE. The modified flag is cleared only after a complete load.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    if (!lpszPathName) return FALSE;
    std::string bytes;
    if (!files::ReadAll(lpszPathName, bytes)) return FALSE;
    CMemFile file(std::move(bytes));
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
    } catch (const std::exception&) {
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    if (!lpszPathName) return FALSE;
    CMemFile file;
    try {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Flush moves what the archive still buffers into the memory file before its bytes are
        // written out; inside the try, a failure here also counts as a failed save.
        ar.Flush();
    } catch (const std::exception&) {
        return FALSE;
    }
    // Whole-file replace: a failed save leaves the old file as it was.
    if (!atomicfile::WriteFile(lpszPathName, file.bytes())) return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Closes every frame that shows the document, then empties the document and, if it is
// auto-deleting, deletes it. It does not ask about changes; callers run SaveModified first when
// they need that.
void CDocument::OnCloseDocument() {
    const BOOL autoDelete = m_bAutoDelete;
    // Otherwise the last RemoveView would reach OnChangedViewList, which would call this method
    // again and delete the document while the loop still uses it.
    m_bAutoDelete = FALSE;  // not while the views go
    while (!m_viewList.empty()) {
        CView* v = m_viewList.front();
        CFrameWnd* frame = v->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            v->DestroyWindow();
        }
        // A destroyed view normally leaves the list through its destructor. If it is still at the
        // front it is removed here, so each pass shortens the list and the loop ends. Only the
        // pointer value is compared, since v may already be deleted.
        if (!m_viewList.empty() && m_viewList.front() == v) RemoveView(v);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Nothing may touch a member after this line, and callers must treat the document as gone when
    // OnCloseDocument returns.
    if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

// TRUE means the caller may go on and discard the document. "No" returns TRUE without saving,
// Cancel returns FALSE, and "Yes" returns the result of the save, so a failed or cancelled save
// also stops the close.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : CString(path::FileName(m_strPathName.str()));
    CString prompt = LoadStringResource(AFX_IDP_ASK_TO_SAVE);
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL: return FALSE;
        case IDYES: return DoFileSave();
        default: return TRUE;
    }
}

// Asks to save only when all the views are in pFrame. If one view lives in another frame, the
// document survives this close and no question is needed.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    for (CView* v : m_viewList)
        if (v->GetParentFrame() != pFrame) return TRUE;  // another frame still shows it
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoPromptFileName(CString& fileName, BOOL bSave) {
    CString filter;
    if (m_pDocTemplate) m_pDocTemplate->GetDocString(filter, CDocTemplate::filterExt);
    // The prompt takes an "open" flag, the opposite of bSave, hence the negation.
    return PromptForFileName(fileName, !bSave, filter);
}

// An empty or null path asks for a name, suggesting the current path or, for a document never
// saved, its title. A cancelled prompt returns FALSE with nothing written. With bReplace FALSE the
// file is written but the document keeps its own path and title.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (newName.IsEmpty()) newName = m_strTitle;
        if (!DoPromptFileName(newName, TRUE)) return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    if (bReplace) SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    if (m_strPathName.IsEmpty()) return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

// Commands travel from the view to its document and then to the document's template; the first one
// to handle the command ends the search.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ===========================================================================
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

// Preview needs neither dialog nor printer. A direct job skips the dialog and uses the m_choice
// already in pInfo; otherwise the user's choice is stored there. Returns FALSE only for a null
// pInfo or a cancelled dialog.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo) return FALSE;
    if (pInfo->m_bPreview) return TRUE;
    if (!pInfo->m_bDirect) {
        PrintChoice choice;
        if (!GetPrintDialogService()->Choose(GetSafeHwnd(), *pInfo, choice)) return FALSE;
        pInfo->m_choice = choice;
    }
    auto dc = std::make_unique<CPrinterDC>();
    const PrintChoice& c = pInfo->m_choice;
    // A PDF path takes precedence over the printer name. If the device cannot be made,
    // m_pPrinterDC stays null and the result is still TRUE, so OnFilePrint tests the pointer
    // separately.
    const BOOL made = !c.pdfPath.IsEmpty() ? dc->CreatePdf(c.pdfPath, c.dpi) : dc->CreateForPrinter(c.printerName, c.dpi);
    pInfo->m_pPrinterDC = made ? std::move(dc) : nullptr;
    return TRUE;
}

// Runs a whole print job: prepare, StartDoc, the pages, then EndDoc. Returns the number of pages
// printed, or -1 when the job is cancelled or a step fails. A failed StartDoc returns before
// OnBeginPrinting, so no OnEndPrinting is due.
int CView::OnFilePrint() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info) || !info.m_pPrinterDC) return -1;
    CPrinterDC* dc = info.m_pPrinterDC.get();
    CString title;
    if (m_pDocument) title = m_pDocument->GetTitle();
    if (dc->StartDoc(title) <= 0) return -1;
    OnBeginPrinting(dc, &info);
    bool ok = true;
    // The page limit and m_bContinuePrinting are read again before each page, so OnPrint can end
    // the job early. With pages 1 to 3, clearing the flag while printing page 2 ends the loop
    // after that page, and the job still finishes through EndDoc.
    for (UINT page = info.GetMinPage(); ok && page <= info.GetMaxPage() && info.m_bContinuePrinting; ++page) {
        info.m_nCurPage = page;
        ok = dc->StartPage() > 0;
        if (!ok) break;
        // Set anew for each page, so a change that OnPrint makes to the rectangle does not carry
        // over to the next one.
        info.m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        OnPrint(dc, &info);
        ok = dc->EndPage() > 0;
    }
    // Runs after a failed page too, so whatever OnBeginPrinting set up can be released. It comes
    // before AbortDoc or EndDoc, while the job is still open.
    OnEndPrinting(dc, &info);
    if (!ok) {
        dc->AbortDoc();
        return -1;
    }
    return dc->EndDoc() > 0 ? dc->PagesPrinted() : -1;
}
CView::~CView() {
    // This can delete the document, when this was its last view and the document is auto-deleting.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnDraw(CDC*) {}
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this && m_hWnd) {
        CWnd* focus = CWnd::GetFocus();
        // The focus stays where it is if a child of the view, such as an edit control, already has
        // it.
        if (focus != this && !IsChild(focus)) SetFocus();
    }
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}
// The view deletes itself once its window is gone, so it must be created with new and not used
// after DestroyWindow.
void CView::PostNcDestroy() { delete this; }

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The creation parameter is the CCreateContext filled by CreateNewFrame. Attaching here means
    // the view already has its document when OnInitialUpdate runs.
    auto* ctx = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // The frame must drop its active view pointer now, because the view object is deleted soon
    // after its window.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // OnPrepareDC goes first so that a derived view can set mapping mode and origin before OnDraw
    // uses them.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    const int r = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT) return r;
    // A click makes this the frame's active view, unless the base class answered that the click
    // must not activate.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() != this) f->SetActiveView(this);
    return r;
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Handled before the message map, so a frame can start the first update by sending this
    // message to its child windows.
    if (message == WM_INITIALUPDATE) {
        OnInitialUpdate();
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ===========================================================================
// CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
    LoadTemplate();
}
CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    // Loads only while the string is empty. GetDocString calls this again, so a template
    // constructed before its strings were registered still finds them later.
    if (m_strDocStrings.IsEmpty()) AfxLoadString(m_nIDResource, m_strDocStrings);
}
void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (pDoc) pDoc->m_pDocTemplate = this;
}
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    // The back pointer is cleared only if it names this template, so a document that has moved to
    // another keeps its link.
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// Creates the document through its runtime class and ties it to this template. An object that is
// not a CDocument is deleted and null returned.
CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* obj = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(obj);
    if (!doc) {
        delete obj;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    // The context carries the document and view class through LoadFrame to the view's OnCreate,
    // where the two are joined.
    CCreateContext ctx;
    ctx.m_pCurrentFrame = pOther;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    CObject* obj = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(obj);
    if (!frame) {
        delete obj;
        return nullptr;
    }
    // A frame that fails to load deletes itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified refuses; those before it may already have been
// saved.
BOOL CDocTemplate::SaveAllModified() {
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (CDocument* d = GetNextDoc(pos); d && !d->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // The pointers are gathered first because closing a document can delete it and take it off the
    // template's list, which would upset the positions.
    std::vector<CDocument*> docs;
    for (POSITION pos = GetFirstDocPosition(); pos;) docs.push_back(GetNextDoc(pos));
    for (CDocument* d : docs) d->OnCloseDocument();
}

// Returns one field of the template string; a missing or empty field gives FALSE and an empty
// rString.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    const_cast<CDocTemplate*>(this)->LoadTemplate();
    rString = SubString(m_strDocStrings, static_cast<int>(index));
    return !rString.IsEmpty();
}

// Looks for an open document with the same path first, ignoring case, and returns it in
// rpDocMatch. Failing that, an extension equal to filterExt is a native match and any other path a
// foreign one. Only a null path gives noAttempt.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    if (!lpszPathName) return noAttempt;
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* d = GetNextDoc(pos);
        if (d && path::EqualsNoCase(d->GetPathName().str(), lpszPathName)) {
            rpDocMatch = d;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty() &&
        path::EqualsNoCase(path::Extension(lpszPathName), ext.str()))
        return yesAttemptNative;
    return yesAttemptForeign;
}

// ===========================================================================
// CMultiDocTemplate

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // Documents that outlive the template must not call RemoveDocument on it from their
    // destructors.
    for (CDocument* d : m_docList) d->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    if (pDoc && std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
}
void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}
POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.empty() ? nullptr : ToPos(0); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& pos) const {
    const size_t i = FromPos(pos);
    if (!pos || i >= m_docList.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = (i + 1 < m_docList.size()) ? ToPos(i + 1) : nullptr;
    return m_docList[i];
}

// Creates document and frame first, then fills the document, for a null path as a new untitled one
// and otherwise from the file. Null is returned on failure.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    const BOOL autoDelete = doc->m_bAutoDelete;
    // If LoadFrame fails after a view was attached, that view's removal would delete an
    // auto-deleting document, and the delete below would then free it twice.
    doc->m_bAutoDelete = FALSE;  // the frame's failure must not delete it
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete doc;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!bMakeVisible) doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            // The document is not deleted here: the frame takes its views along, and the last one
            // to leave closes an auto-deleting document.
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only after success, so a failed attempt uses up no number in the default titles.
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    // Comes last so that the views first draw a document that is already filled.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (GetDocString(name, docName) && !name.IsEmpty()) {
        // The first document of a template named "Doc" becomes "Doc1", as the count is still 0
        // here. The fallback text gets no number.
        name.AppendFormat("%u", m_nUntitledCount + 1);
    } else {
        name = LoadStringResource(AFX_IDS_UNTITLED);
    }
    pDocument->SetTitle(name);
}

// ===========================================================================
// CDocManager

IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() = default;
CDocManager::~CDocManager() {
    // The manager owns the templates given to AddDocTemplate, so they must be allocated with new
    // and not deleted elsewhere.
    for (CDocTemplate* t : m_templateList) delete t;
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate && std::find(m_templateList.begin(), m_templateList.end(), pTemplate) == m_templateList.end())
        m_templateList.push_back(pTemplate);
}
POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.empty() ? nullptr : ToPos(0); }
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
    const size_t i = FromPos(pos);
    if (!pos || i >= m_templateList.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = (i + 1 < m_templateList.size()) ? ToPos(i + 1) : nullptr;
    return m_templateList[i];
}
int CDocManager::GetDocumentCount() {
    int n = 0;
    for (CDocTemplate* t : m_templateList)
        for (POSITION p = t->GetFirstDocPosition(); p;) {
            t->GetNextDoc(p);
            ++n;
        }
    return n;
}

// Asks each template how well it fits the path and opens the file with the best one. A path that
// is already open brings its frame forward and returns the existing document.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (!lpszFileName || m_templateList.empty()) return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (CDocTemplate* t : m_templateList) {
        CDocument* match = nullptr;
        const auto c = t->MatchDocType(lpszFileName, match);
        // Relies on the Confidence values rising with the quality of the match. As only a higher
        // value replaces the best, the first template wins a tie: with foreign, native, native the
        // second one opens the file.
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen) break;
    }
    if (open) {
        POSITION pos = open->GetFirstViewPosition();
        if (CView* v = open->GetNextView(pos))
            if (CFrameWnd* f = v->GetParentFrame()) f->ActivateFrame();
        return open;
    }
    return best ? best->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CDocManager::SaveAllModified() {
    for (CDocTemplate* t : m_templateList)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}
void CDocManager::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* t : m_templateList) t->CloseAllDocuments(bEndSession);
}
void CDocManager::OnFileNew() {
    if (m_templateList.empty()) return;
    // New documents come from the template that was added first.
    m_templateList.front()->OpenDocumentFile(nullptr);
}
void CDocManager::OnFileOpen() {
    CString name;
    // No template is passed, so the filter is empty and the default prompt offers "*.*".
    if (!DoPromptFileName(name, 0, 0, TRUE, nullptr)) return;
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name);
}
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT, DWORD, BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
    CString filter;
    if (pTemplate) pTemplate->GetDocString(filter, CDocTemplate::filterExt);
    return PromptForFileName(fileName, bOpenFileDialog, filter);
}
