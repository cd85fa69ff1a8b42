// The program's page frames as the page framework asks for them
// (IPageFrames over the application's page templates, CVqDocManager and the
// page views). Installed at start-up, and whenever this library's file is
// linked, so that PageFrames() works on the real frames unless a test
// installs a stand-in.
#pragma once

// Makes the program's page frames what PageFrames() answers for.
void InstallProgramPageFrames();
