// The program's page frames as the page framework asks for them
// (IPageFrames over the application's page templates, CVqDocManager and the
// page views). They install themselves in every program that links the page
// views' library (pages/CMakeLists.txt keeps their object), so that
// PageFrames() works on the real frames unless a test installs a stand-in;
// the composition root installs them again at start-up.
#pragma once

// Makes the program's page frames what PageFrames() answers for.
void InstallProgramPageFrames();
