/*
 * Runs zlib's streaming calls over whole in-memory buffers. Inflate and Deflate share one pattern:
 * feed input in pieces that fit zlib's uInt counter, collect output through a 16 KiB stack buffer,
 * and release the stream before returning. Each call sets up its own stream, so no state passes
 * between calls.
 */
#include "platform/Zlib.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace zlib {

InflateResult Inflate(std::string_view data, std::string& out, size_t maxOutput, bool raw) {
    out.clear();
    z_stream zs{};
    // Negative window bits are zlib's sign for a raw stream without header or checksum.
    if (inflateInit2(&zs, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) return InflateResult::Corrupt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    size_t inLeft = data.size();
    char buf[16384];
    InflateResult result = InflateResult::Truncated;
    for (;;) {
        if (zs.avail_in == 0 && inLeft > 0) {
            // avail_in is a uInt, so input longer than UINT_MAX goes in over several rounds;
            // next_in advances by itself.
            zs.avail_in = static_cast<uInt>(std::min<size_t>(inLeft, UINT_MAX));
            inLeft -= zs.avail_in;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t produced = sizeof buf - zs.avail_out;
        // Checked before appending, so out never passes the cap. With maxOutput 20000, the first
        // 16384 bytes are kept and a second full buffer makes 32768, which gives TooLarge.
        if (out.size() + produced > maxOutput) {
            result = InflateResult::TooLarge;
            break;
        }
        out.append(buf, produced);
        if (rc == Z_STREAM_END) {
            result = InflateResult::Ok;
            break;
        }
        // A stream that asks for a preset dictionary also counts as Corrupt, as none can be
        // supplied here.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            result = InflateResult::Corrupt;
            break;
        }
        // No progress possible: the input is used up before the stream ended.
        if (rc == Z_BUF_ERROR || (produced == 0 && zs.avail_in == 0 && inLeft == 0)) {
            result = InflateResult::Truncated;
            break;
        }
    }
    inflateEnd(&zs);
    // Partial output is dropped, so out is filled only when the result is Ok.
    if (result != InflateResult::Ok) out.clear();
    return result;
}

bool Deflate(std::string_view data, std::string& out, int level, bool raw) {
    out.clear();
    z_stream zs{};
    if (level < -1 || level > 9) level = -1;
    if (deflateInit2(&zs, level, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    size_t inLeft = data.size();
    char buf[16384];
    int rc;
    do {
        if (zs.avail_in == 0 && inLeft > 0) {
            zs.avail_in = static_cast<uInt>(std::min<size_t>(inLeft, UINT_MAX));
            inLeft -= zs.avail_in;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        // Z_FINISH starts once the last piece has been handed over and is repeated until zlib
        // reports Z_STREAM_END, as the remaining output may need several buffers.
        rc = deflate(&zs, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            out.clear();
            return false;
        }
        out.append(buf, sizeof buf - zs.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return true;
}

// Crc32(b, Crc32(a)) equals the CRC of a followed by b; empty data returns crc unchanged.
uint32_t Crc32(std::string_view data, uint32_t crc) {
    uLong c = crc;
    const Bytef* p = reinterpret_cast<const Bytef*>(data.data());
    size_t left = data.size();
    while (left > 0) {
        uInt chunk = static_cast<uInt>(std::min<size_t>(left, UINT_MAX));
        c = crc32(c, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return static_cast<uint32_t>(c);
}

}  // namespace zlib
