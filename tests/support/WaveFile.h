// Wave files for the sound tests: a RIFF/WAVE file with a "fmt " chunk and a
// "data" chunk of `frames` frames of a rising byte pattern.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

inline void AppendU32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
inline void AppendU16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }

inline std::string MakeWave(int channels, int bits, int rate, int frames, uint16_t format = 1,
                            const std::string& extraChunk = std::string()) {
    const int frameBytes = channels * bits / 8;
    std::string data;
    for (int i = 0; i < frames * frameBytes; ++i) data.push_back(static_cast<char>(i & 0xFF));
    std::string body = "WAVE";
    body += "fmt ";
    AppendU32(body, 16);
    AppendU16(body, format);
    AppendU16(body, static_cast<uint16_t>(channels));
    AppendU32(body, static_cast<uint32_t>(rate));
    AppendU32(body, static_cast<uint32_t>(rate * frameBytes));
    AppendU16(body, static_cast<uint16_t>(frameBytes));
    AppendU16(body, static_cast<uint16_t>(bits));
    body += extraChunk;
    body += "data";
    AppendU32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    AppendU32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

}  // namespace testsupport
