/*
 * Counts the dialog requests in one process-wide record, which the reset replaces with a
 * default-built one.
 */
#include "frames/standin/InfoClientDialogs.h"

#include "frames/standin/PendingWindows.h"

namespace standin {

InfoClientCalls& InfoClient() {
    static InfoClientCalls calls;
    return calls;
}

void ResetInfoClient() { InfoClient() = InfoClientCalls{}; }

void ShowUserGradeModal() { ++InfoClient().userGradeShows; }

}  // namespace standin
