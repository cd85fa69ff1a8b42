// The communication plug-in's session against a loopback peer that
// misbehaves after login.
#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <string>
#include <thread>

#include "comm/WireFrame.h"
#include "platform/Socket.h"
#include "plugins/Recv/RecvSession.h"

namespace {

// Reads the client's LOGIN frame whole, so that closing afterwards leaves
// nothing unread.
bool ReadLoginFrame(net::TcpSocket& peer) {
    std::string bytes;
    char chunk[4096];
    while (true) {
        if (bytes.size() >= sizeof(WireHeader)) {
            WireHeader head;
            std::memcpy(&head, bytes.data(), sizeof head);
            if (bytes.size() >= sizeof head + head.m_length) return true;
        }
        size_t got = 0;
        if (peer.Receive(chunk, sizeof chunk, got, 2000) != net::IoResult::Ok) return false;
        bytes.append(chunk, got);
    }
}

bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(RecvSessionTest, APongThatCannotBeSentEndsTheSession) {
    net::TcpListener listener;
    std::string error;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, error)) << error;
    RecvSessionConfig config;
    config.handle = 3;
    std::strcpy(config.settings.m_szAddress, "127.0.0.1");
    config.settings.m_wPort = listener.Port();
    config.timeouts = {2000, 2000, 2000};
    RecvSession session(config);
    session.Start();
    net::TcpSocket peer;
    ASSERT_EQ(net::IoResult::Ok, listener.Accept(peer, 2000));
    ASSERT_TRUE(ReadLoginFrame(peer));
    // The login answer, then pings, and the peer is gone: the first pong is
    // refused by the closed peer, the next ones cannot be written.
    std::string frames = EncodeWireFrame(kWireLoginOk, 0, "ok");
    for (int i = 0; i < 8; ++i) frames += EncodeWireFrame(kWirePing, 0, {});
    ASSERT_TRUE(peer.SendAll(frames.data(), frames.size()));
    peer.Close();
    EXPECT_TRUE(WaitUntil([&] { return session.Status() == kRecvIdle; }))
        << "the session must not stay logged in over a dead link";
    session.Stop();
}

}  // namespace
