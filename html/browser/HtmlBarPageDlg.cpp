#include "html/browser/HtmlBarPageDlg.h"

#include <algorithm>
#include <vector>

#include "bars/IndexTickerTable.h"
#include "html/views/VqHtmlView.h"
#include "platform/FileSystem.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_template([] {
    DialogTemplate menuBar;
    menuBar.id = CHtmlBarPageDlg::IDD_MENU_BAR;
    menuBar.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
    menuBar.faceName = "宋体";
    menuBar.pointSize = 9;
    menuBar.rect = RECT{0, 0, 300, 20};
    RegisterDialogTemplate(std::move(menuBar));
});

bool IsAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    return lower.Find("http://") == 0 || lower.Find("www.") == 0;
}

UINT TemplateOf(UINT requested) {
    return requested == CHtmlBarPageDlg::IDD_MENU_BAR ? requested : static_cast<UINT>(CHtmlInfoDlg::IDD_BAR);
}

IHtmlPageDialog* MakeBarPage(const HtmlPageDialogParams& params) {
    auto* dialog = new CHtmlBarPageDlg(params);
    if (dialog->GetSafeHwnd()) return dialog;
    delete dialog;
    return nullptr;
}

}  // namespace

CHtmlBarPageDlg::CHtmlBarPageDlg(const HtmlPageDialogParams& params)
    : CHtmlInfoDlg(params.parent, nullptr, params.page.GetString(), params.face, params.subFace,
                   TemplateOf(params.templateId), params.show ? TRUE : FALSE),
      m_slot(params.ownerSlot) {}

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

void CHtmlBarPageDlg::PostNcDestroy() {
    if (m_slot && *m_slot == static_cast<IHtmlPageDialog*>(this)) *m_slot = nullptr;
    CHtmlInfoDlg::PostNcDestroy();
    delete this;
}

void InstallHtmlBarPages() { SetHtmlPageDialogMaker(&MakeBarPage); }
