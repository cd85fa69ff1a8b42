// Deleting the files of one extension in a folder (temporary files at exit).
#pragma once

// Deletes every file of folder (system path, ending with a separator or
// not) whose extension is extension (".tmp"; letters in either case);
// folders are left. The number deleted.
int DeleteFilesByExtension(const char* folder, const char* extension);
