// Environment variables of this process. Reading needs nothing beyond
// std::getenv; setting one is a system call and lives here.
#pragma once

namespace envvars {

// Sets (or replaces) the variable for this process and the programs it
// starts. False for a null argument or when the system refuses the name
// (empty, or holding '=').
bool Set(const char* name, const char* value);

}  // namespace envvars
