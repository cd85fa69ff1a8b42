// Stand-ins for the account pages of the information windows: the coin
// pop-up, the user information page, the coin-consumption list, the coin
// error page, the pop-up message page and the account-settings parser.
// Each records what it is given; the information windows replace them.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct AccountPageCalls {
    int coinPopupsClosed = 0;
    std::vector<std::string> accountSettings;   // ParseAccountSettings texts
    std::vector<std::pair<int, std::string>> userInfoPages;  // ShowUserInfoPage (value, text)
    std::string coinDetailTitle;                // the consumption list's window title
    int coinDetailRows = 0;                     // rows appended to it
    std::vector<std::string> coinErrors;        // ShowCoinErrorPage texts
    int hypertextTitleReloads = 0;
};
AccountPageCalls& AccountPages();
void ResetAccountPages();

}  // namespace standin
