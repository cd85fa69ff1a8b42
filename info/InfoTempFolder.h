// The information client's per-user folders under the program folder:
// "Temp\<user>\<number>\" (read marks, received pop-ups). The user name
// comes from the server, so it must be a plain name inside Temp.
#pragma once

#include "platform/CString.h"

// "%sTemp\%s\%d\" under the program folder for a user name and a number,
// every level created; empty for an empty name, ".", "..", a name with a
// separator or a drive, or a number below 1.
CString TempFolderFor(const char* name, int number);

// The name the information folders are made under: the information login's
// user name, else the quote login's.
CString InfoFolderUserName();
