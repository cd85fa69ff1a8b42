// The program's document manager: page templates by page id, page files
// opened through the user split page's template, pages opened by id or by
// name, the page-file dialog and the start page.
#pragma once

#include <map>

#include "app/PageRecord.h"
#include "platform/ui/DocView.h"

class CFrameWnd;
class CPageDocTemplate;

// The page of the start page when FilterMenu.cfg names none.
constexpr int kStartPageId = 26203;

class CVqDocManager : public CDocManager {
    DECLARE_DYNAMIC(CVqDocManager)
public:
    // The program-wide table of page templates by page id (a null template
    // is ignored).
    static void SetPageTemplate(int pageId, CDocTemplate* pTemplate);
    static CDocTemplate* FindPageTemplate(int pageId);
    static void ClearPageTemplates();

    // LastOpenDoc := the path as given; quotes around it are dropped, the
    // path made full and a symbolic link followed; the split page template
    // opens it (null without that template).
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate) override;
    void OnFileNew() override;
    void OnFileOpen() override;

    // The frame of a page of the template of pageId (the first template
    // when none is registered): the record's page, opened or activated; or,
    // without a record, the template's frame that shows a system page, else
    // a new page that gets the command (30013 when only an argument is
    // given; the frame keeps the argument in m_nPageArgument), activated
    // and laid out. Null when nothing could be opened.
    CFrameWnd* OpenPage(int pageId, PageRecord* record, int argument, int command, int extra);
    // The template's frame that shows a system page, activated; with
    // create, a new empty page when there is none.
    CFrameWnd* FindSystemPageFrame(int pageId, bool create);
    // Opens a page of the page registry (an empty name: the default page);
    // 1 with the frame, 0 when the page is unknown or cannot be opened.
    int OpenPageByName(const char* name, CFrameWnd** frame);
    void OpenStartPage();
    // Whether OpenStartPage would only bring forward the frame in front:
    // the built-in start page's frame is active and no page of the user's
    // choice or board category is set for the start.
    static bool IsStartPageInFront(CFrameWnd* active);

private:
    // The template's frame that shows a system page (not activated).
    static CFrameWnd* SystemPageFrameOf(CPageDocTemplate* pageTemplate);
    // The template of the page id, else the first template.
    CPageDocTemplate* TemplateOfPage(int pageId);
    // The frame OpenPage made for the page id without a record, while it
    // is open and not saved as a named layout; null otherwise.
    static CFrameWnd* OpenedPageFrame(int pageId);
    static std::map<int, HWND>& OpenedPages();
};

// The page-file filter of the open and save dialogs.
constexpr const char* kPageFileFilter = "页面文件 (*.qte)|*.qte|所有文件 (*.*)|*.*||";
