// The timed-download scheduler as the main frame sees it: one call a second
// after start-up (mode -1) arms its checks. The scheduler itself belongs to
// the download side of the program, which installs its check here; until
// one is installed the call does nothing. The result is not used.
#pragma once

#include <functional>

using DownloadScheduleCheck = std::function<int(int mode)>;

int CheckDownloadSchedule(int mode);
// Installs the check; null restores the one that does nothing. The previous.
DownloadScheduleCheck SetDownloadScheduleCheck(DownloadScheduleCheck check);
