/*
 * Carries messages between the trading bar and the trading program over two local sockets.
 * Incoming ones reach the Arrival callback on the socket's thread, and Deliver later passes them
 * to their window on the GUI thread. Outgoing ones are queued by SendCopyData and written by Serve
 * on the sender thread. The mutex guards the queue and the stop flag, while the window handle
 * belongs to the GUI thread alone.
 */
#include "dialogs/trading/TradingProgramChannel.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "dialogs/trading/TradingBarQuotes.h"
#include "platform/LocalCopyData.h"
#include "platform/Path.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr size_t kSenderBytes = 4;

std::string Native(const CString& path) { return path::ToNative(path.GetString()); }

// These kinds may be lost: they are refused when the queue is full and discarded on closing, while
// orders and commands stay queued.
bool IsQuote(uint32_t kind) { return kind == kTradeQuoteKind || kind == kTradeClickKind; }

}  // namespace

CTradingProgramChannel::CTradingProgramChannel(uint32_t bar) : m_bar(bar) {}

CString CTradingProgramChannel::BarSocketPath(uint32_t bar) {
    return GetAppDirectory() + CString::Formatted("Exchange\\trade-%u.sock", bar);
}

CString CTradingProgramChannel::WindowSocketPath(uint32_t window) {
    return GetAppDirectory() + CString::Formatted("Exchange\\trade-%u.sock", window);
}

std::unique_ptr<CTradingProgramChannel> CTradingProgramChannel::Open(uint32_t bar, Arrival arrival) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<CTradingProgramChannel> channel(new CTradingProgramChannel(bar));
    // Both callbacks share one Arrival, which lives as long as either of them.
    auto shared = std::make_shared<Arrival>(std::move(arrival));
    channel->m_receiver = copydata::Receiver::Start(
        Native(BarSocketPath(bar)),
        [shared](uint32_t kind, const std::vector<uint8_t>& bytes) {
            if (*shared) (*shared)(kind, bytes, false);
            return 1;
        },
        [shared](uint32_t kind, size_t) {
            if (*shared) (*shared)(kind, {}, true);
        });
    if (!channel->m_receiver) return nullptr;
    CTradingProgramChannel* self = channel.get();
    // Started last, so a failed receiver leaves no thread to join. The raw pointer stays valid
    // because the destructor joins before the members go.
    channel->m_sender = std::thread([self] { self->Serve(); });
    return channel;
}

CTradingProgramChannel::~CTradingProgramChannel() {
    Close();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so Serve cannot miss the wake-up between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    // Waits until Serve has worked off the messages still queued.
    if (m_sender.joinable()) m_sender.join();
}

void CTradingProgramChannel::Close() {
    m_closed = true;
    // A link installed by someone else is left in place. Close may run twice, from Deliver and
    // then from the destructor.
    if (GetTradeLink() == this) SetTradeLink(nullptr);
    m_receiver.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    // What still waits is sent, but no quote.
    std::erase_if(m_queue, [](const Outgoing& message) { return IsQuote(message.kind); });
}

bool CTradingProgramChannel::Deliver(uint32_t kind, const std::vector<uint8_t>& bytes, bool cut) {
    if (m_closed) return false;
    if (cut || bytes.size() > kMaxMessage) {
        Close();
        return false;
    }
    // Too short to name a target: the message is dropped, but the channel stays open.
    if (bytes.size() < kSenderBytes) return false;
    uint32_t target = 0;
    std::memcpy(&target, bytes.data(), sizeof target);
    const bool toBar = kind == kTradeWindowKind || kind == kTradeBarRecordKind || kind == kTradeLoginKind;
    // These three kinds go to the bar whatever window they name.
    if (toBar) target = m_bar;
    std::vector<uint8_t> record(bytes.begin() + kSenderBytes, bytes.end());
    if (kind == kTradeWindowKind && record.size() >= sizeof(TradeWindowRecord)) {
        TradeWindowRecord window;
        std::memcpy(&window, record.data(), sizeof window);
        m_window = window.m_window;
        // Done before the message is passed on, so the bar's handler already finds the link and
        // window in place.
        if (!GetTradeLink()) SetTradeLink(this);
    }
    const HWND window = HwndFromHandle(target);
    if (!::IsWindow(window)) return false;
    COPYDATASTRUCT data{};
    data.dwData = kind;
    data.cbData = static_cast<DWORD>(record.size());
    // SendMessage returns only after the window has handled the message, so the local buffer lives
    // long enough. A receiver that needs the bytes later must copy them.
    data.lpData = record.data();
    ::SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return true;
}

size_t CTradingProgramChannel::Pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The message being sent is not counted, as Serve has already taken it out.
    return m_queue.size();
}

bool CTradingProgramChannel::SendCopyData(uint32_t kind, uint32_t sender, const void* bytes, uint32_t size) {
    if (m_closed || !m_window || (size && !bytes) || size > kMaxMessage) return false;
    // The window is fixed at queueing time; a later kind 5 does not redirect waiting messages.
    Outgoing message{m_window, kind, std::vector<uint8_t>(kSenderBytes + size)};
    std::memcpy(message.bytes.data(), &sender, kSenderBytes);
    if (size) std::memcpy(message.bytes.data() + kSenderBytes, bytes, size);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With 256 waiting, a quote is refused but an order is still appended, so the queue can
        // grow past the limit.
        if (m_queue.size() >= kQueueLimit && IsQuote(kind)) return false;
        m_queue.push_back(std::move(message));
    }
    m_wake.notify_one();
    return true;
}

// The code is ignored: one window serves all contracts, and only the window is filled in.
bool CTradingProgramChannel::FindTradingWindow(const char*, TradeTargetRecord* out) {
    const uint32_t window = Window();
    if (!window) return false;
    if (out) {
        *out = TradeTargetRecord{};
        out->m_window = window;
    }
    return true;
}

void CTradingProgramChannel::CloseTradingWindow() {
    const uint32_t command[2] = {2, 0};  // IDCANCEL
    // Takes its turn behind the messages already queued.
    SendCopyData(kCloseKind, m_bar, command, sizeof command);
}

void CTradingProgramChannel::Serve() {
    for (;;) {
        Outgoing message;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Reached with an empty queue only when stopping, so waiting messages go out first.
            if (m_queue.empty()) return;
            // Taken out under the lock but sent after its release, so a slow connection does not
            // block callers that are queueing.
            message = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A program that stopped listening costs each message a failed
        // connect, not the timeout.
        copydata::Send(Native(WindowSocketPath(message.window)), message.kind, message.bytes.data(),
                       static_cast<uint32_t>(message.bytes.size()), std::chrono::milliseconds(1000));
    }
}
