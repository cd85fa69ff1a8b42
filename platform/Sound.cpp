/*
 * Loads wave files, checks them and plays them through ALSA, on the caller's thread or on a single
 * detached worker. PlaySound hands asynchronous sounds to the worker through one pending slot in a
 * shared, locked State. Accepted sounds and stops raise a generation number; playback carries the
 * number it started with and gives up once the two differ. Callbacks are copied under the lock and
 * called outside it.
 */
#include "platform/Sound.h"

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ByteReader.h"
#include "platform/CrashReport.h"
#include "platform/FileSystem.h"

namespace {

// Wave files beyond this are not alert sounds; refusing them keeps a bad
// file from taking the memory.
constexpr uint64_t kMaxWaveBytes = 64u << 20;
// Also sets how soon a sound notices that it was replaced, as the check comes once per chunk: 2048
// frames at 44100 Hz are about 46 ms.
constexpr snd_pcm_uframes_t kChunkFrames = 2048;

// Every field is read and written under lock. There is one pending slot and no queue, so a newer
// sound overwrites one that the worker has not yet taken.
struct State {
    std::mutex lock;
    std::condition_variable wake;
    std::unique_ptr<sound::Wave> pending;
    bool pendingLoops = false;
    uint64_t generation = 0;  // bumped by every request; a playing sound stops when it moves on
    bool workerStarted = false;
    std::function<void(const std::string&)> logger;
    std::function<void(const sound::Wave&)> testOutput;
};

State& S() {
    static auto* s = new State;  // the worker thread may outlive static destruction
    return *s;
}

void Log(const std::string& line) {
    std::function<void(const std::string&)> logger;
    {
        // The mutex is not recursive: a logger called with it held would deadlock as soon as it
        // used this module.
        std::lock_guard<std::mutex> g(S().lock);
        logger = S().logger;
    }
    if (logger) logger(line);
}

bool Superseded(uint64_t generation) {
    std::lock_guard<std::mutex> g(S().lock);
    return S().generation != generation;
}

// Plays on the calling thread until done or superseded; true when the
// sound played to its end.
bool PlayOnDevice(const sound::Wave& wave, uint64_t generation) {
    snd_pcm_t* pcm = nullptr;
    int rc = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (rc < 0) {
        Log(std::string("sound: no playback device: ") + snd_strerror(rc));
        return false;
    }
    // Wave files store 8-bit samples unsigned and 16-bit ones signed, low byte first.
    const snd_pcm_format_t format = wave.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    // The last two arguments allow resampling in software, for devices without the file's rate,
    // and ask for a latency of 500000 microseconds, half a second.
    rc = snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(wave.channels),
                            static_cast<unsigned>(wave.sampleRate), 1, 500000);
    if (rc < 0) {
        Log(std::string("sound: device refuses the format: ") + snd_strerror(rc));
        snd_pcm_close(pcm);
        return false;
    }
    // Stereo with 16 bits gives 2 * 16 / 8 = 4 bytes. ParseWave admits only 1 or 2 channels and 8
    // or 16 bits, so the division below never meets a zero.
    const size_t frameBytes = static_cast<size_t>(wave.channels * wave.bitsPerSample / 8);
    const size_t frames = wave.samples.size() / frameBytes;
    size_t done = 0;
    bool stopped = false;
    while (done < frames) {
        if (Superseded(generation)) {
            stopped = true;
            break;
        }
        // 5000 frames go out as 2048, 2048 and 904.
        const snd_pcm_uframes_t n = std::min<snd_pcm_uframes_t>(kChunkFrames, frames - done);
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, wave.samples.data() + done * frameBytes, n);
        // Recovers from an underrun or a suspend. Success gives 0, so done stays put and the same
        // chunk is written again.
        if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
        if (written < 0) {
            Log(std::string("sound: playback failed: ") + snd_strerror(static_cast<int>(written)));
            stopped = true;
            break;
        }
        done += static_cast<size_t>(written);
    }
    // Dropping discards what the device still buffers, so a replaced sound falls silent at once;
    // draining waits until the buffered end has been heard.
    if (stopped)
        snd_pcm_drop(pcm);
    else
        snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    return !stopped;
}

// One round of a sound: the test output when one is installed, else the
// device; true when it played to its end.
bool PlayRound(const sound::Wave& wave, uint64_t generation) {
    std::function<void(const sound::Wave&)> testOutput;
    {
        std::lock_guard<std::mutex> g(S().lock);
        testOutput = S().testOutput;
    }
    if (!testOutput) return PlayOnDevice(wave, generation);
    testOutput(wave);
    return true;
}

