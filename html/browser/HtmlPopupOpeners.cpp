// The pop-up pages of the HTML information dialog: one window per kind,
// reused while it lives; each call stores its data and restarts the
// one-second placement.
#include <cstring>
#include <map>
#include <string>

#include "app/ui/HtmlPopups.h"
#include "html/browser/HtmlInfoDlg.h"
#include "html/views/VqHtmlView.h"
#include "platform/StateProbe.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kPopupFace = 1;

std::map<int, CHtmlInfoDlg*>& Popups() {
    static std::map<int, CHtmlInfoDlg*> popups;
    return popups;
}

// The kind's window, made when missing (null when it cannot be made);
// refresh: an existing window reloads its page.
CHtmlInfoDlg* Popup(int kind, const char* page, CWnd* parent, bool refresh) {
    CHtmlInfoDlg*& slot = Popups()[kind];
    if (slot && slot->GetSafeHwnd()) {
        if (refresh) slot->RefreshPage();
        return slot;
    }
    auto* dialog = new CHtmlInfoDlg(parent, &slot, page, kPopupFace, kind, CHtmlInfoDlg::IDD_POPUP, FALSE);
    if (!dialog->GetSafeHwnd()) {
        slot = nullptr;
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void SetStrip(CHtmlInfoDlg* dialog) {
    if (dialog && dialog->GetView()) dialog->GetView()->SetDragMode(kHtmlDragOwnerStrip);
}

}  // namespace

CHtmlInfoDlg* CHtmlInfoDlg::OpenPopup(int kind) {
    auto it = Popups().find(kind);
    return it != Popups().end() && it->second && it->second->GetSafeHwnd() ? it->second : nullptr;
}

CHtmlInfoDlg* CHtmlInfoDlg::ShowMessagePopup(const char* text) {
    // The text goes into the page when it loads: the window is made without
    // a page, given the text, then sent to its page.
    CHtmlInfoDlg* dialog = Popup(kMessage, nullptr, nullptr, false);
    if (!dialog) return nullptr;
    dialog->SetDisplayText(text ? text : "");
    dialog->SetPageName("PopupMsg.htm");
    dialog->ArmPlacement();
    return dialog;
}

CHtmlInfoDlg* CHtmlInfoDlg::ShowMessageListPopup(const BYTE* record, int kind) {
    const CHtmlInfoDlg* open = OpenPopup(kind);
    const bool visible = open && open->IsWindowVisible();
    CHtmlInfoDlg* dialog = Popup(kind, nullptr, AfxGetMainWnd(), false);
    if (!dialog) return nullptr;
    dialog->SetMessageRecord(record);
    // The record's text: its first 8 bytes, up to a zero.
    std::string display;
    if (record) display.assign(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 8));
    dialog->SetDisplayText(display.c_str());
    dialog->SetPageName("PopupMsg.htm");
    SetStrip(dialog);
    if (!visible) dialog->ArmPlacement();
    return dialog;
}

CHtmlInfoDlg* CHtmlInfoDlg::PopJinBiPage(const NamedPopupRecord* record, int flag) {
    if (flag == 0) return OpenPopup(kCoin);
    CHtmlInfoDlg* dialog = Popup(kCoin, nullptr, AfxGetMainWnd(), false);
    if (!dialog) return nullptr;
    dialog->SetSystemRecord(record);
    dialog->SetPageName("PopJinBi.htm");
    SetStrip(dialog);
    dialog->ArmPlacement();
    return dialog;
}

CHtmlInfoDlg* CHtmlInfoDlg::PopUserInfoPage(int flag) {
    if (flag == 0) return OpenPopup(kUser);
    CHtmlInfoDlg* dialog = Popup(kUser, "PopUserInfo.htm", AfxGetMainWnd(), true);
    if (dialog) dialog->ArmPlacement();
    return dialog;
}

CHtmlInfoDlg* CHtmlInfoDlg::PopJinBiErrorPage(const char* text) {
    CHtmlInfoDlg* dialog = Popup(kCoinError, nullptr, AfxGetMainWnd(), false);
    if (!dialog) return nullptr;
    dialog->SetDisplayText(text ? text : "");
    dialog->SetPageName("PopJinBiError.htm");
    SetStrip(dialog);
    dialog->ArmPlacement();
    return dialog;
}

CHtmlInfoDlg* CHtmlInfoDlg::PopChongZhiPage() {
    CHtmlInfoDlg* dialog = Popup(kRecharge, "PopChongZhi.htm", AfxGetMainWnd(), true);
    SetStrip(dialog);
    if (dialog) dialog->ArmPlacement();
    return dialog;
}

// The probe's view of the shown pop-ups: "kind:left,top,width,height" for
// each visible one, separated by ";".
static std::string PopupProbe() {
    std::string text;
    for (const auto& [kind, dialog] : Popups()) {
        if (!dialog || !dialog->GetSafeHwnd() || !dialog->IsWindowVisible()) continue;
        CRect r;
        dialog->GetWindowRect(&r);
        if (!text.empty()) text += ";";
        text += std::to_string(kind) + ":" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                std::to_string(r.Width()) + "," + std::to_string(r.Height());
    }
    return text;
}

void InstallHtmlPopups() {
    if (!stateprobe::PathFromEnvironment().empty()) stateprobe::RegisterField("html.popups", &PopupProbe);
    HtmlPopupOpeners& openers = GetHtmlPopupOpeners();
    openers.popJinBi = [](const NamedPopupRecord* record, int flag) {
        return CHtmlInfoDlg::PopJinBiPage(record, flag) ? TRUE : FALSE;
    };
    openers.showMessage = [](const char* text) { return CHtmlInfoDlg::ShowMessagePopup(text) ? TRUE : FALSE; };
    openers.showUserInfo = [](int flag) { return CHtmlInfoDlg::PopUserInfoPage(flag) ? TRUE : FALSE; };
    openers.showCoinError = [](const char* text) { return CHtmlInfoDlg::PopJinBiErrorPage(text) ? TRUE : FALSE; };
    openers.closeCoin = [] {
        CHtmlInfoDlg* coin = CHtmlInfoDlg::PopJinBiPage(nullptr, 0);
        if (!coin) return FALSE;
        ClosePopup(coin);
        return TRUE;
    };
}
