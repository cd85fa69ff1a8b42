/*
 * Turns payloads into length-prefixed frames and cuts a received byte stream back into them. Feed
 * appends whatever a read delivered; Next is then to be called until it stops returning Frame,
 * since one read may hold several frames or part of one. Taken bytes are skipped by moving m_start
 * and erased later in Feed, while the Pending methods look at the frame at that offset without
 * taking it.
 */
#include "comm/WireFrame.h"

#include <cstring>

std::string EncodeWireFrame(uint16_t kind, uint16_t flags, std::string_view payload) {
    WireHeader header{kWireMagic, kind, flags, static_cast<uint32_t>(payload.size())};
    std::string frame(sizeof header + payload.size(), '\0');
    std::memcpy(frame.data(), &header, sizeof header);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!payload.empty()) std::memcpy(frame.data() + sizeof header, payload.data(), payload.size());
    return frame;
}

void WireDecoder::Feed(const void* data, size_t n) {
    // Drop what was taken before growing, so the buffer holds at most one
    // frame plus one read.
    if (m_start > 0 && (m_start == m_buffer.size() || m_start > 65536)) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(static_cast<const char*>(data), n);
}

bool WireDecoder::PeekHeader(WireHeader& header) const {
    if (Buffered() < sizeof header) return false;
    std::memcpy(&header, m_buffer.data() + m_start, sizeof header);
    return true;
}

WireDecoder::Result WireDecoder::Next(WireFrame& out) {
    WireHeader header;
    if (!PeekHeader(header)) return Result::NeedMore;
    if (header.m_magic != kWireMagic) return Result::BadMagic;
    if (header.m_length > kMaxWirePayload) return Result::TooLong;
    // PeekHeader has ensured 12 bytes, so the subtraction cannot wrap. With 42 bytes buffered and
    // a length of 100, only 30 have arrived, and m_start stays put for the next try.
    if (Buffered() - sizeof header < header.m_length) return Result::NeedMore;
    out.kind = header.m_kind;
    out.flags = header.m_flags;
    out.payload.assign(m_buffer.data() + m_start + sizeof header, header.m_length);
    m_start += sizeof header + header.m_length;
    return Result::Frame;
}

bool WireDecoder::InFrame() const {
    WireHeader header;
    return PeekHeader(header) && header.m_magic == kWireMagic && header.m_length <= kMaxWirePayload &&
           Buffered() - sizeof header < header.m_length;
}

uint32_t WireDecoder::PendingLength() const {
    WireHeader header;
    // InFrame fills a header of its own, so it is read again here.
    return InFrame() && PeekHeader(header) ? header.m_length : 0;
}

uint32_t WireDecoder::PendingReceived() const {
    return InFrame() ? static_cast<uint32_t>(Buffered() - sizeof(WireHeader)) : 0;
}

std::string_view WireDecoder::PendingPayload() const {
    if (!InFrame()) return {};
    return std::string_view(m_buffer.data() + m_start + sizeof(WireHeader), PendingReceived());
}

const char* WireDecodeError(WireDecoder::Result result) {
    switch (result) {
    case WireDecoder::Result::BadMagic: return "bad magic";
    case WireDecoder::Result::TooLong: return "frame length over the cap";
    default: return "";
    }
}
