// The run log: "runlog.dat" in the Setting folder, one line per entry,
// "yyyy-mm-dd hh:mm:ss<TAB>text\r\n" in local time. The file is opened by the
// first entry that finds it closed and stays open; a file that has grown
// beyond 1,048,576 bytes is emptied before the next entry. Entries may come
// from any thread: opening, emptying and appending are done under one lock.
#pragma once

// Appends one line; when the file cannot be opened the entry is dropped and
// the next entry tries again.
void AppendRunLog(const char* text);

// Closes the file (at shut-down, or when the program folder changes).
void CloseRunLog();
