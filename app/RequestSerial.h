// The program-wide one-byte request serial that groups the requests of one
// round, and the modification date of a file as a request stamp.
#pragma once

#include <cstdint>

// Adds step to the serial and returns the new value; step 0 reads it.
int NextRequestSerial(int step);

// The file's modification date in local time as yyyymmdd; 0 when the file
// does not exist.
int32_t GetFileDateYmd(const char* path);
