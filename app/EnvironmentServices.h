// Small services of the environment that many windows share. The members
// of CEnvironment among them are declared with the class; this header holds
// the free functions.
#pragma once

// Appends an entry to error.dat in the program folder: "***DDHHMMSS***" of
// the local time, the bytes, then the four characters \r\n as text (no line
// break of its own, so entries stand on one line). Nothing for length < 1;
// a file that cannot be opened or created is given up silently.
void WriteErrorLog(const char* bytes, int length);

#include "platform/CString.h"

// The help text of key in HelpID.cfg of the Setting folder.
CString& GetHelpIdText(CString& text, const char* key);
