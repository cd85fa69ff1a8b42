// Stand-ins for the account records' windows not built yet: the
// coin-consumption list, the account-settings parser and the prompt-list
// parser. Each records what it is given.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct AccountPageCalls {
    std::vector<std::string> accountSettings;   // ParseAccountSettings texts
    std::string coinDetailTitle;                // the consumption list's window title
    int coinDetailRows = 0;                     // rows appended to it
};

// The prompt texts the information client hands over (kind 1 holds texts).
struct PromptRecord {
    int kind = 1;
    std::vector<std::string> texts;
};
// Appends the record's texts; nothing for another kind or no record.
void ParsePromptList(const PromptRecord* record, std::vector<std::string>& out);
AccountPageCalls& AccountPages();
void ResetAccountPages();

}  // namespace standin
