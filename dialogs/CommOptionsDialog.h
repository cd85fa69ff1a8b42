// The communication options of the main server class's connection.
#pragma once

// The dialog is the communication plug-in's; the result of reading the site
// block again, 0 without a connection (or without the communication
// plug-in, which the trader is told).
int ShowCommOptionsDialog();
