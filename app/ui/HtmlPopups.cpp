/*
 * Forwards each pop-up call to the matching function in one shared HtmlPopupOpeners, testing it
 * first because calling an empty std::function throws.
 */
#include "app/ui/HtmlPopups.h"

HtmlPopupOpeners& GetHtmlPopupOpeners() {
    // Made on the first call, so openers can be installed even during static initialisation.
    static HtmlPopupOpeners openers;
    return openers;
}

BOOL PopJinBiPage(const NamedPopupRecord* record, int flag) {
    const auto& open = GetHtmlPopupOpeners().popJinBi;
    return open ? open(record, flag) : FALSE;
}

BOOL ShowMessagePopup(const char* text) {
    const auto& open = GetHtmlPopupOpeners().showMessage;
    return open ? open(text) : FALSE;
}

BOOL PopUserInfoPage(int flag) {
    const auto& open = GetHtmlPopupOpeners().showUserInfo;
    return open ? open(flag) : FALSE;
}

BOOL PopJinBiErrorPage(const char* text) {
    const auto& open = GetHtmlPopupOpeners().showCoinError;
    return open ? open(text) : FALSE;
}

BOOL CloseJinBiPage() {
    const auto& close = GetHtmlPopupOpeners().closeCoin;
    return close ? close() : FALSE;
}
