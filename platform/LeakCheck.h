// Objects kept on purpose until the process ends.
#pragma once

namespace platform {

// Tells the leak checker of a sanitizer build that the heap object `object`
// points into is kept until the process ends, with everything it holds:
// neither is reported, even after the library whose static pointed to it is
// unloaded. Does nothing in other builds.
void KeepUntilExit(const void* object);

}  // namespace platform
