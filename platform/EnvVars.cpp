/*
 * Hands the pair to setenv with overwriting on, once null pointers are refused.
 */
#include "platform/EnvVars.h"

#include <cstdlib>

namespace envvars {

bool Set(const char* name, const char* value) {
    if (!name || !value) return false;
    return ::setenv(name, value, 1) == 0;
}

}  // namespace envvars
