// What a producer thread has posted to the GUI and the GUI has not handled
// yet, in blocks and bytes, so that a producer (a network session) can stop
// reading while the GUI is behind instead of queueing without bound. The
// count is the platform's own: the GUI side never runs the producer's code
// (a plug-in may unload while its blocks wait).
//
// A producer that ends closes its count: what it queued and the GUI has not
// handled yet is freed unread (a closed connection's answers and events must
// not reach the window after the close returned).
//
// When the program closes, StopAllProducers holds every producer for good:
// each waits at its next WaitForRoom (so nothing more is read from its
// source), and the blocks still queued are freed unread, so the exit steps
// neither wait behind a flood already queued nor feed it to closing windows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>  // std::chrono

class PendingBlocks {
public:
    // Made here, in the platform library, so that the last release (on the
    // GUI thread, maybe after the producer's library has unloaded) runs
    // only the platform's code.
    static std::shared_ptr<PendingBlocks> Create(size_t maxBlocks, size_t maxBytes);
    // Counts a block as posted.
    void Add(size_t bytes);
    // Counts a block as handled (or dropped) by the GUI.
    void Done(size_t bytes);
    // Waits up to timeout until both counts are within their limits; true
    // when they are. Always false (after the timeout) once the producers
    // are stopped.
    bool WaitForRoom(std::chrono::milliseconds timeout);
    // From any thread: the blocks still queued, and any posted later, are
    // dropped unread. Cannot be undone.
    void Close();
    bool Closed() const { return m_closed.load(); }

    // Holds every producer, now and later, from any thread (the program is
    // closing). Cannot be undone but by the tests' reset.
    static void StopAllProducers();
    static bool ProducersStopped();
    static void ResetProducersForTesting();

private:
    PendingBlocks(size_t maxBlocks, size_t maxBytes);
    const size_t m_maxBlocks, m_maxBytes;
    std::mutex m_lock;
    std::condition_variable m_room;
    size_t m_blocks = 0, m_bytes = 0;
    std::atomic<bool> m_closed{false};
};
