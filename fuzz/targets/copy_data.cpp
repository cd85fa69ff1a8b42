// Copy-data messages over a local socket and the trading bar that takes the
// trading program's ones. Whatever a peer sends, the receiver hands on one
// whole message (its body exactly the bytes after the head, answered), or
// reports a cut one with the bytes that came, or nothing for no bytes; a
// head claiming more than the limit is cut at once. The bar takes kinds 5,
// 306 and 312 only when they hold their record (after the sender's 4
// bytes), and walks a real-time answer only inside its length.
//
// Input: the bytes a peer sends (kind u32, length u32, body), then closes.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/TradeLoginRecord.h"
#include "dialogs/trading/TradingBarQuotes.h"
#include "fuzz/FuzzTarget.h"
#include "platform/LocalCopyData.h"
#include "platform/LocalSocketAddress.h"

namespace {

constexpr int32_t kAnswer = 7;
constexpr size_t kSenderBytes = 4;

struct Arrived {
    std::mutex mutex;
    int handled = 0;
    int cut = 0;
    uint32_t kind = 0;
    std::vector<uint8_t> bytes;
    size_t received = 0;
};

Arrived& Seen() {
    static Arrived seen;
    return seen;
}

const std::string& SocketPath() {
    static const std::string path = fuzz::ScratchFolder() + "copy.sock";
    static const std::unique_ptr<copydata::Receiver> receiver = copydata::Receiver::Start(
        path,
        [](uint32_t kind, const std::vector<uint8_t>& bytes) {
            std::lock_guard<std::mutex> lock(Seen().mutex);
            ++Seen().handled;
            Seen().kind = kind;
            Seen().bytes = bytes;
            return kAnswer;
        },
        [](uint32_t kind, size_t received) {
            std::lock_guard<std::mutex> lock(Seen().mutex);
            ++Seen().cut;
            Seen().kind = kind;
            Seen().received = received;
        });
    FUZZ_CHECK(receiver != nullptr);
    return path;
}

// Sends the bytes as they are, closes the sending side and reads what comes
// back until the receiver closes (it has handled the message by then).
std::string SendRaw(const uint8_t* data, size_t size) {
    sockaddr_un addr;
    socklen_t length;
    localsocket::MakeAddress(SocketPath(), addr, length);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0);
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the receiver stopped reading (a cut or a whole message)
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    std::string back;
    char buffer[64];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        FUZZ_CHECK(poll(&waiting, 1, 10000) == 1);
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        back.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return back;
}

uint32_t U32(const uint8_t* at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void CheckTradingBar(uint32_t kind, const std::vector<uint8_t>& message) {
    if (message.size() < kSenderBytes) return;
    const uint8_t* record = message.data() + kSenderBytes;
    const size_t size = message.size() - kSenderBytes;
    CTradingBarQuotes bar(1);
    const bool taken = bar.TakeCopyData(kind, record, size);
    const bool expected = (kind == kTradeWindowKind && size >= sizeof(TradeWindowRecord)) ||
                          (kind == kTradeBarRecordKind && size >= 52) ||
                          (kind == kTradeLoginKind && size >= sizeof(TradeLoginRecord));
    FUZZ_CHECK(taken == expected);
    FUZZ_CHECK(bar.HasBarRecord() == (taken && kind == kTradeBarRecordKind));
    FUZZ_CHECK(bar.TradingWindow() == 0);  // no link to the trading program here
    if (taken && kind == kTradeLoginKind)
        FUZZ_CHECK(std::memcmp(&GetTradeLoginRecord(), record, sizeof(TradeLoginRecord)) == 0);
    // The same bytes as a real-time answer the bar would forward.
    CommNotify answer;
    answer.m_state = kCommDataComplete;
    answer.m_dwReceived = static_cast<DWORD>(size);
    answer.m_pData = size ? record : nullptr;
    (void)bar.ForwardQuotes(&answer);
    FUZZ_CHECK(!bar.ForwardClick(record, size));
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    {
        (void)SocketPath();
        std::lock_guard<std::mutex> lock(Seen().mutex);
        Seen().handled = Seen().cut = 0;
        Seen().kind = 0;
        Seen().bytes.clear();
        Seen().received = 0;
    }
    const std::string back = SendRaw(data, size);
    std::lock_guard<std::mutex> lock(Seen().mutex);
    const Arrived& seen = Seen();
    FUZZ_CHECK(seen.handled + seen.cut <= 1);
    if (size == 0) {
        FUZZ_CHECK(seen.handled + seen.cut == 0 && back.empty());
        return 0;
    }
    if (size < 8) {
        FUZZ_CHECK(seen.cut == 1 && seen.kind == 0 && seen.received == size && back.empty());
        return 0;
    }
    const uint32_t kind = U32(data), length = U32(data + 4);
    if (length > copydata::kMaxMessageBytes) {
        FUZZ_CHECK(seen.cut == 1 && seen.kind == kind && seen.received == 8 && back.empty());
        return 0;
    }
    if (size - 8 < length) {
        FUZZ_CHECK(seen.cut == 1 && seen.kind == kind && seen.received == size && back.empty());
        return 0;
    }
    FUZZ_CHECK(seen.handled == 1 && seen.kind == kind && seen.bytes.size() == length);
    FUZZ_CHECK(length == 0 || std::memcmp(seen.bytes.data(), data + 8, length) == 0);
    FUZZ_CHECK(back.size() == sizeof kAnswer && static_cast<int32_t>(U32(reinterpret_cast<const uint8_t*>(back.data()))) == kAnswer);
    CheckTradingBar(kind, seen.bytes);
    return 0;
}
