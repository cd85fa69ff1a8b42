/*
 * Adapts the information dialog to the interface through which bars embed an HTML page.
 * InstallHtmlBarPages registers MakeBarPage as the maker; the base constructor resolves the page
 * and creates the window, and later calls from the bar reach the page's view. Pages with a window
 * are kept in one shared list, which the state probe reads. Such a page owns itself: destroying
 * its window clears the bar's slot and deletes the object, so the bar must not delete it.
 */
#include "html/browser/HtmlBarPageDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bars/IndexTickerTable.h"
#include "html/views/VqHtmlView.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/StateProbe.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_htmlBarPageDlgTemplate([] {
    DialogTemplate menuBar;
    menuBar.id = CHtmlBarPageDlg::IDD_MENU_BAR;
    menuBar.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
    menuBar.faceName = "宋体";
    menuBar.pointSize = 9;
    menuBar.rect = RECT{0, 0, 300, 20};
    RegisterDialogTemplate(std::move(menuBar));
});

// Must accept the same prefixes as IsWebName in HtmlInfoDlg.cpp, which decides whether a page name
// was resolved as an address or as a file.
bool IsAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    return lower.Find("http://") == 0 || lower.Find("www.") == 0;
}

// Any id other than the menu bar's, the pop-up's included, becomes the plain bar template, so an
// embedded page is a child window.
UINT TemplateOf(UINT requested) {
    return requested == CHtmlBarPageDlg::IDD_MENU_BAR ? requested : static_cast<UINT>(CHtmlInfoDlg::IDD_BAR);
}

// The pointers are not owned. The constructor adds a page and PostNcDestroy removes it.
std::vector<CHtmlBarPageDlg*>& LivePages() {
    static std::vector<CHtmlBarPageDlg*> pages;
    return pages;
}

// The text of the body between the first start marker and the next end
// marker, without tags.
std::string SectionText(const std::string& body, const char* start, const char* end) {
    size_t at = body.find(start);
    if (at == std::string::npos) return {};
    // The start marker is only the beginning of a tag, so its attributes are skipped up to ">".
    // "<td id=vq width=9>A <b>5</b></td>" gives "A 5".
    at = body.find('>', at);
    const size_t stop = at == std::string::npos ? std::string::npos : body.find(end, at);
    if (stop == std::string::npos) return {};
    std::string text;
    bool inTag = false;
    for (size_t i = at + 1; i < stop; ++i) {
        if (body[i] == '<') inTag = true;
        else if (body[i] == '>') inTag = false;
        else if (!inTag) text += body[i];
    }
    return text;
}

// The probe's view of the bars' pages: for each, "page|loaded|x,y,w,h|the
// ticker cell's text|the marquee's text", separated by ";".
std::string BarPagesProbe() {
    std::string text;
    for (CHtmlBarPageDlg* page : LivePages()) {
        if (!page->GetSafeHwnd()) continue;
        const std::string address = page->PageAddress().GetString();
        const std::string body = page->GetView() ? std::string(page->GetView()->GetBodyText().GetString()) : std::string();
        CRect r;
        page->GetWindowRect(&r);
        char place[64];
        std::snprintf(place, sizeof place, "%d,%d,%d,%d", r.left, r.top, r.Width(), r.Height());
        if (!text.empty()) text += ";";
        // Without a backslash the search gives npos, and npos + 1 is 0, so a web address is kept
        // whole.
        text += gbk::ToUtf8(address.substr(address.find_last_of('\\') + 1)) + "|" + (page->IsLoaded() ? "1" : "0") +
                "|" + place + "|" + gbk::ToUtf8(SectionText(body, "<td id=vq", "</td>")) + "|" +
                gbk::ToUtf8(SectionText(body, "<MARQUEE", "</MARQUEE>"));
    }
    return text;
}

IHtmlPageDialog* MakeBarPage(const HtmlPageDialogParams& params) {
    auto* dialog = new CHtmlBarPageDlg(params);
    if (dialog->GetSafeHwnd()) return dialog;
    // Self-deletion in PostNcDestroy is for pages that got a window; one without is not in the
    // list and is freed here.
    delete dialog;
    return nullptr;
}

}  // namespace

// The base gets no holder because the bar's slot has another pointer type; it is kept in m_slot
// instead. The window is created inside the base constructor, before m_slot is set and before this
// class's overrides take effect.
CHtmlBarPageDlg::CHtmlBarPageDlg(const HtmlPageDialogParams& params)
    : CHtmlInfoDlg(params.parent, nullptr, params.page.GetString(), params.face, params.subFace,
                   TemplateOf(params.templateId), params.show ? TRUE : FALSE),
      m_slot(params.ownerSlot) {
    if (GetSafeHwnd()) LivePages().push_back(this);
}

void CHtmlBarPageDlg::Navigate(const CString& page) {
    // The page the dialog was made with is already on its way.
    if (GetView() && ResolvePageAddress(page.GetString(), Face(), Kind()) == PageAddress()) return;
    SetPageName(page.GetString());
}

bool CHtmlBarPageDlg::HasPage() const {
    const CString& address = PageAddress();
    return !address.IsEmpty() && (IsAddress(address) || files::IsFile(address.view()));
}

bool CHtmlBarPageDlg::UpdateQuoteTicker(const TickerCell* cells, int count) {
    CVqHtmlView* view = GetView();
    if (!view || !cells) return false;
    // Sized once before addresses are taken: growing the vector later would leave the pointers
    // dangling. A negative count is treated as 0.
    std::vector<StatusBarCell> texts(static_cast<size_t>(std::max(count, 0)));
    std::vector<const StatusBarCell*> pointers;
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i].text = cells[i].text;
        pointers.push_back(&texts[i]);
    }
    view->UpdateQuoteTicker(pointers);
    return true;
}

bool CHtmlBarPageDlg::UpdateNewsMarquee() {
    CVqHtmlView* view = GetView();
    return view && view->UpdateNewsMarquee();
}

// The slot is cleared only while it still names this page, as the bar may have put another one
// there. The slot itself must outlive the page. Deletion comes last because the base call still
// uses the object.
void CHtmlBarPageDlg::PostNcDestroy() {
    std::erase(LivePages(), this);
    if (m_slot && *m_slot == static_cast<IHtmlPageDialog*>(this)) *m_slot = nullptr;
    CHtmlInfoDlg::PostNcDestroy();
    delete this;
}

void InstallHtmlBarPages() {
    SetHtmlPageDialogMaker(&MakeBarPage);
    // The probe field exists only when the environment names a probe path.
    if (!stateprobe::PathFromEnvironment().empty()) stateprobe::RegisterField("html.bars", &BarPagesProbe);
}
