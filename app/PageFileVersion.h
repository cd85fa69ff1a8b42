// The version of the page file being stored or loaded. The page document
// sets it while it serialises (7 when storing, the file's own version when
// loading); records stored inside page files read it to pick their form.
#pragma once

#include "platform/WinTypes.h"

WORD GetPageFileVersion();
void SetPageFileVersion(WORD version);
