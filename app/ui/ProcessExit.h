// The forced end of this process, and the watchdog that uses it when the
// orderly shut-down hangs.
#pragma once

// Ends this process at once with exit code 0 through the process utilities
// (ForceExit with the own id), after writing the forced exit's success line
// "成功关闭 nProcess:<id>" to the process log.
void EndOwnProcess();

// Starts a watchdog: when the process is still running timeoutMs after this
// call, it ends the process with EndOwnProcess. A timeout of 0 or less arms
// nothing. The watchdog never holds the process open.
void ArmShutdownWatchdog(int timeoutMs);
