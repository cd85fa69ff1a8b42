// Program-wide watchers of user input: every key and mouse message (client
// and non-client) reaches each observer before it is translated or
// dispatched to its window. Observers only look; they cannot swallow input.
// All of it runs on the GUI thread.
#pragma once

#include "platform/ui/Messages.h"

using InputObserver = void (*)(const MSG& msg);

// Adding an observer twice keeps one entry; removing an unknown one does nothing.
void AddInputObserver(InputObserver observer);
void RemoveInputObserver(InputObserver observer);

// TRUE for key messages, client mouse messages and non-client mouse messages.
BOOL IsInputMessage(UINT message);
