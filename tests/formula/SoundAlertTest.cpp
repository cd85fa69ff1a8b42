/*
 * Checks that PLAYSOUND and PLAYSOUNDEX sound once per newest bar and stock, and stay silent for
 * files that are missing or lie outside the sound folder. The fixture writes tiny wave files to a
 * scratch folder and swaps the sound output for a recorder, so no device is needed. The last test
 * calls the shared memory directly, from several threads.
 */
#include <atomic>
#include <filesystem>
#include <thread>

#include "DrawingFixture.h"
#include "app/DirectoryTable.h"
#include "formula/functions/SoundAlert.h"
#include "platform/Path.h"
#include "platform/Sound.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveFile.h"

namespace {

class SoundAlertTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The program folder is set first so that the GetDirectory call below resolves inside the
        // scratch directory.
        SetProgramFolder(testsupport::MakeScratchDir("soundalert").c_str());
        const std::string folder = path::ToNative(GetDirectory(DIR_EXTERN_DLL).view());
        std::filesystem::create_directories(folder + "/up");
        const std::string wave = testsupport::MakeWave(1, 8, 8000, 10);
        testsupport::WriteFileBytes(folder + "/alert.wav", wave);
        // The sample counts differ, 10 against 2, so an entry in played also tells which file was
        // used.
        testsupport::WriteFileBytes(folder + "/up/2.wav", testsupport::MakeWave(1, 8, 8000, 2));
        sound::SetOutputForTesting([this](const sound::Wave& w) { played.push_back(static_cast<int>(w.samples.size())); });
        // Both memories outlive a test; without the reset a bar taken by an earlier test could
        // count as already played.
        PlaySoundMemory().Reset();
        PlaySoundExMemory().Reset();
        UseStock("600000");
    }
    void TearDown() override {
        // The recorder captures this, so it must be removed before the fixture goes away.
        sound::SetOutputForTesting(nullptr);
        DrawingTest::TearDown();
    }
    void UseStock(const char* code) {
        DataRequest stock;
        stock.m_code.SetCodeText(code);
        source.SetStock(&stock, 6, -1, -1);
    }
    // Hides the inherited Eval, which returns the series; here the formula's own result is wanted.
    double Eval(const char* text) {
        FormulaSeries out;
        return EvalInto(text, out);
    }
    std::vector<int> played;  // sample bytes of each sound played
};

}  // namespace

TEST_F(SoundAlertTest, ASoundPlaysOncePerNewestBarAndStock) {
    UseUpBars(5, {4});
    // The first call meets an empty memory: its stock is new.
    EXPECT_EQ(Eval("PLAYSOUND(C>O, 1, 'alert.wav')"), SeriesResultMarker);
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    EXPECT_EQ(played, std::vector<int>{10}) << "twice on the same bar: once";
    UseUpBars(6, {5});
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    EXPECT_EQ(played.size(), 2u);

    // Another stock with an older newest bar is new too.
    UseUpBars(3, {2});
    UseStock("000001");
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    EXPECT_EQ(played.size(), 3u);

    // A condition that turns true later on the same bar plays nothing.
    UseUpBars(7, {});
    // This call takes the bar although its condition is false, so the call below, with bar 6 up,
    // finds nothing new.
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    UseUpBars(7, {6});
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    EXPECT_EQ(played.size(), 3u);
}

TEST_F(SoundAlertTest, NothingPlaysForOneBarMissingFilesOrPathsOutsideTheFolder) {
    UseUpBars(1, {0});
    EXPECT_EQ(Eval("PLAYSOUND(1, 1, 'alert.wav')"), 0);
    EXPECT_EQ(Eval("PLAYSOUNDEX(1, 1, 'up', 2)"), 0);
    int bars = 2;
    for (const char* text : {"PLAYSOUND(1, 1, 'missing.wav')", "PLAYSOUND(1, 1, '..\\alert.wav')",
                             "PLAYSOUND(1, 1, 'c:alert.wav')", "PLAYSOUNDEX(1, 1, '..', 2)",
                             "PLAYSOUNDEX(1, 1, 'up', 3)"}) {
        UseUpBars(++bars, {});  // a new newest bar each time
        // A sound that cannot be played does not alter the formula's result; only the empty played
        // list shows it.
        EXPECT_EQ(Eval(text), SeriesResultMarker) << text;
    }
    EXPECT_TRUE(played.empty());
}

TEST_F(SoundAlertTest, NumberedSoundsAndTheirOwnMemory) {
    UseUpBars(4, {3});
    Eval("PLAYSOUNDEX(C>O, 1, 'up', 2.7)");
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    Eval("PLAYSOUNDEX(C>O, 1, 'up', 2.7)");
    Eval("PLAYSOUND(C>O, 1, 'alert.wav')");
    // With one shared memory the first PLAYSOUND would find the bar taken, and the 10 would be
    // missing. Rounding 2.7 up would ask for 3.wav, which does not exist.
    EXPECT_EQ(played, (std::vector<int>{2, 10})) << "2.7 names 2.wav; each function plays once";
}

TEST(SoundBarMemory, ThreadsSharingTheMemoryPlayOnce) {
    SoundBarMemory memory;
    StockCode stock{};
    stock.SetCodeText("600000");
    memory.TakeIfNew(20240101, &stock);
    stock.SetCodeText("600001");
    std::atomic<int> fresh{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Of 8000 calls exactly one may answer true, so comparing and storing must happen as
            // one step under concurrency.
            for (int i = 0; i < 1000; ++i)
                if (memory.TakeIfNew(20240102, &stock)) ++fresh;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(fresh.load(), 1);

    EXPECT_FALSE(memory.TakeIfNew(20240103, nullptr)) << "no stock: not new, memory kept";
    EXPECT_FALSE(memory.TakeIfNew(20240102, &stock));
    stock.SetCodeText("600001");
    StockCode lower = stock;
    EXPECT_FALSE(memory.TakeIfNew(20240102, &lower)) << "same code";
    // The code text stays equal, so only the market can make this stock new.
    lower.m_wMarket = 0x1100;
    EXPECT_TRUE(memory.TakeIfNew(20240102, &lower)) << "another market type";
}
