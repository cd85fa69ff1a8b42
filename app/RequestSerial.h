// The program-wide request serial: a signed byte that pages, grids and
// panels write into the index byte of their requests and compare with the
// index byte of answers. GUI thread only.
#pragma once

// Adds step to the serial (modulo 256, read as a signed byte) and returns
// the new value; step 0 reads the current serial.
int NextRequestSerial(int step);
// Callers that check serials consult this switch; it is always on.
inline int SerialCheckEnabled() { return 1; }
// Sets the serial (tests start from a known value).
void SetRequestSerialForTesting(int value);
