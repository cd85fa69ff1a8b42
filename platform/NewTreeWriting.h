// Writing a whole new tree of files fast. A process that fills folders it
// makes itself and could make again (the demo data maker) may, while it
// does, skip what every other writer needs:
// - the two syncs of each atomic replace (the new file and its folder),
//   syncing the file system once when it is done; a replace stays whole for
//   readers either way;
// - the lookup of a missing name in another case: every folder
//   files::CreateFolder makes in that time is its own, and a name missing in
//   one of its own folders is taken as written instead of listing the
//   folder (only this process could have put another case there).
// Turning either off again restores the usual rule (and forgets the folders).
#pragma once

#include <string>
#include <string_view>

namespace atomicfile {
void SetSyncEachReplace(bool on);
// Flushes everything written to the file system that holds systemFolder;
// false when the folder cannot be opened or the flush fails.
bool SyncFileSystem(std::string_view systemFolder);
}  // namespace atomicfile

namespace path {
void SetOwnFoldersExact(bool on);
// Called by files::CreateFolder with each folder it made (native path).
void NoteFolderMade(const std::string& nativeFolder);
}  // namespace path
