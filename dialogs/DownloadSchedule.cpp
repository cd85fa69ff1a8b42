/*
 * Keeps the one replaceable check in a function-local static, built on first use, so it can be
 * installed even during static initialisation.
 */
#include "dialogs/DownloadSchedule.h"

#include <utility>

namespace {
DownloadScheduleCheck& Installed() {
    static DownloadScheduleCheck check;
    return check;
}
}  // namespace

int CheckDownloadSchedule(int mode) {
    const DownloadScheduleCheck& check = Installed();
    return check ? check(mode) : 0;
}

DownloadScheduleCheck SetDownloadScheduleCheck(DownloadScheduleCheck check) {
    return std::exchange(Installed(), std::move(check));
}
