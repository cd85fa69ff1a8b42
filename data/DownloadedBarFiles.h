// Saving a downloaded bar answer into its local file: written aside and put
// in place whole (its folder made first), or merged over the stored bars.
#pragma once

#include <string_view>

#include "platform/CString.h"

// A whole answer replaces the file. A merge puts the answer's bars over the
// stored ones from the first answer date on; a file that cannot be read or
// does not hold whole records is replaced by the answer. False when nothing
// was written.
bool SaveDownloadedBars(const CString& path, std::string_view bytes, bool merge);
