// A full memory barrier on every running thread of the process at once.
// Locks whose readers must stay cheap use it: a reader orders its own
// store and load with a compiler barrier alone, and the rare writer makes
// that order hold on every thread by calling ProcessWideBarrier.
#pragma once

namespace processbarrier {

// Whether ProcessWideBarrier works here (the first call registers the
// process with the system). Without it, readers need a real fence.
bool Available();

// Returns after every thread of the process has passed a full barrier.
// Only to be called where Available() said yes.
void ProcessWideBarrier();

}  // namespace processbarrier
