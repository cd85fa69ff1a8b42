// Names the frames of a crash report: function, file and line of each frame,
// read from the modules' symbol and line tables by the system's line-table
// reader (addr2line, found on the PATH when the reporter is installed), run
// as a child process from inside the signal handler. Without the reader,
// or when it takes longer than a few seconds, a frame keeps its module and
// the offset in it, which the same reader names later.
#pragma once

#include "platform/CrashThreadStacks.h"

namespace crashsymbols {

// Looks for the reader; called outside any signal handler.
void Prepare();

// Writes every thread's stack to fd, one line per frame:
//   "  #3  00007F12345678AB  Function(int) at /src/file.cpp:42  [module+0x1A2B]"
// followed by "        (inlined by) ..." lines where the tables know them.
// Async-signal-safe apart from the child process it starts.
void WriteStacks(int fd, const crashstacks::ThreadStack* stacks, int count);

}  // namespace crashsymbols
