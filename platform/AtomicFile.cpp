#include "platform/AtomicFile.h"
#include "platform/NewTreeWriting.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// The file a replace must land on: a symbolic link is followed so that the
// link itself stays.
std::string ReplaceTarget(const std::string& native) {
    struct stat st {};
    if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (::realpath(native.c_str(), buf)) return buf;
    }
    return native;
}

std::string NativeFolderOf(const std::string& native) {
    const size_t slash = native.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

void CleanFolderOnce(const std::string& nativeFolder);

// A new sibling temp file of target; returns its fd (or -1) and its name.
// The writer holds a lock on it until the fd is closed, so that a clean-up
// in another copy of the program tells a running save from one cut short.
int MakeSiblingTemp(const std::string& target, std::string& tempName, bool privateMode = false) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    CleanFolderOnce(folder.empty() ? std::string(".") : folder);
    tempName = folder + "." + name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        tempName.clear();  // nothing was made, so nothing may be removed later
        return -1;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Keep the permissions of the file being replaced; new files get 0600:
    // what the program stores is the trader's alone. A private file is
    // always 0600, never executable, whatever it replaces.
    struct stat st {};
    const mode_t mode = !privateMode && ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    ::fchmod(fd, mode);
    return fd;
}

bool WriteAllFd(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Flushes and closes fd, then renames temp over target; the temp file is
// removed on any failure.
bool FinishReplace(int fd, const std::string& temp, const std::string& target, bool ok) {
    const bool sync = !NewTreeWriting::Active();
    if (ok && sync && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (sync) SyncFolder(NativeFolderOf(target));
    return true;
}

// Starts replacing the file at systemPath: the native target (a link
// followed) and a new sibling temp file; returns the temp file's fd, or -1
// when the target is a folder, a file without any write bit (read-only: the
// mode decides, so a run as root keeps it too), or no temp file can be made.
int BeginReplace(std::string_view systemPath, std::string& target, std::string& temp) {
    target = ReplaceTarget(path::ToNative(systemPath));
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0)) return -1;
    return MakeSiblingTemp(target, temp);
}

}  // namespace

namespace atomicfile {

bool WriteFile(std::string_view systemPath, std::string_view bytes) {
    if (systemPath.empty()) return false;
    std::string target, temp;
    const int fd = BeginReplace(systemPath, target, temp);
    if (fd < 0) return false;
    return FinishReplace(fd, temp, target, WriteAllFd(fd, bytes.data(), bytes.size()));
}

bool SyncFileSystem(std::string_view systemFolder) {
    const std::string native = path::ToNative(systemFolder);
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

bool WritePrivateFile(std::string_view systemPath, std::string_view bytes) {
    if (systemPath.empty()) return false;
    const std::string target = path::ToNative(systemPath);
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode))) return false;
    std::string temp;
    const int fd = MakeSiblingTemp(target, temp, true);
    if (fd < 0) return false;
    return FinishReplace(fd, temp, target, WriteAllFd(fd, bytes.data(), bytes.size()));
}

}  // namespace atomicfile

CAtomicFile::~CAtomicFile() { Abort(); }

