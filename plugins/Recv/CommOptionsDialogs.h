// The plug-in's two dialogs as the settings export runs them: mode 1 the
// connect dialog (ConnectDialog), mode 2 the server settings
// (ServerSettingsDialog), both over the Communication.ini that the program
// named when it initialised a connection.
#pragma once

#include <cstdint>

#include "app/PacketRecords.h"

// Remembers the file the program keeps the server lists in.
void SetCommIniPath(const char* path);
// Nonzero when the trader accepted: after 连接 the settings hold the chosen
// server (name, address, port, user and password).
int RunCommOptionsDialog(int mode, CommSettings* settings, intptr_t owner);
