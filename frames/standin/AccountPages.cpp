#include "frames/standin/AccountPages.h"

namespace standin {

AccountPageCalls& AccountPages() {
    static AccountPageCalls calls;
    return calls;
}

void ResetAccountPages() { AccountPages() = AccountPageCalls{}; }

}  // namespace standin
