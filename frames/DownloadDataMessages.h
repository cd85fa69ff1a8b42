// The page frame's side of data downloads and install jobs
// ("NUV_DOWNLOADDATA_MSG", CVqChildFrame::OnDownloadDataMessage): the notify
// windows that jobs report to. The program-wide processing flag, which is
// also the continue flag of the running job, is the wait window's
// BackgroundJobActive (1 while a job runs, set by its start report; 0 asks
// the job to stop).
#pragma once


#include "platform/ui/Messages.h"

class InstallNotifyWindow;

// The notify object that sends a job's messages to window (one per window,
// kept for the run): "NUV_DOWNLOADDATA_MSG" on the GUI thread while the
// window exists, nothing afterwards.
InstallNotifyWindow* GetWindowInstallNotify(HWND window);
// How many job threads have finished (tests wait for it).
int GetFinishedDownloadJobs();
