#include "pages/VqDocManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/StockParam.h"
#include "app/ui/PageOpening.h"
#include "platform/ui/WinApp.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/PageDescriptionView.h"
#include "pages/PageDocTemplate.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CVqDocManager, CDocManager)

namespace {

constexpr UINT kIdsOpenTitle = 61440;
constexpr UINT kIdsFailedToCreateDoc = 61700;
constexpr int kReportPageId = 26201;
constexpr int kLastReportPageId = 28401;
constexpr int kIntradayCommand = 30013;

// The text inside surrounding quotes (up to the last quote).
CString Unquoted(const CString& text) {
    const std::string_view s = text.view();
    if (s.empty() || s.front() != '"') return text;
    const size_t last = s.rfind('"');
    return CString(std::string(s.substr(1, last > 0 ? last - 1 : s.npos)));
}

CString FilterMenuFile() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

CPageDocTemplate* PageTemplateOf(CDocTemplate* t) { return dynamic_cast<CPageDocTemplate*>(t); }

std::map<int, CDocTemplate*>& PageTemplates() {
    // Lives to the end of the process: the application object, a global,
    // may still clear it from its destructor.
    static auto* table = new std::map<int, CDocTemplate*>;
    return *table;
}

// Pages open through the application's document manager.
CFrameWnd* OpenThroughDocManager(int templateId, PageRecord* record, int a, int b, int c) {
    CWinApp* app = AfxGetApp();
    auto* manager = app ? dynamic_cast<CVqDocManager*>(app->m_pDocManager) : nullptr;
    return manager ? manager->OpenPage(templateId, record, a, b, c) : nullptr;
}
[[maybe_unused]] const bool g_pageOpenerInstalled = (SetPageOpener(&OpenThroughDocManager), true);

// The registry's page for a command opens by its name.
CFrameWnd* OpenCommandPageByName(const StockCode* stock, int command) {
    CString name;
    if (!GetPageRegistry()->OpenByCommand(stock, command, name)) return nullptr;
    CWinApp* app = AfxGetApp();
    auto* manager = app ? dynamic_cast<CVqDocManager*>(app->m_pDocManager) : nullptr;
    CFrameWnd* frame = nullptr;
    if (!manager || !manager->OpenPageByName(name, &frame)) return nullptr;
    return frame;
}
[[maybe_unused]] const bool g_commandPageOpenerInstalled = (SetCommandPageOpener(&OpenCommandPageByName), true);

}  // namespace

void CVqDocManager::SetPageTemplate(int pageId, CDocTemplate* pTemplate) {
    if (pTemplate) PageTemplates()[pageId & 0xFFFF] = pTemplate;
}

CDocTemplate* CVqDocManager::FindPageTemplate(int pageId) {
    auto it = PageTemplates().find(pageId & 0xFFFF);
    return it == PageTemplates().end() ? nullptr : it->second;
}

void CVqDocManager::ClearPageTemplates() { PageTemplates().clear(); }

CDocument* CVqDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    const CString given = lpszFileName ? lpszFileName : "";
    WritePrivateProfileString("System", "LastOpenDoc", given, GetMainProfilePath());
    CString path = Unquoted(given);
    if (path.IsEmpty()) return nullptr;
    path = path::MakeAbsolute(path.view()).c_str();
    // A shortcut is a symbolic link here: its target is opened.
    if (files::LinkTarget(path.view())) path = path::FromNativeToSystem(files::CanonicalNative(path.view())).c_str();
    CDocTemplate* splitTemplate = FindPageTemplate(kSplitPageId);
    return splitTemplate ? splitTemplate->OpenDocumentFile(path) : nullptr;
}

BOOL CVqDocManager::DoPromptFileName(CString& fileName, UINT, DWORD, BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
    CString filter;
    auto addTemplateFilter = [&filter](CDocTemplate* t) {
        CString name, ext;
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt) &&
            !name.IsEmpty() && !ext.IsEmpty())
            filter += name + "|*" + ext + "|";
    };
    if (pTemplate) {
        addTemplateFilter(pTemplate);
    } else {
        for (CDocTemplate* t : m_templateList) addTemplateFilter(t);
    }
    filter += kPageFileFilter;
    if (!PromptForFileName(fileName, bOpenFileDialog, filter)) return FALSE;
    // The default extension for a name given without one.
    const int slash = std::max(fileName.ReverseFind('\\'), fileName.ReverseFind('/'));
    if (!bOpenFileDialog && fileName.ReverseFind('.') <= slash) fileName += kPageFileExtension;
    return TRUE;
}

