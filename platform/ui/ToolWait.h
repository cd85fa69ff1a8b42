// The short wait after a drawing tool is chosen: a message loop of its own
// that dispatches everything as usual until the thread's first mouse move,
// left-button press or release, key press or right-button release arrives;
// that message ends the wait and is taken away undelivered. Waits nest (the
// innermost takes the message); a quit ends them all. GUI thread only.
#pragma once

void RunToolWait();
// Whether a tool wait is running.
bool IsInToolWait();
