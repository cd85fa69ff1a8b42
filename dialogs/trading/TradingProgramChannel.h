// The trading bar's channel to the trading program on this system, in place
// of WM_COPYDATA between the two programs' windows. Both ends are local
// copy-data sockets (platform/LocalCopyData.h) in the Exchange folder:
//   trade-<bar>.sock     the bar listens; the program sends to it;
//   trade-<window>.sock  the program listens for its trading window <window>
//                        (the id of its kind-5 record).
// Every message carries the sending window's handle in its first 4 bytes,
// then the record (kinds 5, 306, 312 and the answers 208, 211 name the
// window they are for there: the bar, an order dialog or panel).
//
// Messages from the program reach their window as WM_COPYDATA on the GUI
// thread. From the first kind 5 on, the channel is the process-wide trade
// link: sends leave the GUI thread through one sender thread with a bounded
// queue (quotes, kinds 100 and 106, are dropped while it is full). A
// message over 64 KiB, or one cut short, closes the channel for good:
// nothing is taken or sent after it and the link goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formula/TradeLink.h"
#include "platform/CString.h"

namespace copydata {
class Receiver;
}

class CTradingProgramChannel : public ITradeLink {
public:
    static constexpr size_t kMaxMessage = 64 * 1024;
    static constexpr size_t kQueueLimit = 256;
    // The command asking the trading window to close (WM_COMMAND, IDCANCEL).
    static constexpr uint32_t kCloseKind = 0x0111;

    // Called on the socket's own thread with each message received; cut is
    // true for a message that did not arrive whole (bytes then empty).
    using Arrival = std::function<void(uint32_t kind, std::vector<uint8_t> bytes, bool cut)>;

    // Listens for the bar of that handle; null when the socket cannot be made.
    static std::unique_ptr<CTradingProgramChannel> Open(uint32_t bar, Arrival arrival);
    ~CTradingProgramChannel() override;

    static CString BarSocketPath(uint32_t bar);
    static CString WindowSocketPath(uint32_t window);

    bool IsClosed() const { return m_closed.load(); }
    // The window of the last kind 5 (0 before it, or after the close).
    uint32_t Window() const { return m_closed.load() ? 0 : m_window; }
    // GUI thread: one message of the program, its first 4 bytes the target
    // window; false when it was not delivered. A cut message closes the
    // channel.
    bool Deliver(uint32_t kind, const std::vector<uint8_t>& bytes, bool cut = false);
    // Messages waiting for the sender.
    size_t Pending() const;

    // ITradeLink.
    int32_t GetLinkNumber() const override { return 0; }
    const TradeRequest* Send(const TradeRequest&) override { return nullptr; }
    bool SendCopyData(uint32_t kind, uint32_t sender, const void* bytes, uint32_t size) override;
    bool FindTradingWindow(const char* code, TradeTargetRecord* out) override;
    void CloseTradingWindow() override;

private:
    explicit CTradingProgramChannel(uint32_t bar);
    void Close();
    void Serve();

    struct Outgoing {
        uint32_t window = 0;
        uint32_t kind = 0;
        std::vector<uint8_t> bytes;
    };

    const uint32_t m_bar;
    uint32_t m_window = 0;  // GUI thread
    std::atomic<bool> m_closed{false};
    std::unique_ptr<copydata::Receiver> m_receiver;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Outgoing> m_queue;
    bool m_stopping = false;
    std::thread m_sender;
};