void CVqDocManager::OnFileOpen() {
    CString name;
    if (DoPromptFileName(name, kIdsOpenTitle, 0x1004, TRUE, nullptr)) OpenDocumentFile(name);
}

void CVqDocManager::OnFileNew() {
    if (m_templateList.empty()) {
        AfxMessageBox(kIdsFailedToCreateDoc);
        return;
    }
    OpenStartPage();
}

CFrameWnd* CVqDocManager::OpenPage(int pageId, PageRecord* record, int argument, int command, int) {
    if (record) {
        CPageDocTemplate* pageTemplate = TemplateOfPage(pageId);
        return pageTemplate ? pageTemplate->OpenPage(record) : nullptr;
    }
    if (CFrameWnd* shown = FindSystemPageFrame(pageId, false)) return shown;
    // The page opened for this id before and still open is used again: a
    // key that opens a page (F3, F4 ...) pressed again and again, with Esc
    // between, brings one frame forward instead of piling up new ones.
    CFrameWnd* frame = OpenedPageFrame(pageId);
    if (!frame) {
        CPageDocTemplate* pageTemplate = TemplateOfPage(pageId);
        frame = pageTemplate ? pageTemplate->CreateEmptyPage() : nullptr;
        if (!frame) return nullptr;
        OpenedPages()[pageId] = frame->GetSafeHwnd();
    }
    // An argument given without a command is shown as an intraday page.
    const int pageCommand = command ? command : argument ? kIntradayCommand : 0;
    if (pageCommand) {
        if (auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame)) pageFrame->m_nPageArgument = argument;
        frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(pageCommand));
    }
    if (::IsWindow(frame->GetSafeHwnd())) {
        frame->ActivateFrame(SW_SHOWNORMAL);
        frame->RecalcLayout();
    }
    return frame;
}

std::map<int, HWND>& CVqDocManager::OpenedPages() {
    static auto* pages = new std::map<int, HWND>;
    return *pages;
}

CFrameWnd* CVqDocManager::OpenedPageFrame(int pageId) {
    auto& pages = OpenedPages();
    const auto it = pages.find(pageId);
    if (it == pages.end()) return nullptr;
    // A frame that was closed, or saved as a layout of its own, is no
    // longer the page of the id.
    auto* frame = ::IsWindow(it->second) ? dynamic_cast<CPageHostFrame*>(CWnd::FromHandlePermanent(it->second)) : nullptr;
    if (!frame || (frame->HasPageRecord() && !frame->PageRecordRef().m_strName.IsEmpty())) {
        pages.erase(it);
        return nullptr;
    }
    return frame;
}

CPageDocTemplate* CVqDocManager::TemplateOfPage(int pageId) {
    CDocTemplate* found = FindPageTemplate(pageId);
    if (!found && !m_templateList.empty()) found = m_templateList.front();
    return PageTemplateOf(found);
}

CFrameWnd* CVqDocManager::FindSystemPageFrame(int pageId, bool create) {
    CPageDocTemplate* pageTemplate = TemplateOfPage(pageId);
    if (!pageTemplate) return nullptr;
    // A frame of the template that shows a system page is activated.
    if (CFrameWnd* frame = SystemPageFrameOf(pageTemplate)) {
        if (frame != GetActivePageHost(nullptr)) frame->ActivateFrame(SW_SHOWNORMAL);
        return frame;
    }
    return create ? pageTemplate->CreateEmptyPage() : nullptr;
}

