/*
 * Finds the page template for a command id and has it open or create the page's frame. The ids
 * live in one static map shared by all managers; it holds plain pointers, so clearing it deletes
 * no template, and destroying a manager empties it. The page document itself only checks that its
 * file exists and resets its state.
 */
#include "app/ui/standin/VqDoc.h"

#include "app/DirectoryTable.h"
#include "app/ui/VqMultiDocTemplate.h"
#include "app/ui/standin/ChildFrames.h"
#include "platform/FileSystem.h"

IMPLEMENT_DYNCREATE(CVqDoc, CDocument)
IMPLEMENT_DYNAMIC(CVqDocManager, CDocManager)

BOOL CVqDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// Page content is not kept by the stand-in; a readable page file opens.
BOOL CVqDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    if (!lpszPathName || !files::IsFile(lpszPathName)) return FALSE;
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CVqDoc::OnSaveDocument(LPCTSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

CVqDocManager::~CVqDocManager() { ClearTemplateIds(); }

std::map<int, CDocTemplate*>& CVqDocManager::TemplateIds() {
    // Lives to the end of the process: the application object, a global,
    // clears it from its destructor.
    static auto* ids = new std::map<int, CDocTemplate*>;
    return *ids;
}

void CVqDocManager::RegisterTemplateId(int id, CDocTemplate* pTemplate) {
    // A second registration under the same id replaces the first.
    if (pTemplate) TemplateIds()[id] = pTemplate;
}

CDocTemplate* CVqDocManager::FindTemplateById(int id) {
    auto it = TemplateIds().find(id);
    // Looked up with find, because operator[] would insert a null template for an unknown id.
    return it == TemplateIds().end() ? nullptr : it->second;
}

void CVqDocManager::ClearTemplateIds() { TemplateIds().clear(); }

CFrameWnd* CVqDocManager::OpenOrActivatePageById(int id, PageRecord* record, int, int, int) {
    CDocTemplate* found = FindTemplateById(id);
    if (!found && !m_templateList.empty()) found = m_templateList.front();
    // The cast gives null both when no template was found and when the found one is of another
    // class; either way there is no page to open.
    auto* pageTemplate = dynamic_cast<CVqMultiDocTemplate*>(found);
    if (!pageTemplate) return nullptr;
    if (record) {
        if (CFrameWnd* frame = pageTemplate->OpenPage(record)) return frame;
        // When the record's page cannot be opened the caller still gets a frame, with an empty
        // page.
        return pageTemplate->CreateEmptyPage();
    }
    return pageTemplate->CreateEmptyPage();
}

void CVqDocManager::OnFileNew() {
    CDocTemplate* first = FindTemplateById(-1);
    if (!first && !m_templateList.empty()) first = m_templateList.front();
    if (first) first->OpenDocumentFile(nullptr);
}

CString GetPageFilePath(const PageRecord* record, const char* extension) {
    if (!record) return CString();
    // The parts are joined without a separator, so the directory text has to end in one.
    return GetDirectory(DIR_SELF_DIR) + record->m_strName + extension;
}
