// Resources of other types than strings, menus, accelerators and pictures,
// kept as the raw bytes their readers expect (a tool-bar resource, type 241,
// is read as stored). Defined in code beside their owner, like the rest of
// the resource table. Thread-safe; later registrations replace earlier ones.
#pragma once

#include <string>

#include "platform/WinTypes.h"

#define RT_TOOLBAR 241

void RegisterCustomResource(UINT type, UINT id, std::string bytes);
// Null when the resource is unknown; the pointer stays valid until the same
// type and id are registered again.
const std::string* FindCustomResource(UINT type, UINT id);
