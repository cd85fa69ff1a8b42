// Stand-in for the tray icon's connection activity: it records what it is
// given. The main frame replaces it.
#pragma once

#include <vector>

namespace standin {

// The connection activity shown by the tray icon (0 active, -1 failed).
void SetTrayActivity(int activity);
std::vector<int>& TrayActivities();

}  // namespace standin
