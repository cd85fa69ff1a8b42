/*
 * Feeds encoded frames to the wire decoder in pieces and checks what comes out: whole frames in
 * order, the progress of a partial one, and refusal of bad headers. Feed only supplies bytes; Next
 * has to be called until it stops returning Frame.
 */
#include "comm/WireFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WireFrameTest, FramesSurviveAnySplit) {
    const std::string stream = EncodeWireFrame(kWireData, 0, "hello") + EncodeWireFrame(kWirePing, 0, "") +
                               EncodeWireFrame(kWireLoginFail, kWireFinal, "账号已过期");
    // Step 1 cuts through every header and payload, while the full size brings all three frames in
    // a single Feed.
    for (size_t step : {size_t{1}, size_t{5}, size_t{13}, stream.size()}) {
        WireDecoder decoder;
        std::vector<WireFrame> frames;
        for (size_t at = 0; at < stream.size(); at += step) {
            decoder.Feed(stream.data() + at, std::min(step, stream.size() - at));
            WireFrame f;
            while (decoder.Next(f) == WireDecoder::Result::Frame) frames.push_back(f);
        }
        ASSERT_EQ(frames.size(), 3u) << step;
        EXPECT_EQ(frames[0].payload, "hello");
        EXPECT_EQ(frames[1].kind, kWirePing);
        EXPECT_TRUE(frames[1].payload.empty());
        EXPECT_EQ(frames[2].flags, kWireFinal);
        EXPECT_EQ(frames[2].payload, "账号已过期");
        EXPECT_EQ(decoder.Buffered(), 0u);
    }
}

TEST(WireFrameTest, PendingFrameReportsItsProgress) {
    const std::string frame = EncodeWireFrame(kWireData, 0, std::string(1000, 'x'));
    WireDecoder decoder;
    // The 400 bytes include the header, so the payload received so far is 400 less the header's
    // size.
    decoder.Feed(frame.data(), 400);
    WireFrame f;
    EXPECT_EQ(decoder.Next(f), WireDecoder::Result::NeedMore);
    EXPECT_TRUE(decoder.InFrame());
    EXPECT_EQ(decoder.PendingLength(), 1000u);
    EXPECT_EQ(decoder.PendingReceived(), 400u - sizeof(WireHeader));
    decoder.Feed(frame.data() + 400, frame.size() - 400);
    EXPECT_EQ(decoder.Next(f), WireDecoder::Result::Frame);
    EXPECT_FALSE(decoder.InFrame());
}

TEST(WireFrameTest, RefusesForeignAndOversizedHeaders) {
    std::string bad = EncodeWireFrame(kWireData, 0, "abc");
    bad[0] = 'X';
    WireDecoder a;
    a.Feed(bad.data(), bad.size());
    WireFrame f;
    EXPECT_EQ(a.Next(f), WireDecoder::Result::BadMagic);

    // No payload follows: the length in the header alone is enough to refuse the frame, before
    // anything is awaited.
    WireHeader huge{kWireMagic, kWireData, 0, 0xFFFFFFF0u};
    WireDecoder b;
    b.Feed(&huge, sizeof huge);
    EXPECT_EQ(b.Next(f), WireDecoder::Result::TooLong);
    EXPECT_FALSE(b.InFrame());

    WireHeader atCap{kWireMagic, kWireData, 0, kMaxWirePayload};
    WireDecoder c;
    c.Feed(&atCap, sizeof atCap);
    EXPECT_EQ(c.Next(f), WireDecoder::Result::NeedMore);  // at the cap is allowed
}

}  // namespace
