/*
 * Issues Linux membarrier system calls, registering the process once and keeping that outcome for
 * later callers.
 */
#include "platform/ProcessBarrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace processbarrier {

namespace {

long Membarrier(int command) { return syscall(__NR_membarrier, command, 0, 0); }

bool Register() {
    const long supported = Membarrier(MEMBARRIER_CMD_QUERY);
    // The query yields a bit mask of supported commands, or -1 on error.
    if (supported < 0 || !(supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) return false;
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}

}  // namespace

bool Available() {
    static const bool available = Register();
    return available;
}

// Without the registration the kernel answers EPERM and no barrier happens.
void ProcessWideBarrier() { Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED); }

}  // namespace processbarrier
