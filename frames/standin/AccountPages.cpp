/*
 * Keeps one shared record of calls and copies prompt texts out of kind 1 records.
 */
#include "frames/standin/AccountPages.h"

namespace standin {

AccountPageCalls& AccountPages() {
    static AccountPageCalls calls;
    return calls;
}

// Assigns in place, so references already taken stay valid.
void ResetAccountPages() { AccountPages() = AccountPageCalls{}; }

void ParsePromptList(const PromptRecord* record, std::vector<std::string>& out) {
    if (!record || record->kind != 1) return;
    out.insert(out.end(), record->texts.begin(), record->texts.end());
}

}  // namespace standin
