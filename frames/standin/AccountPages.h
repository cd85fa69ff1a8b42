// Stand-ins for the account pages of the information windows: the coin
// pop-up, the user information page, the coin-consumption list, the coin
// error page, the pop-up message page, the account-settings parser and the
// prompt-list parser. Each records what it is given; the information
// windows replace them.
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
    std::vector<std::pair<int, std::string>> popupMessages;  // ShowPopupMessagePage (text, value)
};

// The prompt texts the information client hands over (kind 1 holds texts).
struct PromptRecord {
    int kind = 1;
    std::vector<std::string> texts;
};
// Appends the record's texts; nothing for another kind or no record.
void ParsePromptList(const PromptRecord* record, std::vector<std::string>& out);
// The pop-up message page with a text and a value.
void ShowPopupMessagePage(int ignored, const std::string& text, int value);
AccountPageCalls& AccountPages();
void ResetAccountPages();

}  // namespace standin
