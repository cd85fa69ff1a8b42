// Gives the top bar buttons their actions in the frames (page layouts,
// page groups, link commands, the information tree bar).
#pragma once

void InstallTopBarActions();
