// Emptying a map of text keys to objects that the map owns.
#pragma once

#include <map>

#include "platform/CString.h"

// Deletes every non-null value (through its virtual destructor), then
// removes all entries.
template <typename T>
void DeleteMapObjects(std::map<CString, T*>& map) {
    for (auto& entry : map) delete entry.second;
    map.clear();
}
