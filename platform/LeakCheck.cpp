#include "platform/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

void KeepUntilExit(const void* object) {
#if defined(__SANITIZE_ADDRESS__)
    // An ignored block is also a root: what it points to is reachable.
    if (object) __lsan_ignore_object(object);
#else
    (void)object;
#endif
}

}  // namespace platform
