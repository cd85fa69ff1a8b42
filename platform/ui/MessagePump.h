// A bounded wait on the GUI thread: pending events run, except the user's
// input, which waits for later.
#pragma once

// Runs pending events except the user's input, then sleeps up to waitMs: a
// wait for an answer that must not let the trader change what is being
// waited on.
void AfxPumpMessagesExceptInput(int waitMs);
