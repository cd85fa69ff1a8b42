#include "data/CAutoSaveMemFile.h"

#include <algorithm>
#include <atomic>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <condition_variable>
#include <cstring>
#include <string>
#include <thread>

#include "platform/FileAccess.h"
#include "platform/AtomicFile.h"
#include "platform/Zlib.h"

namespace {
// Serialises the disk writes, so an older image never lands after a newer
// one. Taken with no other lock of the saver held: a saver holding it never
// waits for a file's lock, which an owner may hold while it waits for the
// saver's list.
std::mutex g_writeLock;
std::atomic<int64_t> g_lastLockHoldNs{0};
}  // namespace

// The saver's list and thread. The list outlives every file (it is never
// freed); a guard object stops the thread and makes the final pass at exit.
//
// Lock order: a file's lock, then the list's lock or the write lock; the
// list's lock and the write lock are never held together, and the list's
// lock is never held while another is taken. A pass therefore walks the
// list by taking one file at a time under the list's lock and saving it
// with the list's lock released; a file leaving the list waits until the
// pass is done with it.
struct AutoSaveList {
    std::mutex lock;  // files and saving
    std::condition_variable saved;  // a pass let go of a file
    std::vector<CAutoSaveMemFile*> files;
    CAutoSaveMemFile* saving = nullptr;  // the file a pass is saving
    std::mutex passLock;  // one pass at a time
    std::mutex wakeLock;
    std::condition_variable wake;
    bool stopping = false;
    bool started = false;
    std::thread thread;

    static AutoSaveList& Get() {
        static AutoSaveList* list = new AutoSaveList;
        return *list;
    }

    // The first file of the list after the ones already visited, made the
    // one being saved; null at the end.
    CAutoSaveMemFile* Next(std::vector<CAutoSaveMemFile*>& visited) {
        std::lock_guard<std::mutex> guard(lock);
        saving = nullptr;
        saved.notify_all();
        for (CAutoSaveMemFile* file : files) {
            if (std::find(visited.begin(), visited.end(), file) != visited.end()) continue;
            visited.push_back(file);
            saving = file;
            return file;
        }
        return nullptr;
    }

    int Pass() {
        std::lock_guard<std::mutex> onePass(passLock);
        std::vector<CAutoSaveMemFile*> visited;
        int written = 0;
        while (CAutoSaveMemFile* file = Next(visited)) written += file->SaveChanged(true) ? 1 : 0;
        return written;
    }

    // Takes a file off the list once no pass is saving it.
    void Remove(CAutoSaveMemFile* file) {
        std::unique_lock<std::mutex> guard(lock);
        files.erase(std::remove(files.begin(), files.end(), file), files.end());
        saved.wait(guard, [&] { return saving != file; });
    }

    void Run() {
        std::unique_lock<std::mutex> guard(wakeLock);
        while (!stopping) {
            wake.wait_for(guard, std::chrono::milliseconds(CAutoSaveMemFile::kSaveIntervalMs),
                          [this] { return stopping; });
            if (stopping) break;
            guard.unlock();
            Pass();
            guard.lock();
        }
    }

