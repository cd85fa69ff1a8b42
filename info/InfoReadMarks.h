// Read marks of the information service: per service number a text file
// "<number>.dat" in Temp\<user>\<number>\ holding the title line of every
// item read, one per line, each followed by CR LF. Files only grow.
#pragma once

#include <map>
#include <string>

#include "platform/CString.h"

using InfoReadMarks = std::map<std::string, int>;  // title line -> service number

// The read-mark file of the service number; empty when no folder can be made
// (a number below 1, no user). user: empty for InfoFolderUserName().
CString ReadMarkFilePath(int serviceNo, const char* user);

// Fills marks with the file's lines; the count, or -1 for no folder or a
// missing or empty file (marks then empty).
int LoadReadMarks(InfoReadMarks& marks, int serviceNo, const char* user);

// Appends the title line unless the file holds it: 1 when it is (now) in the
// file, 0 for an empty line or a file that cannot be written, -1 without a folder.
int SaveReadMark(const CString& titleLine, int serviceNo, const char* user);
