// Copy-data messages over a local socket: whole messages reach the handler
// and get its answer; a message that begins and is cut short, or whose
// length is over the cap, goes to the cut handler instead, and a
// connection that closes before its first byte is nothing at all.
#include "platform/LocalCopyData.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/LocalSocketAddress.h"
#include "tests/support/TestSupport.h"

namespace {

struct Seen {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, size_t>> handled;
    std::vector<std::pair<uint32_t, size_t>> cut;
};

// Connects and writes raw bytes, then closes without waiting for an answer.
void WriteRaw(const std::string& path, const std::string& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr;
    socklen_t length;
    localsocket::MakeAddress(path, addr, length);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), length), 0);
    if (!bytes.empty()) {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    close(fd);
}

std::string Head(uint32_t kind, uint32_t length) {
    std::string head(8, '\0');
    std::memcpy(head.data(), &kind, 4);
    std::memcpy(head.data() + 4, &length, 4);
    return head;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(LocalCopyDataTest, CutAndOversizedMessagesGoToTheCutHandlerAndTheReceiverGoesOn) {
    const std::string path = testsupport::MakeScratchDir("copydata-cut") + "r.sock";
    Seen seen;
    auto receiver = copydata::Receiver::Start(
        path,
        [&](uint32_t kind, const std::vector<uint8_t>& bytes) {
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.handled.emplace_back(kind, bytes.size());
            return 7;
        },
        [&](uint32_t kind, size_t received) {
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.cut.emplace_back(kind, received);
        });
    ASSERT_NE(receiver, nullptr);

    EXPECT_TRUE(copydata::IsListening(path)) << "a probe that sends nothing";
    WriteRaw(path, Head(5, 20) + std::string(10, 'x'));              // bytes cut short
    WriteRaw(path, Head(9, copydata::kMaxMessageBytes + 1));         // over the cap
    WriteRaw(path, std::string(3, 'h'));                             // head cut short
    const char body[4] = {1, 2, 3, 4};
    EXPECT_EQ(copydata::Send(path, 312, body, sizeof body), 7) << "a whole message after them";

    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(seen.mutex);
        return seen.cut.size() == 3;
    }));
    std::lock_guard<std::mutex> lock(seen.mutex);
    const std::vector<std::pair<uint32_t, size_t>> cut = {{5, 18}, {9, 8}, {0, 3}};
    EXPECT_EQ(seen.cut, cut);
    const std::vector<std::pair<uint32_t, size_t>> handled = {{312, 4}};
    EXPECT_EQ(seen.handled, handled) << "the probe and the cut messages are not handled";
}

}  // namespace
