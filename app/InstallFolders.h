// The folders the trader installs programs and libraries into, the only
// places a program is started or a library loaded from when its path came
// from a settings file or an answer: the program folder itself (its own
// files, not its subfolders, where answers are stored) and the executable's
// folder, plus "ExternDll\", "ExternExeProgram\" and "XiaDan\" with their
// subfolders. Registered once at start-up, after the program folder is known.
#pragma once

void RegisterInstallFolders();
