// Stand-in for the page framework's page document and document manager.
#pragma once

#include <map>

#include "app/PageRecord.h"
#include "platform/ui/DocView.h"

class CFrameWnd;
class CVqChildFrame;

// The page document: a page file (".qte") holds the page's content.
class CVqDoc : public CDocument {
    DECLARE_DYNCREATE(CVqDoc)
public:
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
};

// The program's document manager: templates registered by command id.
class CVqDocManager : public CDocManager {
    DECLARE_DYNAMIC(CVqDocManager)
public:
    CVqDocManager() = default;
    ~CVqDocManager() override;

    // Records the template under the id (nothing for a null template).
    static void RegisterTemplateId(int id, CDocTemplate* pTemplate);
    static CDocTemplate* FindTemplateById(int id);
    static void ClearTemplateIds();

    // The page frame of the template registered under id (the first
    // template when none is): opens the page of the record, or activates
    // the frame that shows it; without a record, a new page of the template.
    // Null when there are no templates.
    CFrameWnd* OpenOrActivatePageById(int id, PageRecord* record, int a, int b, int c);

    // The first page at start-up: a new page of the default template (the
    // one registered under -1), else of the first.
    void OnFileNew() override;

private:
    static std::map<int, CDocTemplate*>& TemplateIds();
};

// The page file of a record: the page folder + name + extension.
CString GetPageFilePath(const PageRecord* record, const char* extension);
