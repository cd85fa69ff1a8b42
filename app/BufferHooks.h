// The program-wide allocation hooks of ByteBuffer, as other records that
// hand blocks back to the program read them.
#pragma once

#include "app/ByteBuffer.h"

// The installed release hook, or null.
ByteBuffer::ReleaseHook InstalledReleaseHook();
