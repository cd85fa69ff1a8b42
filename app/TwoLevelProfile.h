// The environment's two-level profile access (members of CEnvironment:
// ReadProfileString, WriteProfileString, ReadProfileSection ...) falls back
// to the main profile path of app/MainProfile.h when no file is given.
#pragma once

#include "app/MainProfile.h"
