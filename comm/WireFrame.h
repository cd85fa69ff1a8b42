// The framing that the communication plug-in and the loopback quote server
// speak over TCP. One codec serves both ends.
//
// A frame is a 12-byte header {magic, kind, flags, length} followed by
// length bytes of payload, all little-endian. The length is capped at
// kMaxWirePayload; a larger claim or a wrong magic ends the link (the
// decoder reports it before any payload is buffered). Frames of an unknown
// kind are passed up and skipped by the receiver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#pragma pack(push, 1)
struct WireHeader {
    uint32_t m_magic;
    uint16_t m_kind;
    uint16_t m_flags;
    uint32_t m_length;
};
static_assert(sizeof(WireHeader) == 12);

// The payload of a LOGIN frame; the login data block follows it.
struct WireLogin {
    char m_szUser[64];
    char m_szPassword[64];
    uint8_t m_byOption;
    uint16_t m_wServerType;
};
static_assert(sizeof(WireLogin) == 131);
#pragma pack(pop)

constexpr uint32_t kWireMagic = 0x31515643u;  // "CVQ1"
constexpr uint32_t kMaxWirePayload = 16u * 1024 * 1024;

enum WireKind : uint16_t {
    kWireLogin = 1,      // client: WireLogin + login data
    kWireLoginOk = 2,    // server: the login answer
    kWireLoginFail = 3,  // server: the refusal text; flag kWireFinal: do not retry
    kWireData = 4,       // either way: one request or answer packet
    kWirePing = 5,
    kWirePong = 6,
    kWireStatus = 7,     // server: a status text
    kWireBye = 8,        // either way: the link ends
};
constexpr uint16_t kWireFinal = 0x0001;

std::string EncodeWireFrame(uint16_t kind, uint16_t flags, std::string_view payload);

struct WireFrame {
    uint16_t kind = 0;
    uint16_t flags = 0;
    std::string payload;
};

class WireDecoder {
public:
    enum class Result {
        NeedMore,  // no whole frame buffered yet
        Frame,     // out holds the next frame
        BadMagic,  // the stream is not ours; the link must end
        TooLong,   // a header claims more than kMaxWirePayload
    };

    void Feed(const void* data, size_t n);
    Result Next(WireFrame& out);

    // While a frame's header has arrived but not its whole payload: its
    // length and the payload bytes buffered so far.
    bool InFrame() const;
    uint32_t PendingLength() const;
    uint32_t PendingReceived() const;
    // Bytes buffered and not yet taken (a nonzero value at the end of the
    // stream means the last frame was cut short).
    size_t Buffered() const { return m_buffer.size() - m_start; }
    // The payload received so far of the frame in progress (valid until the
    // next Feed or Next).
    std::string_view PendingPayload() const;

private:
    bool PeekHeader(WireHeader& header) const;
    std::string m_buffer;
    size_t m_start = 0;
};

const char* WireDecodeError(WireDecoder::Result result);