    void Start();
    void Stop() {
        {
            std::lock_guard<std::mutex> guard(wakeLock);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        Pass();
    }
};

namespace {
// Destroyed at exit, after the files made before it: stops the saver and
// saves what is still open.
struct SaverExitGuard {
    ~SaverExitGuard() { AutoSaveList::Get().Stop(); }
};
}  // namespace

void AutoSaveList::Start() {
    std::lock_guard<std::mutex> guard(wakeLock);
    if (started || stopping) return;
    static SaverExitGuard exitGuard;
    started = true;
    thread = std::thread([this] { Run(); });
}

CAutoSaveMemFile::CAutoSaveMemFile(std::recursive_mutex* sharedLock)
    : m_pLock(sharedLock ? sharedLock : &m_ownLock) {}

CAutoSaveMemFile::~CAutoSaveMemFile() { Close(); }

void CAutoSaveMemFile::Unregister() {
    AutoSaveList::Get().Remove(this);
    m_registered = false;
}

BOOL CAutoSaveMemFile::Open(const char* path, UINT flags) {
    if (m_registered) SaveIfChanged();  // the old image first; the list entry stays
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    m_path = path ? path : "";
    m_buffer.clear();
    m_length = m_position = 0;
    m_savedCrc = 0;
    m_dirty = false;
    CFile disk;
    // A file that may only be read (a read-only program folder) still gives
    // its image; nothing is saved back.
    const bool update = (flags & 0x3u) == modeReadWrite && !(flags & modeCreate);
    bool readOnly = false;
    m_diskOpen = path && (update ? fileaccess::OpenForUpdate(disk, path, flags, &readOnly) : disk.Open(path, flags));
    m_readOnlyDisk = m_diskOpen && readOnly;
    BOOL result = m_diskOpen;
    const bool created = (flags & modeCreate) && !(flags & modeNoTruncate);
    if (created) {
        result = TRUE;
    } else if (m_diskOpen && disk.GetLength() > 0) {
        const size_t size = static_cast<size_t>(disk.GetLength());
        m_buffer.resize(size);
        if (disk.Read(m_buffer.data(), static_cast<UINT>(size)) == size) {
            m_length = size;
            m_savedCrc = zlib::Crc32(std::string_view(reinterpret_cast<const char*>(m_buffer.data()), m_length));
        } else {
            m_buffer.clear();
        }
    }
    disk.Close();
    AutoSaveList& list = AutoSaveList::Get();
    {
        std::lock_guard<std::mutex> listGuard(list.lock);
        if (!m_registered) list.files.push_back(this);
        m_registered = true;
    }
    list.Start();
    return result;
}

void CAutoSaveMemFile::Close() {
    if (m_registered) {
        Unregister();
        SaveIfChanged();
    }
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    m_diskOpen = false;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_length = m_position = 0;
}

bool CAutoSaveMemFile::IsOpen() const {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    return m_diskOpen;
}

bool CAutoSaveMemFile::SaveChanged(bool fromSaver) {
    std::string image;
    CString path;
    uint64_t copy = 0;
    {
        // The saver never waits for an owner: a file in use is saved at the
        // next pass (or by its own close).
        std::unique_lock<std::recursive_mutex> guard(*m_pLock, std::defer_lock);
        if (fromSaver) {
            for (int attempt = 0; !guard.try_lock(); ++attempt) {
                if (attempt == 20) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            guard.lock();
        }
        if (!m_diskOpen || m_readOnlyDisk || m_length == 0 || !m_dirty) return false;
        const auto heldSince = std::chrono::steady_clock::now();
        image.assign(reinterpret_cast<const char*>(m_buffer.data()), m_length);
        path = m_path;
        m_dirty = false;
        copy = ++m_copiesTaken;
        g_lastLockHoldNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - heldSince).count();
    }
    // The CRC is taken outside the lock, on the copy.
    const uint32_t crc = zlib::Crc32(image);
    std::lock_guard<std::mutex> writeGuard(g_writeLock);
    if (copy < m_copyWritten) return false;  // a newer copy went first
    if (crc == m_savedCrc.load()) return false;
    if (!atomicfile::WriteFile(path.view(), image)) {
        m_dirty = true;  // the old CRC stays; the next pass tries again
        return false;
    }
    m_savedCrc = crc;
    m_copyWritten = copy;
    return true;
}

BOOL CAutoSaveMemFile::SaveIfChanged() { return SaveChanged(false) ? TRUE : FALSE; }

int CAutoSaveMemFile::RunSaverPass() { return AutoSaveList::Get().Pass(); }

int64_t CAutoSaveMemFile::GetLastLockHoldNs() { return g_lastLockHoldNs.load(); }

void CAutoSaveMemFile::GrowTo(size_t length) {
    if (length <= m_buffer.size()) return;
    m_buffer.resize((length + kGrowBy - 1) / kGrowBy * kGrowBy);
}

UINT CAutoSaveMemFile::Read(void* buffer, UINT count) {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    if (!buffer || m_position >= m_length) return 0;
    const size_t n = std::min<size_t>(count, m_length - m_position);
    std::memcpy(buffer, m_buffer.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

BOOL CAutoSaveMemFile::Write(const void* buffer, UINT count) {
    if (count == 0) return TRUE;
    if (!buffer) return FALSE;
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    const size_t end = m_position + count;
    GrowTo(end);
    // A write past the end leaves zeros between, as a disk file does.
    if (m_position > m_length) std::memset(m_buffer.data() + m_length, 0, m_position - m_length);
    std::memcpy(m_buffer.data() + m_position, buffer, count);
    m_dirty = true;
    m_position = end;
    m_length = std::max(m_length, end);
    return TRUE;
}

ULONGLONG CAutoSaveMemFile::Seek(LONGLONG offset, UINT from) {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    const LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_position)
                                                               : static_cast<LONGLONG>(m_length);
    const LONGLONG target = base + offset;
    if (target >= 0) m_position = static_cast<size_t>(target);
    return m_position;
}

ULONGLONG CAutoSaveMemFile::GetPosition() const {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    return m_position;
}

ULONGLONG CAutoSaveMemFile::GetLength() const {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    return m_length;
}

BOOL CAutoSaveMemFile::SetLength(ULONGLONG length) {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    GrowTo(static_cast<size_t>(length));
    if (length > m_length) std::memset(m_buffer.data() + m_length, 0, static_cast<size_t>(length) - m_length);
    m_length = static_cast<size_t>(length);
    m_dirty = true;
    return TRUE;
}

BOOL CAutoSaveMemFile::Reserve(int64_t size) {
    if (size <= 0) return FALSE;
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    if (m_buffer.size() < static_cast<size_t>(size)) m_buffer.resize(static_cast<size_t>(size));
    m_length = m_position = 0;
    m_savedCrc = 0;  // the CRC of the empty content
    m_dirty = true;
    return TRUE;
}

size_t CAutoSaveMemFile::GetBufferSize() const {
    std::lock_guard<std::recursive_mutex> guard(*m_pLock);
    return m_buffer.size();
}
