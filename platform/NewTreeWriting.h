// Writing a whole new tree of files fast. A process that fills folders it
// makes itself and could make again (the demo data maker) may, while a
// NewTreeWriting lives, skip what every other writer needs:
// - the two syncs of each atomic replace (the new file and its folder),
//   syncing the file system once when it is done; a replace stays whole for
//   readers either way;
// - the lookup of a missing name in another case: every folder
//   files::CreateFolder makes in that time is its own, and a name missing in
//   one of its own folders is taken as written instead of listing the
//   folder (only this process could have put another case there).
// The switches are process-wide, so they live exactly as long as the scope
// objects: when the last one ends (also on an exception's way out) the
// usual rule is back and its folders are forgotten.
#pragma once

#include <string>
#include <string_view>

class NewTreeWriting {
public:
    NewTreeWriting();
    ~NewTreeWriting();
    NewTreeWriting(const NewTreeWriting&) = delete;
    NewTreeWriting& operator=(const NewTreeWriting&) = delete;

    // Whether a scope is open (each replace then skips its syncs).
    static bool Active();
    // Called by files::CreateFolder with each folder it made (native path);
    // kept only while a scope is open.
    static void NoteFolderMade(const std::string& nativeFolder);
    // Whether a folder (native, ending in '/') was made in the open scopes.
    static bool IsOwnFolder(const std::string& folderWithSlash);
};

namespace atomicfile {
// Flushes everything written to the file system that holds systemFolder;
// false when the folder cannot be opened or the flush fails.
bool SyncFileSystem(std::string_view systemFolder);
}  // namespace atomicfile
