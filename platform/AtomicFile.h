// Atomic whole-file replace: the new bytes go to a sibling temp file, are
// flushed to disk, and the temp file is renamed over the target, so a
// reader sees the old file or the new one, never a part. Every writer that
// replaces a whole file uses this.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace atomicfile {

// Replaces (or creates) the file at systemPath with bytes. The folder must
// exist. Returns false, and leaves any old file untouched, on failure.
bool WriteFile(std::string_view systemPath, std::string_view bytes);

// The same for a file that arrived from outside: a target that is a
// symbolic link or no regular file is refused (never followed), and the
// file is written 0600, never executable, whatever it replaces. Whether a
// folder on the way is a link is the caller's check (files::HasLinkBelow).
bool WritePrivateFile(std::string_view systemPath, std::string_view bytes);

// A replace cut short (the program killed between writing and renaming)
// leaves its temp file (".<name>.tmp-XXXXXX") behind. Removes every such
// file under systemFolder, in its sub-folders too, last written before
// beforeNs (nanoseconds since the epoch, the running copy's start: its own
// saves are never touched). Returns the native paths removed.
std::vector<std::string> RemoveLeftoverTemps(std::string_view systemFolder, int64_t beforeNs);

// The same for one folder (native path, no sub-folders) that other copies
// of the program may write into at the same time: a temp file is removed
// only when it was last written before beforeNs and no writer holds its
// lock (a writer holds it from creating the temp file to closing it).
// Every replace runs this once per process on the folder it writes into,
// with the process's start, before its first temp file there.
std::vector<std::string> RemoveAbandonedTemps(std::string_view nativeFolder, int64_t beforeNs);

// Told the native path of every temp file the first save into a folder
// removed (the program keeps them in its run log).
void SetLeftoverRemovalSink(std::function<void(const std::string& nativePath)> sink);

}  // namespace atomicfile

// A CFile that writes to a sibling temp file and replaces the target on
// Commit (or Close). Without a Commit or Close, for example when an
// exception unwinds past it, the target is left as it was.
class CAtomicFile : public CFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile() override;

    // Only write access makes sense; modeCreate is implied.
    BOOL Open(const char* path, UINT flags = modeCreate | modeWrite) override;
    BOOL Write(const void* buffer, UINT count) override;
    // Flushes and renames over the target; FALSE when any write failed.
    BOOL Commit();
    // Commits; use Commit to see the result.
    void Close() override;
    // Drops the temp file; the target is left alone.
    void Abort();

private:
    std::string m_nativeTarget;
    std::string m_nativeTemp;
    bool m_failed = false;
};
