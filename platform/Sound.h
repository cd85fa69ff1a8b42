// Wave-file playback as the system calls it: PlaySound(path, nullptr,
// SND_FILENAME | SND_ASYNC). Plays uncompressed PCM wave files (8 or 16
// bits, one or two channels) through ALSA's default device on a thread of
// its own; a new sound replaces one still playing. A file that cannot be
// read, another format, a damaged file or no sound device play nothing and
// leave one line with the installed logger.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
// With SND_ASYNC: the sound plays again and again until a null path stops it
// or another sound replaces it.
#define SND_LOOP 0x0008
#define SND_FILENAME 0x00020000

// path null: stops the sound playing now. Returns FALSE when the file is not
// played (unreadable, not a PCM wave of a supported kind).
BOOL PlaySound(const char* path, void* module, DWORD flags);

namespace sound {

// The playable part of a wave file.
struct Wave {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::string samples;  // interleaved frames, whole frames only
};

// Checks and reads a wave file: "RIFF"/"WAVE", a "fmt " chunk of PCM
// (format 1) with 1-2 channels and 8 or 16 bits, a "data" chunk lying inside
// the file. FALSE with a reason otherwise.
bool ParseWave(std::string_view file, Wave& out, std::string* error = nullptr);

// Where playback problems are reported (one line each); none by default.
void SetLogger(std::function<void(const std::string&)> logger);

// Tests: every wave that would be played goes here instead of the device
// (synchronously, on the calling thread; a looping sound's rounds on the
// worker thread). Null restores the device.
void SetOutputForTesting(std::function<void(const Wave&)> output);

}  // namespace sound
