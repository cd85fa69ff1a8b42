// The end of a session as Linux announces it: SIGTERM (logout, shutdown,
// `kill`), SIGHUP (the terminal went away) and SIGINT (Ctrl+C). The program
// treats each like the end-of-session message of a desktop: no question to
// the user, the orderly exit steps, exit code 0.
//
// The signal handler itself only writes the signal's number to a pipe. A
// watcher thread reads it, puts the default action back for the three
// signals (so a second signal during the exit steps ends the process at
// once) and calls onEnd, which hands the close to the GUI thread.
#pragma once

#include <functional>

namespace sessionend {

// Installs the handlers; onEnd runs once, on the watcher thread, for the
// first of the signals. False when the pipe or a handler cannot be set up
// (the signals then keep their default action). Installing again replaces
// onEnd.
bool Install(std::function<void()> onEnd);

}  // namespace sessionend
