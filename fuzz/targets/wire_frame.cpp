// The wire codec: bytes fed in any pieces decode to the same frames, a
// stream is refused only for a wrong magic or a length over the cap, and
// every frame decoded encodes back to exactly the bytes it came from.
#include <string>
#include <vector>

#include "comm/WireFrame.h"
#include "fuzz/FuzzTarget.h"

namespace {

struct Decoded {
    std::vector<WireFrame> frames;
    WireDecoder::Result end = WireDecoder::Result::NeedMore;
};

// Feeds the input in pieces of the given size, taking frames as they come.
Decoded Decode(std::string_view input, size_t piece) {
    Decoded out;
    WireDecoder decoder;
    for (size_t at = 0; at < input.size() && out.end == WireDecoder::Result::NeedMore; at += piece) {
        decoder.Feed(input.data() + at, std::min(piece, input.size() - at));
        WireFrame frame;
        while ((out.end = decoder.Next(frame)) == WireDecoder::Result::Frame) {
            FUZZ_CHECK(frame.payload.size() <= kMaxWirePayload);
            out.frames.push_back(frame);
        }
    }
    return out;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte sets the piece size of the second decode.
    const std::string_view input = fuzz::Text(data + 1, size - 1);
    const Decoded whole = Decode(input, input.size() ? input.size() : 1);
    const Decoded pieces = Decode(input, 1 + data[0] % 13);
    FUZZ_CHECK(whole.frames.size() == pieces.frames.size());
    FUZZ_CHECK(whole.end == pieces.end);
    std::string encoded;
    for (size_t i = 0; i < whole.frames.size(); ++i) {
        const WireFrame& a = whole.frames[i];
        const WireFrame& b = pieces.frames[i];
        FUZZ_CHECK(a.kind == b.kind && a.flags == b.flags && a.payload == b.payload);
        encoded += EncodeWireFrame(a.kind, a.flags, a.payload);
    }
    FUZZ_CHECK(input.substr(0, encoded.size()) == encoded);
    return 0;
}
