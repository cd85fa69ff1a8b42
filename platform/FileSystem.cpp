/*
 * Implements the path-based file calls over POSIX. A system path first becomes a native one
 * through path::ToNative; questions about a file then go through StatNative, which follows
 * symbolic links, while DeleteFile and the tree removal use lstat and handle a link as itself.
 * Names read from a folder are turned back into GBK before MatchWildcard sees them. CFileFind
 * keeps a whole List result and steps through it, so it shows the folder as it was when FindFile
 * ran.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/GbkText.h"
#include "platform/NewTreeWriting.h"
#include "platform/Path.h"

namespace files {

namespace {

// stat follows links, so Exists, IsFile and the others built on this describe a link's target, and
// a dangling link counts as missing.
bool StatNative(const std::string& native, struct stat& st) { return !native.empty() && ::stat(native.c_str(), &st) == 0; }

bool StatSystem(std::string_view systemPath, struct stat& st) { return StatNative(path::ToNative(systemPath), st); }

// Only regular files can be read-only in this sense, never folders or links. Mode 0444 lacks the
// owner's write bit (0200) and gives true; 0644 gives false.
bool IsReadOnlyMode(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Depth-first removal of native; false when something stayed.
bool RemoveTreeNative(const std::string& native) {
    struct stat st {};
    // Something already gone counts as removed, so an entry that vanishes after readdir named it
    // is no failure.
    if (::lstat(native.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        if (IsReadOnlyMode(st)) return false;
        return ::unlink(native.c_str()) == 0;
    }
    if (DIR* d = ::opendir(native.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string_view n(e->d_name);
            if (n == "." || n == "..") continue;
            // The result can be ignored: whatever stays inside makes the rmdir below fail, which
            // carries the failure up level by level, while the remaining entries are still
            // removed.
            RemoveTreeNative(native + "/" + std::string(n));
        }
        ::closedir(d);
    }
    return ::rmdir(native.c_str()) == 0;
}

// Byte length of the UTF-8 character at s[i]; a byte that does not start a
// well-formed character counts alone.
size_t Utf8CharLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // C2 to DF start two bytes, E0 to EF three, F0 to F4 four; other bytes count as one. E4 B8 AD
    // gives 3, but E4 B8 at the end of the string gives 1, because i + n passes its size.
    const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? (c <= 0xEF ? 3 : 1) : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    if (n == 1 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Wildcard match stepping over whole characters (GBK, or UTF-8 for names
// without a GBK form); letters compare without case.
using CharLengthFn = size_t (*)(std::string_view, size_t);

// Both pi and ni must stand at the start of a character, which is why testing one byte for '*' or
// '?' is enough. "a*c" against "abc": 'a' matches, then the star tries the rests "bc" and "c", and
// the second one succeeds.
bool MatchFrom(std::string_view p, size_t pi, std::string_view n, size_t ni, CharLengthFn len) {
    while (pi < p.size()) {
        const char pc = p[pi];
        if (pc == '*') {
            while (pi < p.size() && p[pi] == '*') ++pi;
            if (pi == p.size()) return true;
            // k also takes the value n.size(), so the star may swallow the whole rest. There is no
            // character to measure at that point, hence the plain step of 1 that ends the loop.
            for (size_t k = ni; k <= n.size(); k += (k < n.size() ? len(n, k) : 1))
                if (MatchFrom(p, pi, n, k, len)) return true;
            return false;
        }
        // The name is used up while the pattern still wants a character; stars, which may match
        // nothing, were dealt with above.
        if (ni >= n.size()) return false;
        const size_t nl = len(n, ni);
        if (pc == '?') {
            ++pi;
            ni += nl;
            continue;
        }
        const size_t pl = len(p, pi);
        if (pl != nl || !path::EqualsNoCase(p.substr(pi, pl), n.substr(ni, nl))) return false;
        pi += pl;
        ni += nl;
    }
    // The name must be used up too, or "ab" would match "abc".
    return ni == n.size();
}

}  // namespace

bool Exists(std::string_view systemPath) {
    struct stat st {};
    return StatSystem(systemPath, st);
}

bool IsFolder(std::string_view systemPath) {
    struct stat st {};
    return StatSystem(systemPath, st) && S_ISDIR(st.st_mode);
}

bool IsFile(std::string_view systemPath) {
    struct stat st {};
    return StatSystem(systemPath, st) && S_ISREG(st.st_mode);
}

std::optional<uint64_t> FileSize(std::string_view systemPath) {
    struct stat st {};
    // A folder gives nullopt instead of the size stat reports for the folder itself.
    if (!StatSystem(systemPath, st) || S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::optional<int64_t> ModifiedTime(std::string_view systemPath) {
    struct stat st {};
    if (!StatSystem(systemPath, st)) return std::nullopt;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

std::optional<Stamp> GetStamp(std::string_view systemPath) { return GetStampNative(path::ToNative(systemPath)); }

std::optional<Stamp> GetStampNative(const std::string& native) {
    struct stat st {};
    if (!StatNative(native, st)) return std::nullopt;
    Stamp s;
    s.size = static_cast<uint64_t>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The 64-bit range
    // reaches about 292 years to either side of 1970.
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.isFolder = S_ISDIR(st.st_mode);
    return s;
}

bool SetModifiedTimeNs(std::string_view systemPath, int64_t mtimeNs) {
    const std::string native = path::ToNative(systemPath);
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; the tv_sec beside it is then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    // The count is split again: 1500000000 gives 1 s and 500000000 ns.
    times[1].tv_sec = static_cast<time_t>(mtimeNs / 1000000000LL);
    times[1].tv_nsec = static_cast<long>(mtimeNs % 1000000000LL);
    return !native.empty() && ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

bool IsExecutableFile(std::string_view systemPath) {
    const std::string native = path::ToNative(systemPath);
    struct stat st {};
    // On a folder X_OK means the right to enter it, so the regular-file test has to come as well.
    return StatNative(native, st) && S_ISREG(st.st_mode) && ::access(native.c_str(), X_OK) == 0;
}

std::optional<std::string> LinkTarget(std::string_view systemPath) {
    const std::string native = path::ToNative(systemPath);
    std::string buf(PATH_MAX, '\0');
    // readlink fails on anything but a link and writes no terminating zero, so its return value is
    // the only source of the text's length.
    const ssize_t n = native.empty() ? -1 : ::readlink(native.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return std::nullopt;
    buf.resize(static_cast<size_t>(n));
    return buf;
}

std::string CanonicalNative(std::string_view systemPath) {
    const std::string native = path::ToNative(systemPath);
    char buf[PATH_MAX];
    // realpath needs room for PATH_MAX bytes; with the buffer supplied here it allocates nothing
    // that would have to be freed.
    if (!native.empty() && ::realpath(native.c_str(), buf)) return buf;
    return native;
}

bool HasLinkBelow(std::string_view systemRoot, std::string_view systemPath) {
    std::string root = path::ToNative(systemRoot);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    const std::string native = path::ToNative(systemPath);
    // The shared text must end at a component boundary: with root "/a/b" the path "/a/bc" begins
    // alike but lies elsewhere. For the root "/" the slash is the root's own character, so the
    // boundary test is left out. The root itself is not below the root and gives true.
    if (root.empty() || native.size() <= root.size() || native.compare(0, root.size(), root) != 0 ||
        (root != "/" && native[root.size()] != '/'))
        return true;
    // Each component below the root, in turn: a link anywhere on the way
    // would carry the write elsewhere.
    for (size_t at = root.size() + 1; at <= native.size(); ++at) {
        // Stops at each slash and at the end: root "/r" and path "/r/a/b" test "/r/a", then
        // "/r/a/b".
        if (at != native.size() && native[at] != '/') continue;
        struct stat st {};
        if (::lstat(native.substr(0, at).c_str(), &st) != 0) return false;  // the rest does not exist yet
        if (S_ISLNK(st.st_mode)) return true;
    }
    return false;
}

bool IsReadOnly(std::string_view systemPath) {
    struct stat st {};
    return StatSystem(systemPath, st) && IsReadOnlyMode(st);
}

bool SetReadOnly(std::string_view systemPath, bool readOnly) {
    const std::string native = path::ToNative(systemPath);
    struct stat st {};
    if (!StatNative(native, st)) return false;
    // The mask drops the file type and keeps the permission and special bits. 0664 made read-only
    // becomes 0444; made writable again it becomes 0644, since only the owner's bit comes back.
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(native.c_str(), mode) == 0;
}

bool CreateFolder(std::string_view systemPath) {
    const std::string native = path::ToNative(path::WithoutTrailingSeparator(systemPath));
    if (native.empty() || ::mkdir(native.c_str(), 0755) != 0) return false;
    // Reached only when mkdir made the folder, so one that existed before is never noted.
    NewTreeWriting::NoteFolderMade(native);
    return true;
}

bool CreateFolderTree(std::string_view systemPath) {
    // The levels are made from the outside in: "a\b\c" gives "a", then "a\b", then "a\b\c",
    // because mkdir needs the parent to be there.
    const std::string norm = path::Normalize(systemPath, '\\');
    size_t pos = 0;
    while (pos <= norm.size()) {
        size_t sep = path::FindFirstSeparator(norm, pos);
        if (sep == std::string::npos) sep = norm.size();
        // A leading separator would give an empty prefix, which names no folder.
        if (sep > 0) {
            const std::string prefix = norm.substr(0, sep);
            // The second IsFolder covers a folder that someone else makes between the first test
            // and mkdir: CreateFolder then fails although the level is there.
            if (!IsFolder(prefix) && !CreateFolder(prefix) && !IsFolder(prefix)) return false;
        }
        pos = sep + 1;
    }
    return IsFolder(norm);
}

bool DeleteFile(std::string_view systemPath) {
    const std::string native = path::ToNative(systemPath);
    struct stat st {};
    // lstat looks at a link itself, so a link to a read-only file, or to a folder, can still be
    // deleted.
    if (native.empty() || ::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || IsReadOnlyMode(st)) return false;
    return ::unlink(native.c_str()) == 0;
}

bool DeleteFolder(std::string_view systemPath) {
    const std::string native = path::ToNative(path::WithoutTrailingSeparator(systemPath));
    return !native.empty() && ::rmdir(native.c_str()) == 0;
}

bool DeleteTree(std::string_view systemPath) {
    const std::string native = path::ToNative(path::WithoutTrailingSeparator(systemPath));
    if (native.empty()) return false;
    return RemoveTreeNative(native);
}

int DeleteMatching(std::string_view folder, std::string_view pattern) {
    const std::string native = path::ToNative(folder.empty() ? std::string_view(".") : folder);
    const std::string nativePattern = gbk::ToUtf8(pattern);
    // MatchWildcard has this special case built in, but the UTF-8 branch below calls MatchFrom
    // directly and needs it from here.
    const bool everything = pattern == "*.*" || pattern == "*";
    DIR* d = ::opendir(native.c_str());
    if (!d) return 0;
    int count = 0;
    while (dirent* e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        std::string name;
        // A name with a GBK form is compared in GBK. Any other is compared as stored against the
        // UTF-8 form of the pattern, so '?' still takes one whole character.
        const bool matches = gbk::FromUtf8Exact(n, name)
                                 ? MatchWildcard(pattern, name)
                                 : everything || MatchFrom(nativePattern, 0, n, 0, Utf8CharLength);
        if (!matches) continue;
        const std::string full = native + "/" + std::string(n);
        struct stat st {};
        if (StatNative(full, st) && S_ISDIR(st.st_mode)) continue;  // a folder, or a link to one
        struct stat lst {};
        // st may describe a link's target, so the entry's own mode is fetched separately; a link
        // to a read-only file is therefore deleted.
        if (::lstat(full.c_str(), &lst) != 0 || IsReadOnlyMode(lst)) continue;
        if (::unlink(full.c_str()) == 0) ++count;
    }
    ::closedir(d);
    return count;
}

bool Rename(std::string_view from, std::string_view to) {
    const std::string a = path::ToNative(from);
    const std::string b = path::ToNative(to);
    // rename works within one file system only; a move to another one gives false.
    return !a.empty() && !b.empty() && ::rename(a.c_str(), b.c_str()) == 0;
}

bool Copy(std::string_view from, std::string_view to, bool failIfExists) {
    std::string bytes;
    // The source is read whole into memory before the target is touched, so an unreadable source
    // leaves the target as it was.
    if (!ReadAll(from, bytes)) return false;
    if (failIfExists && Exists(to)) return false;
    return atomicfile::WriteFile(to, bytes);
}

bool ReadAllNative(const std::string& native, std::string& bytes) {
    bytes.clear();
    if (native.empty()) return false;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is only a hint for the buffer. The loop runs until read gives 0, so a file that
    // grows meanwhile, or reports size 0 though it has content, is still read to its end.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // What was read before the error stays in bytes, so callers must go by the result and not
        // by whether bytes is empty.
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool ReadAll(std::string_view systemPath, std::string& bytes) {
    bytes.clear();
    return ReadAllNative(path::ToNative(systemPath), bytes);
}

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    // MatchFrom would insist on the dot in "*.*" and turn down a name such as "README".
    if (pattern == "*.*" || pattern == "*") return true;
    return MatchFrom(pattern, 0, name, 0, gbk::CharLength);
}

std::vector<Entry> List(std::string_view folder, std::string_view pattern) {
    std::vector<Entry> out;
    const std::string native = path::ToNative(folder.empty() ? std::string_view(".") : folder);
    DIR* d = ::opendir(native.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        std::string name;
        if (!gbk::FromUtf8Exact(n, name) || !MatchWildcard(pattern, name)) continue;
        const std::string full = native + "/" + std::string(n);
        struct stat lst {};
        struct stat st {};
        if (::lstat(full.c_str(), &lst) != 0) continue;
        if (!StatNative(full, st)) st = lst;  // a dangling link is listed as what it is
        Entry entry;
        entry.name = std::move(name);
        entry.isLink = S_ISLNK(lst.st_mode);
        entry.isFolder = S_ISDIR(st.st_mode);
        entry.size = entry.isFolder ? 0 : static_cast<uint64_t>(st.st_size);
        entry.mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const int c = path::CompareNoCase(a.name, b.name);
        // Names that differ only in case can stand side by side here; without the byte comparison
        // their order would be left to std::sort, which is not stable.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

std::string MakeTempFile(std::string_view folder, std::string_view prefix) {
    // Shared by all calls in the process, hence atomic; the process id and the clock vary the name
    // between processes.
    static std::atomic<unsigned> counter{0};
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto seed = static_cast<unsigned>(now.tv_nsec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char part[32];
        std::snprintf(part, sizeof part, "%x%04x", static_cast<unsigned>(::getpid()) ^ seed,
                      (counter++ + static_cast<unsigned>(attempt)) & 0xFFFFu);
        const std::string sys = path::Join(folder, std::string(prefix) + part + ".tmp");
        const std::string native = path::ToNative(sys);
        // O_EXCL makes the check and the creation one step: of two callers arriving at the same
        // name, one gets EEXIST and goes on to another number.
        const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return sys;
        }
        // Other errors, such as a missing folder or missing rights, would most likely return on
        // each further try.
        if (errno != EEXIST) return {};
    }
    return {};
}

bool CFileFind::FindFile(std::string_view pattern) {
    Close();
    std::string p(pattern.empty() ? std::string_view("*.*") : pattern);
    // GetFilePath puts nothing between m_folder and the name, so the separator has to come with
    // the folder.
    m_folder = path::Folder(p);
    std::string mask = path::FileName(p);
    if (mask.empty()) mask = "*";
    m_entries = List(m_folder, mask);
    return !m_entries.empty();
}

// With two entries the first call returns true and the second false, although the second entry is
// then current; a third call clears m_current. The pointer leads into m_entries, so that vector
// must not change while an entry is in use.
bool CFileFind::FindNextFile() {
    if (m_next >= m_entries.size()) {
        m_current = nullptr;
        return false;
    }
    m_current = &m_entries[m_next++];
    return m_next < m_entries.size();
}

void CFileFind::Close() {
    m_folder.clear();
    m_entries.clear();
    m_next = 0;
    m_current = nullptr;
}

std::string CFileFind::GetFileName() const { return m_current ? m_current->name : std::string(); }
std::string CFileFind::GetFilePath() const { return m_current ? m_folder + m_current->name : std::string(); }
std::string CFileFind::GetFileTitle() const { return m_current ? path::Title(m_current->name) : std::string(); }
bool CFileFind::IsDirectory() const { return m_current && m_current->isFolder; }
uint64_t CFileFind::GetLength() const { return m_current ? m_current->size : 0; }

}  // namespace files
