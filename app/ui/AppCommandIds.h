// The command ids of the application object's own commands (new page,
// open, print set-up, recent files, new window, about, exit).
#pragma once

#include "platform/WinTypes.h"

constexpr UINT ID_APP_ABOUT_COMMAND = 57664;
constexpr UINT ID_FILE_NEW_COMMAND = 57600;
constexpr UINT ID_FILE_OPEN_COMMAND = 57601;
constexpr UINT ID_FILE_PRINT_SETUP_COMMAND = 57606;
constexpr UINT ID_FILE_MRU_FIRST = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_WINDOW_NEW_COMMAND = 57613;
constexpr UINT ID_APP_EXIT_COMMAND = 57665;
