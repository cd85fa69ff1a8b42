// A bare client of the quote server's framing for tests: connects to
// 127.0.0.1, logs in, sends request packets and reads DATA frames, every
// wait bounded.
#pragma once

#include <string>

#include "comm/WireFrame.h"
#include "platform/Socket.h"

namespace wireclient {

class WireClient {
public:
    bool Connect(uint16_t port) {
        std::string error;
        return m_socket.Connect("127.0.0.1", port, 2000, error);
    }
    // Sends LOGIN and waits for LOGIN_OK; its payload into answer.
    bool LogIn(std::string* answer = nullptr) {
        WireLogin login{};
        login.m_wServerType = 258;
        const std::string frame =
            EncodeWireFrame(kWireLogin, 0, std::string_view(reinterpret_cast<const char*>(&login), sizeof login));
        if (!m_socket.SendAll(frame.data(), frame.size())) return false;
        WireFrame got;
        while (Next(got))
            if (got.kind == kWireLoginOk) {
                if (answer) *answer = got.payload;
                return true;
            }
        return false;
    }
    bool Send(const std::string& packet) {
        const std::string frame = EncodeWireFrame(kWireData, 0, packet);
        return m_socket.SendAll(frame.data(), frame.size());
    }
    // The next DATA frame's payload; false when none came in time.
    bool NextData(std::string& payload, int timeoutMs = 3000) {
        WireFrame got;
        while (Next(got, timeoutMs))
            if (got.kind == kWireData) {
                payload = std::move(got.payload);
                return true;
            }
        return false;
    }
    // The next frame of any kind; false when the link ended, went bad or
    // stayed silent for timeoutMs.
    bool Next(WireFrame& frame, int timeoutMs = 3000) {
        for (int waited = 0;;) {
            const WireDecoder::Result r = m_decoder.Next(frame);
            if (r == WireDecoder::Result::Frame) return true;
            if (r != WireDecoder::Result::NeedMore) return false;
            if (waited >= timeoutMs) return false;
            char chunk[65536];
            size_t got = 0;
            const net::IoResult io = m_socket.Receive(chunk, sizeof chunk, got, 50);
            if (io == net::IoResult::Timeout) {
                waited += 50;
                continue;
            }
            if (io != net::IoResult::Ok) return false;
            m_decoder.Feed(chunk, got);
        }
    }
    void Close() { m_socket.Close(); }

private:
    net::TcpSocket m_socket;
    WireDecoder m_decoder;
};

}  // namespace wireclient
