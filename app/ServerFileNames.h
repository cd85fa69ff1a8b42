// Names that a server or a server's file hands us for files we write: only
// a plain file name is taken, so a write stays in the folder it belongs to.
#pragma once

#include <string_view>

// Not empty, not "." or "..", no "..", no '\', '/' or ':' (whole characters:
// a GBK trail byte may be 0x5C) and no control characters. A refused name
// adds a run-log line naming it and what.
bool IsSafeServerFileName(std::string_view name, const char* what);