CFrameWnd* CVqDocManager::SystemPageFrameOf(CPageDocTemplate* pageTemplate) {
    if (!pageTemplate) return nullptr;
    for (POSITION pos = pageTemplate->GetFirstDocPosition(); pos;) {
        CDocument* doc = pageTemplate->GetNextDoc(pos);
        POSITION vp = doc->GetFirstViewPosition();
        CView* view = vp ? doc->GetNextView(vp) : nullptr;
        auto* frame = view ? dynamic_cast<CPageHostFrame*>(view->GetParentFrame()) : nullptr;
        if (!frame || !::IsWindow(frame->GetSafeHwnd())) continue;
        if (frame->HasPageRecord() && IsSystemPageName(frame->PageRecordRef().m_strName)) return frame;
    }
    return nullptr;
}

int CVqDocManager::OpenPageByName(const char* name, CFrameWnd** frameOut) {
    const CString pageName = name && *name ? CString(name) : GetDefaultPageName();
    PageRecord record;
    const int kind = GetPageRegistry()->ReadPage(pageName, &record);
    if (kind == 0) return 0;
    CFrameWnd* frame = nullptr;
    if (kind == 1 && record.m_nPageId == kSplitPageId) {
        CPageDocTemplate* pageTemplate = PageTemplateOf(FindPageTemplate(record.m_nPageId));
        // A page file that cannot be opened is left as it is.
        if (!pageTemplate || !(frame = pageTemplate->OpenPage(&record))) return 0;
    } else {
        frame = OpenPage(record.m_nPageId, nullptr, 0, record.m_nPageId == kReportPageId ? kStartPageId : 0, 0);
        if (!frame) return 0;
    }
    if (auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame)) pageFrame->GetPageRecord(&record);
    frame->ActivateFrame(SW_SHOWNORMAL);
    if (frameOut) *frameOut = frame;
    return 1;
}

namespace {

// The template of the built-in start page.
int StartPageTemplateId() {
    const int pageId = kStartPageId;
    return (pageId < kReportPageId || pageId > kLastReportPageId) ? pageId : kReportPageId;
}

}  // namespace

bool CVqDocManager::IsStartPageInFront(CFrameWnd* active) {
    if (!active) return false;
    // A page of the user's choice or a board category is opened or set anew.
    const CString file = FilterMenuFile();
    PageRecord known;
    const CString startPage = GetIniStringDefault("启动首页", "定制页面", file, "");
    if (!startPage.IsEmpty() && GetPageRegistry()->ReadPage(startPage, &known) != 0) return false;
    if (!GetIniStringDefault("启动首页", "报价类别", file, "").IsEmpty()) return false;
    return active == SystemPageFrameOf(PageTemplateOf(FindPageTemplate(StartPageTemplateId())));
}

void CVqDocManager::OpenStartPage() {
    const CString file = FilterMenuFile();
    const CString startPage = GetIniStringDefault("启动首页", "定制页面", file, "");
    PageRecord known;
    if (!startPage.IsEmpty() && GetPageRegistry()->ReadPage(startPage, &known) != 0 &&
        OpenPageByName(startPage, nullptr))
        return;
    const int templateId = StartPageTemplateId();
    CFrameWnd* frame = OpenPage(templateId, nullptr, 0, kStartPageId, 0);
    if (!frame) return;
    // The board shown is the template's system page: its page tab finds it,
    // and opening that page by name brings it forward instead of a second one.
    PageRecord systemPage;
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame);
    const CString systemName = GetSystemPageName(templateId);
    if (pageFrame && !pageFrame->HasPageRecord() && !systemName.IsEmpty() &&
        GetPageRegistry()->ReadPage(systemName, &systemPage) != 0)
        pageFrame->GetPageRecord(&systemPage);
    const CString category = GetIniStringDefault("启动首页", "报价类别", file, "");
    if (!category.IsEmpty()) {
        if (auto* view = dynamic_cast<IPageDescriptionView*>(frame->GetActiveView())) {
            CStockParam description;
            description.Zero();
            description.m_lId = 130;
            description.m_lKind = 0x8100;
            description.m_code.m_wMarket = static_cast<WORD>(std::strtoul(category.GetString(), nullptr, 16));
            view->ShowDescription(description, TRUE, TRUE);
            view->LayoutWholeArea();
        }
    }
    frame->ActivateFrame(SW_SHOWNORMAL);
}
