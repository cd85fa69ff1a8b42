// Files and folders by system path (GBK, '\' or '/', names resolved
// case-insensitively through platform/Path.h). Every call reports failure
// by its result only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

bool Exists(std::string_view systemPath);
bool IsFolder(std::string_view systemPath);
bool IsFile(std::string_view systemPath);

std::optional<uint64_t> FileSize(std::string_view systemPath);
// Last modification time, seconds since 1970 (UTC).
std::optional<int64_t> ModifiedTime(std::string_view systemPath);
// Size and modification time to the nanosecond, for caches.
struct Stamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    bool isFolder = false;
    bool operator==(const Stamp&) const = default;
};
std::optional<Stamp> GetStamp(std::string_view systemPath);
// The same for a native (UTF-8) path.
std::optional<Stamp> GetStampNative(const std::string& nativePath);
// Sets the last modification time (nanoseconds since 1970, UTC).
bool SetModifiedTimeNs(std::string_view systemPath, int64_t mtimeNs);

// A regular file that this process may execute.
bool IsExecutableFile(std::string_view systemPath);
// The target text of a symbolic link exactly as stored (native, UTF-8; may
// be relative to the link's folder); nullopt when the path is not a link.
std::optional<std::string> LinkTarget(std::string_view systemPath);
// The native path with every symbolic link and "."/".." resolved when the
// file exists, else the plain native form.
std::string CanonicalNative(std::string_view systemPath);
// Whether the path, or any folder between systemRoot and it, is a symbolic
// link (the root and the folders above it are not looked at). A path not
// inside systemRoot counts as linked: the caller must not write there.
bool HasLinkBelow(std::string_view systemRoot, std::string_view systemPath);

// Windows' read-only attribute maps to a file without the owner's write bit.
bool IsReadOnly(std::string_view systemPath);
bool SetReadOnly(std::string_view systemPath, bool readOnly);

// One level; fails when the parent is missing or the name exists.
bool CreateFolder(std::string_view systemPath);
// All missing levels; true when the folder exists afterwards.
bool CreateFolderTree(std::string_view systemPath);

// Deletes a file. As on Windows, a read-only file is not deleted.
bool DeleteFile(std::string_view systemPath);
// Removes an empty folder.
bool DeleteFolder(std::string_view systemPath);
// Removes a folder with everything in it, working on the names as stored
// (any bytes); a read-only file stays, and then the folders above it stay
// too and the result is false. A symbolic link, at the top or inside, is
// removed as a link and never followed. A missing path gives true.
bool DeleteTree(std::string_view systemPath);

// Deletes the files of a folder whose names match pattern (as
// MatchWildcard) and returns how many were deleted. Folders, and links to
// folders, are left alone; a read-only file stays. Names that have no GBK
// form count like any other.
int DeleteMatching(std::string_view folder, std::string_view pattern);

// Renames or moves; an existing file target is replaced.
bool Rename(std::string_view from, std::string_view to);
// Copies a file's bytes (through the atomic replace); with failIfExists an
// existing target is left alone and the result is false.
bool Copy(std::string_view from, std::string_view to, bool failIfExists = false);

// Whole-file read; false when the file cannot be read.
bool ReadAll(std::string_view systemPath, std::string& bytes);
// The same for a native (UTF-8) path.
bool ReadAllNative(const std::string& nativePath, std::string& bytes);

// Windows-style wildcard match of a file name: '*' and '?' (one character,
// double-byte characters whole), ASCII letters without regard to case;
// "*.*" matches every name.
bool MatchWildcard(std::string_view pattern, std::string_view name);

struct Entry {
    std::string name;  // GBK
    bool isFolder = false;  // a link to a folder counts as a folder
    bool isLink = false;    // a symbolic link (never entered by DeleteTree)
    uint64_t size = 0;
    int64_t mtime = 0;  // seconds since 1970
};
// The entries of a folder matching pattern, "." and ".." left out, in
// case-insensitive name order (ties in byte order), so listings are the
// same on every run. A name that has no GBK form is left out (it could not
// be named back); deletions of whole folders still remove such files.
std::vector<Entry> List(std::string_view folder, std::string_view pattern = "*");

// Creates a new empty file with a unique name in folder ("prefix" + random
// part + ".tmp") and returns its system path, or empty on failure.
std::string MakeTempFile(std::string_view folder, std::string_view prefix = "tmp");

// A class-library-style finder over List:
//   bool more = finder.FindFile("dir\\*.ini");
//   while (more) { more = finder.FindNextFile(); ... finder.GetFileName() ... }
// FindNextFile moves to the next entry and returns false when that entry is
// the last one.
class CFileFind {
public:
    bool FindFile(std::string_view pattern = "*.*");
    bool FindNextFile();
    void Close();

    std::string GetFileName() const;
    std::string GetFilePath() const;
    std::string GetFileTitle() const;
    bool IsDirectory() const;
    bool IsDots() const { return false; }  // "." and ".." are never listed
    uint64_t GetLength() const;

private:
    std::string m_folder;
    std::vector<Entry> m_entries;
    size_t m_next = 0;
    const Entry* m_current = nullptr;
};

}  // namespace files
