// CAutoSaveMemFile: a data file worked on in memory and written back to its
// disk file by one process-wide saver thread (every 60 s) when its content
// has changed, judged by a CRC-32 of the logical content.
//
// Rules kept here:
// - Every operation, and the saver's copy of a changed image, holds the
//   file's lock (its own, or one shared with the owner so that the owner can
//   cover several steps and its own data with it). The CRC and the disk
//   write happen outside the lock; the write goes through the atomic replace
//   and writes exactly the logical length: the file on disk is the memory
//   image, never a longer leftover. A file not written since its last copy
//   is skipped without a CRC.
// - A failed write keeps the old saved CRC, so the next pass tries again.
// - Close (and destruction) saves what changed; at process exit the saver
//   makes a final pass over the files still open and stops.
// - Opening with the create flag on a path that cannot be created still
//   succeeds: the file works in memory, reports itself not open and is
//   never saved.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/File.h"
#include "platform/LargeBuffer.h"

class CAutoSaveMemFile : public CFile {
public:
    static constexpr size_t kGrowBy = 1024;
    static constexpr int kSaveIntervalMs = 60000;

    // sharedLock: the owner's lock to use (null: the file's own).
    explicit CAutoSaveMemFile(std::recursive_mutex* sharedLock = nullptr);
    ~CAutoSaveMemFile() override;

    // Opens the disk file: with modeCreate (without modeNoTruncate) the
    // memory starts empty and the result is TRUE; otherwise the file's bytes
    // are loaded and the result is whether the disk file opened. Enters the
    // file into the saver's list and starts the saver.
    BOOL Open(const char* path, UINT flags) override;
    // Saves what changed, leaves the saver's list, empties the memory.
    void Close() override;
    bool IsOpen() const override;

    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    BOOL SetLength(ULONGLONG length) override;
    void Flush() override {}

    // Empties the file (length 0) with room for size bytes; FALSE for a
    // size of 0 or less.
    BOOL Reserve(int64_t size);
    // Writes the image when its CRC differs from the saved one; TRUE when
    // written.
    BOOL SaveIfChanged();

    // The memory's size (whole steps of kGrowBy after growth).
    size_t GetBufferSize() const;
    std::recursive_mutex& GetLock() const { return *m_pLock; }

    // One saver pass over every open file (what the thread does each
    // minute), for tests and benchmarks; returns the number written.
    static int RunSaverPass();
    // How long the last save held its file's lock (the copy), for
    // measurements.
    static int64_t GetLastLockHoldNs();

private:
    friend struct AutoSaveList;
    // Copies the image under the lock when its CRC changed and writes it
    // outside; the saver only tries the lock.
    bool SaveChanged(bool fromSaver);
    void GrowTo(size_t length);
    void Unregister();

    mutable std::recursive_mutex m_ownLock;
    std::recursive_mutex* m_pLock;
    // Not zeroed when made: a loaded image is read over it at once, and
    // every byte below the logical length is written before it is read.
    std::vector<uint8_t, LargeBufferAllocator<uint8_t>> m_buffer;
    size_t m_length = 0;
    size_t m_position = 0;
    bool m_diskOpen = false;
    bool m_readOnlyDisk = false;  // opened for reading only: never saved
    bool m_registered = false;
    std::atomic<uint32_t> m_savedCrc{0};
    std::atomic<bool> m_dirty{false};  // written since the last copy for a save
    uint64_t m_copiesTaken = 0;         // images copied for a save (under the file's lock)
    uint64_t m_copyWritten = 0;         // the newest of them on disk (under the write lock)
};
