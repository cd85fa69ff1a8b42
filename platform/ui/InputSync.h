// A way for the end-to-end tests to know that the program has handled the
// real input they sent, instead of sleeping for a guessed while.
//
// After its keys or clicks, a test sends the client message
// "_CORVEL_INPUT_SYNC" (format 32, data[0] a number) to any window of the
// program. The X server queues it behind the input it has already taken, so
// when the program reads it every event before it has been read too. The
// program then lets its queues run empty (posted messages, paints, timers
// due within a few milliseconds), makes a round trip to the X server so that
// what it drew has arrived there, and writes the number as the state probe's
// field "input.sync" at once.
//
// Installed only when the state probe is on (CORVEL_E2E_PROBE); without a
// connection to an X server it does nothing.
#pragma once

namespace inputsync {

void Install();

}  // namespace inputsync
