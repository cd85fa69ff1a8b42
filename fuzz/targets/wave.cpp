// Wave files of the alarm sounds: any bytes parse to a playable PCM wave
// of whole frames lying inside the file, or are refused with a reason.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Sound.h"

int FuzzOne(const uint8_t* data, size_t size) {
    sound::Wave wave;
    std::string error;
    if (!sound::ParseWave(fuzz::Text(data, size), wave, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(wave.channels == 1 || wave.channels == 2);
    FUZZ_CHECK(wave.bitsPerSample == 8 || wave.bitsPerSample == 16);
    FUZZ_CHECK(wave.sampleRate > 0);
    const size_t frame = static_cast<size_t>(wave.channels * wave.bitsPerSample / 8);
    FUZZ_CHECK(wave.samples.size() % frame == 0);
    FUZZ_CHECK(wave.samples.size() <= size);
    return 0;
}
