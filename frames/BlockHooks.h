// The window half of the block operations: block changes are told to the
// active page frame ("Compile Data" with wParam 45), from whichever thread
// changed the block.
#pragma once

// Installs the notifier the block operations call after a change.
void InstallBlockHooks();
