// Where the file dialogs open when their caller names no folder.
#pragma once

// The folder a file dialog starts in when its caller gives no folder (a
// system path; the program folder, as a desktop shortcut's start folder
// would be): a bare file name it proposes lies in it. Empty: the process's
// working folder.
void SetFileDialogStartFolder(const char* systemPath);
