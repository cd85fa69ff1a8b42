/*
 * Tests of reading wave files and of playing them through PlaySound. The parser tests work on
 * bytes built in memory; the playback tests write files and catch the results through a replaced
 * output and logger. Both hooks are process-wide, so a test that sets them puts them back to null
 * at its end.
 */
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/support/WaveFile.h"

using testsupport::MakeWave;

TEST(WaveFile, PlayablePcmFilesAreRead) {
    sound::Wave w;
    ASSERT_TRUE(sound::ParseWave(MakeWave(2, 16, 44100, 10), w));
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_EQ(w.sampleRate, 44100);
    // samples holds raw bytes, not frames: 10 frames of 2 channels with 2 bytes each make 40.
    EXPECT_EQ(w.samples.size(), 40u);
    EXPECT_EQ(w.samples[5], 5);

    // A chunk of odd size before the data is skipped with its pad byte.
    std::string list = "LIST";
    // The size field says 3 although the chunk takes 4 bytes with its padding. A reader that moved
    // on by 3 would look for the next chunk one byte too early.
    testsupport::AppendU32(list, 3);
    list += "abc";
    list.push_back('\0');
    ASSERT_TRUE(sound::ParseWave(MakeWave(1, 8, 8000, 7, 1, list), w));
    EXPECT_EQ(w.samples.size(), 7u);
}

TEST(WaveFile, UnplayableFilesAreRefused) {
    std::string longData = MakeWave(1, 16, 8000, 4);
    longData.resize(longData.size() - 1);  // the data chunk runs past the end
    std::string notRiff = MakeWave(1, 16, 8000, 4);
    notRiff[0] = 'X';
    // Each case spoils one thing in an otherwise playable file. The cut at 30 bytes falls inside
    // the format chunk, whose body starts at byte 20, after 12 bytes of RIFF header and 8 of chunk
    // header.
    const struct {
        std::string file;
        const char* what;
    } cases[] = {
        {longData, "data chunk longer than the file"},
        {notRiff, "not RIFF"},
        {MakeWave(1, 16, 8000, 4, 2), "compressed"},
        {MakeWave(1, 24, 8000, 4), "24 bits"},
        {MakeWave(3, 16, 8000, 4), "three channels"},
        {MakeWave(1, 16, 0, 4), "no sample rate"},
        {"RIFF", "cut in the header"},
        {MakeWave(1, 8, 8000, 4).substr(0, 30), "cut in the format chunk"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that a reason left by an earlier one cannot pass for this one's.
        sound::Wave w;
        std::string why;
        EXPECT_FALSE(sound::ParseWave(c.file, w, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(WaveFile, PlaySoundHandsGoodFilesOnAndLogsBadOnes) {
    const std::string dir = testsupport::MakeScratchDir("sound");
    testsupport::WriteFileBytes(dir + "/good.wav", MakeWave(1, 16, 22050, 100));
    // 85 takes the place of the format tag, which is 1 for plain PCM.
    testsupport::WriteFileBytes(dir + "/bad.wav", MakeWave(1, 16, 22050, 100, 85));
    std::vector<int> played;
    std::vector<std::string> logged;
    sound::SetOutputForTesting([&](const sound::Wave& w) { played.push_back(static_cast<int>(w.samples.size())); });
    sound::SetLogger([&](const std::string& line) { logged.push_back(line); });

    EXPECT_TRUE(PlaySound((dir + "/good.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // 100 frames of 2 bytes. The test does not wait, so the output must have been called before
    // PlaySound returned, even with SND_ASYNC.
    EXPECT_EQ(played, std::vector<int>{200});
    EXPECT_TRUE(logged.empty());

    EXPECT_FALSE(PlaySound((dir + "/bad.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound((dir + "/missing.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(played.size(), 1u);
    ASSERT_EQ(logged.size(), 2u) << "one line per refused file";
    EXPECT_NE(logged[0].find("compressed"), std::string::npos) << logged[0];
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0)) << "stopping";

    // The hooks refer to locals of this test and must not outlive them.
    sound::SetOutputForTesting(nullptr);
    sound::SetLogger(nullptr);
}

// A looping sound starts again after each round until a null path stops it.
TEST(WaveFile, ALoopingSoundPlaysAgainUntilStopped) {
    const std::string dir = testsupport::MakeScratchDir("sound-loop");
    testsupport::WriteFileBytes(dir + "/alarm.wav", MakeWave(1, 16, 22050, 100));
    // Shared with the output by value, so a round still under way when the test ends has a valid
    // counter.
    auto rounds = std::make_shared<std::atomic<int>>(0);
    sound::SetOutputForTesting([rounds](const sound::Wave&) {
        ++*rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    ASSERT_TRUE(PlaySound((dir + "/alarm.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    // Waits up to 5 s, but leaves as soon as three rounds were heard.
    for (int i = 0; i < 500 && *rounds < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(*rounds, 3);
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a round under way ends
    const int stopped = *rounds;
    // Time for dozens of 2 ms rounds, so a loop still running would change the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(stopped, *rounds) << "the loop ended";
    sound::SetOutputForTesting(nullptr);
}
