// The capability word of the quote server, set from the login answer.
// Bit 0x2000: the server delivers the standard bar periods directly.
#pragma once

#include "platform/WinTypes.h"

constexpr WORD kServerDeliversStandardPeriods = 0x2000;

WORD GetServerCapabilityWord();
void SetServerCapabilityWord(WORD word);

// The per-class capability table set at login: for each server class 0-7
// the class's own bit of this word says whether its server answers the
// extended code list (class 1 bit 0, 2 bit 3, 4 bit 4, 5 bit 1, 6 bit 2).
DWORD GetClassCapabilityBits();
void SetClassCapabilityBits(DWORD bits);
// Whether the class's capability bit is set; 0 for classes without one.
int ServerClassHasCapability(int serverClass);