BOOL CAtomicFile::Open(const char* systemPath, UINT flags) {
    Abort();
    if (!systemPath || !*systemPath || (flags & 0x3) == modeRead) return FALSE;
    const int fd = BeginReplace(systemPath, m_nativeTarget, m_nativeTemp);
    if (fd < 0) return FALSE;
    m_fd = fd;
    m_path = systemPath;
    m_failed = false;
    if ((flags & modeNoTruncate) || !(flags & modeCreate)) {
        // Keep the old content as the starting point, position at 0.
        std::string old;
        if (files::ReadAllNative(m_nativeTarget, old)) {
            if (!WriteAllFd(m_fd, old.data(), old.size())) m_failed = true;
            ::lseek(m_fd, 0, SEEK_SET);
        } else if (!(flags & modeCreate)) {
            Abort();  // opening an existing file that is not there
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CAtomicFile::Write(const void* buffer, UINT count) {
    const BOOL ok = CFile::Write(buffer, count);
    if (!ok) m_failed = true;
    return ok;
}

BOOL CAtomicFile::Commit() {
    if (m_fd < 0) return FALSE;
    const int fd = m_fd;
    m_fd = -1;
    const bool ok = FinishReplace(fd, m_nativeTemp, m_nativeTarget, !m_failed);
    m_nativeTemp.clear();
    return ok ? TRUE : FALSE;
}

void CAtomicFile::Close() { Commit(); }

void CAtomicFile::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_nativeTemp.empty()) ::unlink(m_nativeTemp.c_str());
    m_nativeTemp.clear();
    m_failed = false;
}

namespace atomicfile {

namespace {

// When this copy of the program started: temp files written before it are
// not its own saves.
int64_t NowNs() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
const int64_t g_processStartNs = NowNs();

struct LeftoverCleaning {
    std::mutex lock;
    std::set<std::string> cleanedFolders;  // native, as first written into
    std::function<void(const std::string&)> sink;
};

LeftoverCleaning& TheCleaning() {
    static LeftoverCleaning* cleaning = new LeftoverCleaning;  // saves may come until the very end
    return *cleaning;
}

// ".<name>.tmp-" and six letters or digits, as the temp files are named.
bool IsLeftoverTempName(const std::string& name) {
    constexpr std::string_view kMark = ".tmp-";
    if (name.size() < 1 + 1 + kMark.size() + 6 || name[0] != '.') return false;
    const size_t mark = name.size() - 6 - kMark.size();
    if (name.compare(mark, kMark.size(), kMark) != 0) return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

int64_t WrittenNs(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// True when no process holds the writer's lock on the file: its save ended
// without a rename (a copy that was killed, or one from before the lock).
bool NoWriterHolds(const std::string& native) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace

std::vector<std::string> RemoveAbandonedTemps(std::string_view nativeFolder, int64_t beforeNs) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    fs::directory_iterator it(fs::path(std::string(nativeFolder)), fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (!IsLeftoverTempName(entry.path().filename().string())) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (WrittenNs(st) >= beforeNs || !NoWriterHolds(entry.path().string())) continue;
        std::error_code ignored;
        if (fs::remove(entry.path(), ignored)) removed.push_back(entry.path().string());
    }
    return removed;
}

void SetLeftoverRemovalSink(std::function<void(const std::string& nativePath)> sink) {
    LeftoverCleaning& cleaning = TheCleaning();
    std::lock_guard<std::mutex> g(cleaning.lock);
    cleaning.sink = std::move(sink);
}

std::vector<std::string> RemoveLeftoverTemps(std::string_view systemFolder, int64_t beforeNs) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    const fs::path root(path::ToNative(systemFolder));
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        if (!entry.is_regular_file(ignored) || entry.is_symlink(ignored)) continue;
        if (!IsLeftoverTempName(entry.path().filename().string())) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0) continue;
        if (WrittenNs(st) >= beforeNs) continue;
        if (fs::remove(entry.path(), ignored)) removed.push_back(entry.path().string());
    }
    return removed;
}

}  // namespace atomicfile

namespace {

// The first save of this process into a folder removes the temp files that
// saves cut short left there, whatever the folder (the program folder, the
// per-user store, a folder a user chose).
void CleanFolderOnce(const std::string& nativeFolder) {
    atomicfile::LeftoverCleaning& cleaning = atomicfile::TheCleaning();
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> g(cleaning.lock);
        if (!cleaning.cleanedFolders.insert(nativeFolder).second) return;
        sink = cleaning.sink;
    }
    for (const std::string& removed : atomicfile::RemoveAbandonedTemps(nativeFolder, atomicfile::g_processStartNs))
        if (sink) sink(removed);
}

}  // namespace
