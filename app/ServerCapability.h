// The capability word of the quote server, set from the login answer.
// Bit 0x2000: the server delivers the standard bar periods directly.
#pragma once

#include "platform/WinTypes.h"

constexpr WORD kServerDeliversStandardPeriods = 0x2000;

WORD GetServerCapabilityWord();
void SetServerCapabilityWord(WORD word);