void Worker() {
    for (;;) {
        std::unique_ptr<sound::Wave> wave;
        uint64_t generation = 0;
        bool loops = false;
        {
            std::unique_lock<std::mutex> g(S().lock);
            S().wake.wait(g, [] { return S().pending != nullptr; });
            // The move leaves the slot null, which is what the wait tests, so a sound is taken
            // once. Its generation is read under the same lock; a request arriving right after
            // makes the sound stop at its next check.
            wave = std::move(S().pending);
            generation = S().generation;
            loops = S().pendingLoops;
        }
        // A looping sound starts again until it is stopped or replaced; a
        // round that fails (no device) ends it.
        while (PlayRound(*wave, generation) && loops && !Superseded(generation)) {
        }
    }
}

}  // namespace

namespace sound {

// On failure out may already hold some of the format fields, so it is of use only after true.
bool ParseWave(std::string_view file, Wave& out, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    ByteReader r(file);
    if (r.ReadString(4) != "RIFF") return fail("not a RIFF file");
    r.U32();  // the RIFF size is not trusted: chunks are checked against the file
    if (r.ReadString(4) != "WAVE") return fail("not a wave file");
    bool haveFormat = false;
    while (r.Ok() && r.Remaining() >= 8) {
        const std::string id = r.ReadString(4);
        const uint32_t size = r.U32();
        if (size > r.Remaining()) return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            // A reader of its own confines the fields to this chunk. The six reads take 16 bytes;
            // a longer chunk's extra bytes are passed over by the Skip below.
            ByteReader f(r.Current(), size);
            const uint16_t format = f.U16();
            out.channels = f.U16();
            out.sampleRate = static_cast<int>(f.U32());
            f.U32();  // bytes per second
            f.U16();  // block alignment
            out.bitsPerSample = f.U16();
            if (f.Failed()) return fail("format chunk too short");
            if (format != 1) return fail("compressed (not PCM) data");
            if (out.channels < 1 || out.channels > 2) return fail("unsupported channel count");
            if (out.bitsPerSample != 8 && out.bitsPerSample != 16) return fail("unsupported sample size");
            // A rate of 2^31 or more turns negative in the cast to int and is caught here as well.
            if (out.sampleRate <= 0 || out.sampleRate > 384000) return fail("unsupported sample rate");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("data before the format chunk");
            const size_t frameBytes = static_cast<size_t>(out.channels * out.bitsPerSample / 8);
            // Cuts an incomplete last frame: 1003 bytes of 16-bit stereo keep 1000. Parsing ends
            // with this chunk, so later ones are not looked at.
            out.samples.assign(reinterpret_cast<const char*>(r.Current()), size - size % frameBytes);
            return true;
        }
        r.Skip(size + (size & 1));  // chunks are padded to even sizes
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

void SetLogger(std::function<void(const std::string&)> logger) {
    std::lock_guard<std::mutex> g(S().lock);
    S().logger = std::move(logger);
}

void SetOutputForTesting(std::function<void(const Wave&)> output) {
    std::lock_guard<std::mutex> g(S().lock);
    S().testOutput = std::move(output);
}

}  // namespace sound

BOOL PlaySound(const char* path, void*, DWORD flags) {
    State& s = S();
    if (!path) {
        std::lock_guard<std::mutex> g(s.lock);
        // Raising the number stops the sound being played; clearing the slot drops one still
        // waiting for the worker.
        ++s.generation;
        s.pending.reset();
        return TRUE;
    }
    if (!(flags & SND_FILENAME)) return FALSE;  // only files are played here
    std::string bytes;
    const auto size = files::FileSize(path);
    if (!size || *size > kMaxWaveBytes || !files::ReadAll(path, bytes)) {
        Log(std::string("sound: cannot read ") + path);
        return FALSE;
    }
    auto wave = std::make_unique<sound::Wave>();
    std::string why;
    // A bad file returns before the generation is raised, so a sound already playing goes on.
    if (!sound::ParseWave(bytes, *wave, &why)) {
        Log(std::string("sound: ") + path + ": " + why);
        return FALSE;
    }
    std::function<void(const sound::Wave&)> testOutput;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> g(s.lock);
        testOutput = s.testOutput;
        generation = ++s.generation;
        // An empty sound never loops: it would spin.
        const bool loops = (flags & SND_ASYNC) && (flags & SND_LOOP) && !wave->samples.empty();
        // Asynchronous sounds go to the worker, except that a test output gets those that do not
        // loop on the calling thread. Looping ones need the worker even then, as they would never
        // return to the caller.
        if ((!testOutput || loops) && (flags & SND_ASYNC)) {
            s.pending = std::move(wave);
            s.pendingLoops = loops;
            // The thread starts with the first sound that needs it; testing and setting the flag
            // under the lock keeps it to one.
            if (!s.workerStarted) {
                s.workerStarted = true;
                std::thread([] {
                    PrepareThreadForCrashReports();
                    Worker();
                }).detach();
            }
            s.wake.notify_one();
            return TRUE;
        }
    }
    // Must run after the lock is released, since playback takes it again in Superseded and Log.
    if (testOutput)
        testOutput(*wave);
    else
        PlayOnDevice(*wave, generation);
    // TRUE means that the file was accepted; a device failure is only logged.
    return TRUE;
}
