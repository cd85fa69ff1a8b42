/*
 * Appends each reported value to one process-wide list, handed out by reference.
 */
#include "frames/standin/TrayActivity.h"

namespace standin {

namespace {
std::vector<int> g_tray;
}  // namespace

void SetTrayActivity(int activity) { g_tray.push_back(activity); }
std::vector<int>& TrayActivities() { return g_tray; }

}  // namespace standin
